#include "visual-nr/pages/dates_page.h"

#include <QDate>
#include <QGroupBox>
#include <QVBoxLayout>

#include "platform/date_time.h"
#include "visual-common/tariff_rules.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"
#include "visual-nr/tariff_transfer.h"

namespace varkell::nr_visual {

namespace {

constexpr int kYearBlock = 1;

}  // namespace

SpecialDatesPage::SpecialDatesPage(QWidget* parent)
    : NrPage(kSpecialDatesPage, "SpecialDatesPage", parent),
      editor_(new visual::SpecialDatesEditor(this)),
      button105_(makeButton(this, "Button105", QStringLiteral("Считать точки"))),
      writeButton40_(makeButton(this, "WriteButton40", QStringLiteral("Записать точки"))),
      button106_(makeButton(this, "Button106", QStringLiteral("Считать за все месяцы"))),
      writeButton47_(makeButton(this, "WriteButton47", QStringLiteral("Записать за все месяцы"))) {
    editor_->setRules(visual::kNrRules);
    QGroupBox* meter = makeGroupBox(this, "GroupBoxDatesMeter", QStringLiteral("Работа со счетчиком"),
                                    {button105_, writeButton40_, button106_, writeButton47_});
    editor_->grid()->addWidget(meter, visual::SpecialDatesEditor::kFreeRow, 1, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);

    connect(button105_, &QPushButton::clicked, this, [this] { readDates(); });
    connect(writeButton40_, &QPushButton::clicked, this, [this] { writeDates(); });
}

void SpecialDatesPage::prepare(const PageContext& context) {
    // A clicked row goes into the editor with the year of the meter clock.
    editor_->fillEditorOnClick(platform::splitDateTime(context.meterClock).year);
    editor_->attachImage(context.tariff);
    editor_->prepare(QDate::currentDate().year());
    // The meter keeps the year's dates in one list: no month by month reads.
    button106_->hide();
    writeButton47_->hide();
}

void SpecialDatesPage::showDates(visual::TarifTemplateFile& image) {
    editor_->attachImage(&image);
    editor_->showDates();
}

visual::TarifTemplateFile* SpecialDatesPage::image() const {
    return services() != nullptr ? &services()->store().Tariff : nullptr;
}

void SpecialDatesPage::readDates() {
    const PageAction action(*this);
    if (!action) return;
    const TariffLink link = tariffLink(action.services());
    if (loadSpecialDates(link, visual::datesOf(*image(), kYearBlock)) != Transfer::Done) return;
    action.progress(50);
    showDates(*image());
    action.progress(100);
    action.readLine();
}

void SpecialDatesPage::writeDates() {
    const PageAction action(*this);
    if (!action) return;
    const TariffLink link = tariffLink(action.services());
    if (saveSpecialDates(link, visual::datesOf(*image(), kYearBlock)) != Transfer::Done) return;
    action.progress(50);
    // Without _ReLoadTarifProgram the meter takes the dates as written.
    if (reloadTariffProgram(link) == Transfer::Failed) return;
    action.progress(100);
    action.correctionLine();
    showDone(kWriteDone);
}

}  // namespace varkell::nr_visual
