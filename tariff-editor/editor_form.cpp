/*
 * Builds the editor's form from five pages and ties the day and dates editors to the Burnlet's
 * single template image, so that any edit in them marks it unsaved. The constructor adds the pages
 * in PageIndex order, applies the current group's rules and shows the tariff-day page. openPage
 * readies the target editor before switching to it.
 */
#include "tariff-editor/editor_form.h"

#include "tariff-editor/burnlet.h"
#include "tariff-editor/pages/parameters_page.h"
#include "tariff-editor/pages/templates_page.h"

namespace varkell::tariff_editor {

EditorForm::EditorForm(Burnlet& editor, QWidget* parent)
    : PageForm(parent),
      editor_(editor),
      dayPage_(new visual::TariffDayEditor(this, /*typedInput=*/true)),
      datesPage_(new visual::SpecialDatesEditor(this)),
      parameters_(new ParametersPage(editor, this)) {
    dayPage_->setObjectName(QStringLiteral("TariffDayPage"));
    datesPage_->setObjectName(QStringLiteral("SpecialDatesPage"));
    auto* specialDays = new QWidget(this);
    specialDays->setObjectName(QStringLiteral("SpecialDaysPage"));
    // The order must match PageIndex: day 0, templates 1, special dates 2, special days 3,
    // parameters 4. setActivePage and the menu requests use those indices.
    for (QWidget* page : {static_cast<QWidget*>(dayPage_), static_cast<QWidget*>(new TemplatesPage(editor, this)),
                          static_cast<QWidget*>(datesPage_), specialDays, static_cast<QWidget*>(parameters_)}) {
        addPage(page);
    }
    for (visual::TariffDayEditor* day : {dayPage_}) {
        day->attachImage(&editor_.image());
        day->onEdited([this] { editor_.markEdited(); });
    }
    datesPage_->attachImage(&editor_.image());
    datesPage_->onEdited([this] { editor_.markEdited(); });
    // This step needs the image attached and parameters_ created, so it comes after both.
    applyMeterGroup();
    setActivePage(kTariffDayPage);
}

void EditorForm::openPage(const PageRequest& request) {
    // A request with a day type always means the tariff-day page. Otherwise only the special-dates
    // page needs preparing.
    if (request.dayType) {
        dayPage_->openForDayType(*request.dayType);
    } else if (request.index == kSpecialDatesPage) {
        datesPage_->prepare();
    }
    setActivePage(request.index);
}

void EditorForm::applyMeterGroup() {
    const visual::TariffRules rules = groupRules(editor_.meterGroup());
    // Each editor takes the rules before it rebuilds and shows its content.
    dayPage_->setRules(rules);
    dayPage_->prepareEditor();
    dayPage_->showCurrent();
    datesPage_->setRules(rules);
    datesPage_->showDates();
    showMeterGroup();
}

void EditorForm::showMeterGroup() { parameters_->showGroup(editor_.meterGroup()); }

}  // namespace varkell::tariff_editor
