/*
 * Edits one day type's tariff switching points month by month and moves them to and from the
 * meter. The schedules live in the shared store's Tariff image. currentDay picks the month from
 * the tabs and the day type set by openForDayType. The edit buttons change that schedule through
 * the visual helpers with kNrRules, then redraw it through showCurrent. The meter buttons transfer
 * one month or every month with loadSchedule and saveSchedule over tariffLink. Writes end with
 * reloadTariffProgram and then clear the tariff marks. For the special day type the tabs and
 * all-month buttons are hidden.
 */
#include "visual-nr/pages/tariff_day_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QXYSeries>

#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_rules.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// The points of a day a meter keeps.
constexpr std::size_t kListedPoints = kPointsPerDay;
// Progress added after each month transferred in transferAllMonths.
constexpr double kMonthStep = 9.0;

}  // namespace

TariffDayPage::TariffDayPage(QWidget* parent)
    : NrPage(kTariffDayPage, "TariffDayPage", parent),
      tabControl1_(visual::makeMonthTabs(this, "TabControl1")),
      chart2_(makeTariffDayChart(this, "Chart2")),
      listView4_(makeListView(this, "ListView4",
                              {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Тариф")})),
      comboBox19_(makeDateList(this, "ComboBox19")),
      comboBox20_(makeDateList(this, "ComboBox20")),
      button44_(makeButton(this, "Button44", QStringLiteral("<< Добавить"))),
      button48_(makeButton(this, "Button48", QStringLiteral("Удалить "))),
      button50_(makeButton(this, "Button50", QStringLiteral("Удалить все"))),
      button49_(makeButton(this, "Button49", QStringLiteral("<< Одинаково для всех месяцев"))),
      button51_(makeButton(this, "Button51", QStringLiteral("Считать точки"))),
      writeButton35_(makeButton(this, "WriteButton35", QStringLiteral("Записать точки"))),
      button54_(makeButton(this, "Button54", QStringLiteral("Считать за все месяцы"))),
      writeButton37_(makeButton(this, "WriteButton37", QStringLiteral("Записать за все месяцы"))) {
    // Only the time list is filled here; the tariff list is filled by prepareEditor with the
    // editor's tariff count.
    visual::fillHalfHours(comboBox19_);
    QGroupBox* meter = makeGroupBox(this, "GroupBoxTariffMeter", QStringLiteral("Работа со счетчиком"),
                                    {button51_, writeButton35_, button54_, writeButton37_});

    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl1_, 0, 0, 1, 3);
    layout->addWidget(chart2_, 1, 0, 1, 3);
    layout->addWidget(listView4_, 2, 0, 6, 1);
    layout->addWidget(button44_, 2, 1);
    layout->addWidget(comboBox19_, 2, 2);
    layout->addWidget(comboBox20_, 3, 2);
    layout->addWidget(button48_, 3, 1);
    layout->addWidget(button50_, 4, 1);
    layout->addWidget(button49_, 5, 1, 1, 2);
    layout->addWidget(meter, 6, 1, 2, 2);
    layout->setRowStretch(1, 1);

    connect(tabControl1_, &QTabBar::currentChanged, this, [this] { showCurrent(); });
    connect(button44_, &QPushButton::clicked, this, [this] { addPoint(); });
    connect(button48_, &QPushButton::clicked, this, [this] { deletePoint(); });
    connect(button50_, &QPushButton::clicked, this, [this] { clearPoints(); });
    connect(button49_, &QPushButton::clicked, this, [this] { copyToAllMonths(); });
    connect(button51_, &QPushButton::clicked, this, [this] { readPoints(); });
    connect(writeButton35_, &QPushButton::clicked, this, [this] { writePoints(); });
    connect(button54_, &QPushButton::clicked, this, [this] { readAllMonths(); });
    connect(writeButton37_, &QPushButton::clicked, this, [this] { writeAllMonths(); });
}

// The day type is stored first so later handlers use it. prepareEditor shows button49, so the hide
// for the special type must come after it.
void TariffDayPage::openForDayType(DayType dayType, const visual::TarifTemplateFile& image, int editorTariffs) {
    dayType_ = dayType;
    prepareEditor(editorTariffs);
    if (dayType == DayType::Special) button49_->hide();
    showSchedule(image, dayType == DayType::Special ? 1 : month(), dayType);
}

void TariffDayPage::prepareEditor(int editorTariffs) {
    listView4_->clear();
    comboBox20_->clear();
    // Series n-1 draws tariff n, and series beyond editorTariffs are hidden. QList::value returns
    // nullptr for a missing index, so fewer series than kChartTariffs is harmless.
    for (int n = 1; n <= visual::kChartTariffs; ++n) {
        if (QAbstractSeries* series = chart2_->chart()->series().value(n - 1)) series->setVisible(n <= editorTariffs);
    }
    for (int n = 1; n <= editorTariffs; ++n) comboBox20_->addItem(QString::number(n));
    comboBox19_->setCurrentIndex(0);
    comboBox20_->setCurrentIndex(0);
    button49_->show();
}

void TariffDayPage::showSchedule(const visual::TarifTemplateFile& image, int month, DayType dayType) {
    const bool special = dayType == DayType::Special;
    if (special) {
        // The blocker stops currentChanged from running showCurrent during the reset, which would
        // redraw from the store instead of the image passed in.
        const QSignalBlocker quiet(tabControl1_);
        tabControl1_->setCurrentIndex(0);
    }
    tabControl1_->setVisible(!special);
    button54_->setVisible(!special);
    writeButton37_->setVisible(!special);

    // A month outside 1..kTariffMonths passes a null day to showDaySchedule. The day type index is
    // reduced modulo kTariffDayTypes.
    const bool inRange = month >= 1 && month <= static_cast<int>(visual::kTariffMonths);
    const DaySchedule* day =
        inRange ? &image.Days[month - 1][static_cast<std::size_t>(dayType) % visual::kTariffDayTypes] : nullptr;
    visual::showDaySchedule(listView4_, chart2_, day, kListedPoints);
}

void TariffDayPage::showCurrent() {
    if (services() != nullptr) showSchedule(services()->store().Tariff, month(), dayType_);
}

DaySchedule* TariffDayPage::currentDay() const {
    if (services() == nullptr) return nullptr;
    return &visual::scheduleOf(services()->store().Tariff, month(), dayType_);
}

void TariffDayPage::addPoint() {
    DaySchedule* day = currentDay();
    const std::optional<int> minute = visual::parseTimeOfDay(comboBox19_->currentText().toStdString());
    bool numeric = false;
    const int tariff = comboBox20_->currentText().toInt(&numeric);
    // All inputs are checked before editing. The time must parse, and the tariff must be a number
    // from 1 to kChartTariffs, although the list itself offers only 1 up to editorTariffs.
    if (day == nullptr || !minute || !numeric || tariff < 1 || tariff > visual::kChartTariffs) return;
    // Exists and DayFull explain themselves in a message, Invalid is silent, and only Added or
    // Changed redraws the page.
    switch (visual::addPoint(*day, *minute, static_cast<uint8_t>(tariff), visual::kNrRules)) {
    case visual::PointEdit::Exists:
        showDone("Точка уже существует!");
        return;
    case visual::PointEdit::DayFull:
        showDone("Счетчик имеет только " + std::to_string(visual::kNrRules.pointsPerDay) +
                 " точек переключения тарифа!");
        return;
    case visual::PointEdit::Invalid:
        return;
    case visual::PointEdit::Added:
    case visual::PointEdit::Changed:
        showCurrent();
        return;
    }
}

void TariffDayPage::deletePoint() {
    DaySchedule* day = currentDay();
    const std::optional<std::size_t> slot = visual::selectedSlot(listView4_);
    if (day == nullptr || !slot) return;
    visual::deletePoint(*day, *slot, visual::kNrRules);
    showCurrent();
}

void TariffDayPage::clearPoints() {
    DaySchedule* day = currentDay();
    if (day == nullptr) return;
    visual::clearDay(*day, visual::kNrRules);
    showCurrent();
}

void TariffDayPage::copyToAllMonths() {
    if (services() != nullptr) visual::copyToAllMonths(services()->store().Tariff, month(), dayType_, visual::kNrRules);
}

void TariffDayPage::readPoints() {
    const PageAction action(*this);
    if (!action) return;
    // Loads into the shown month's schedule in the store. Any result other than Done stops without
    // redraw, progress or read line.
    if (loadSchedule(tariffLink(action.services()), month(), dayType_, *currentDay()) != Transfer::Done) return;
    showCurrent();
    action.progress(100);
    action.readLine();
}

void TariffDayPage::writePoints() {
    const PageAction action(*this);
    if (!action) return;
    if (saveSchedule(tariffLink(action.services()), month(), dayType_, *currentDay()) != Transfer::Done) return;
    finishWrite(action);
}

// Months are transferred in order from 1, and the loop stops at the first failure. For a read, the
// earlier months are then already replaced in the store and the later ones untouched.
bool TariffDayPage::transferAllMonths(const TariffLink& link, bool write) {
    for (int m = 1; m <= static_cast<int>(visual::kTariffMonths); ++m) {
        DaySchedule& day = visual::scheduleOf(services()->store().Tariff, m, dayType_);
        const Transfer result = write ? saveSchedule(link, m, dayType_, day) : loadSchedule(link, m, dayType_, day);
        if (result != Transfer::Done) return false;
        link.progress(kMonthStep);
    }
    return true;
}

void TariffDayPage::readAllMonths() {
    const PageAction action(*this);
    // Unlike readPoints, the read line is added before the progress, and a final message follows.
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

// Shared by the single-month and all-month writes. Only a Failed reload aborts; any other result
// goes on to finish the write.
void TariffDayPage::finishWrite(const PageAction& action) {
    // Without _ReLoadTarifProgram the meter takes the program as written.
    if (reloadTariffProgram(tariffLink(action.services())) == Transfer::Failed) return;
    action.progress(100);
    action.correctionLine();
    showDone(kWriteDone);
    // The tariff marks are cleared only after the write and the reload have both gone through.
    action.services().clearTariffMarks();
}

}  // namespace varkell::nr_visual
