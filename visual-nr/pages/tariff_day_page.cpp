#include "visual-nr/pages/tariff_day_page.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "visual-common/tariff_rules.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

constexpr double kMonthStep = 9.0;

}  // namespace

TariffDayPage::TariffDayPage(QWidget* parent)
    : NrPage(kTariffDayPage, "TariffDayPage", parent),
      editor_(new visual::TariffDayEditor(this, /*typedInput=*/false)),
      button51_(makeButton(this, "Button51", QStringLiteral("Считать точки"))),
      writeButton35_(makeButton(this, "WriteButton35", QStringLiteral("Записать точки"))),
      button54_(makeButton(this, "Button54", QStringLiteral("Считать за все месяцы"))),
      writeButton37_(makeButton(this, "WriteButton37", QStringLiteral("Записать за все месяцы"))) {
    editor_->setRules(visual::kNrRules);
    QGroupBox* meter = makeGroupBox(this, "GroupBoxTariffMeter", QStringLiteral("Работа со счетчиком"),
                                    {button51_, writeButton35_, button54_, writeButton37_});
    editor_->grid()->addWidget(meter, visual::TariffDayEditor::kFreeRow, 1, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);

    connect(button51_, &QPushButton::clicked, this, [this] { readPoints(); });
    connect(writeButton35_, &QPushButton::clicked, this, [this] { writePoints(); });
    connect(button54_, &QPushButton::clicked, this, [this] { readAllMonths(); });
    connect(writeButton37_, &QPushButton::clicked, this, [this] { writeAllMonths(); });
}

void TariffDayPage::openForDayType(DayType dayType, visual::TarifTemplateFile& image, int editorTariffs) {
    visual::TariffRules rules = visual::kNrRules;
    rules.tariffs = editorTariffs;
    editor_->setRules(rules);
    editor_->attachImage(&image);
    // Special days have one schedule: no month by month reads and writes.
    button54_->setVisible(dayType != DayType::Special);
    writeButton37_->setVisible(dayType != DayType::Special);
    editor_->openForDayType(dayType);
}

DaySchedule* TariffDayPage::currentDay() const {
    if (services() == nullptr) return nullptr;
    return &visual::scheduleOf(services()->store().Tariff, month(), dayType());
}

void TariffDayPage::readPoints() {
    const PageAction action(*this);
    if (!action) return;
    if (loadSchedule(tariffLink(action.services()), month(), dayType(), *currentDay()) != Transfer::Done) return;
    showCurrent();
    action.progress(100);
    action.readLine();
}

void TariffDayPage::writePoints() {
    const PageAction action(*this);
    if (!action) return;
    if (saveSchedule(tariffLink(action.services()), month(), dayType(), *currentDay()) != Transfer::Done) return;
    finishWrite(action);
}

bool TariffDayPage::transferAllMonths(const TariffLink& link, bool write) {
    for (int m = 1; m <= static_cast<int>(visual::kTariffMonths); ++m) {
        DaySchedule& day = visual::scheduleOf(services()->store().Tariff, m, dayType());
        const Transfer result = write ? saveSchedule(link, m, dayType(), day) : loadSchedule(link, m, dayType(), day);
        if (result != Transfer::Done) return false;
        link.progress(kMonthStep);
    }
    return true;
}

void TariffDayPage::readAllMonths() {
    const PageAction action(*this);
    if (!action || !transferAllMonths(tariffLink(action.services()), false)) return;
    showCurrent();
    action.readLine();
    action.progress(100);
    showDone(kReadDone);
}

void TariffDayPage::writeAllMonths() {
    const PageAction action(*this);
    if (action && transferAllMonths(tariffLink(action.services()), true)) finishWrite(action);
}

void TariffDayPage::finishWrite(const PageAction& action) {
    // Without _ReLoadTarifProgram the meter takes the program as written.
    if (reloadTariffProgram(tariffLink(action.services())) == Transfer::Failed) return;
    action.progress(100);
    action.correctionLine();
    showDone(kWriteDone);
    action.services().clearTariffMarks();
}

}  // namespace varkell::nr_visual
