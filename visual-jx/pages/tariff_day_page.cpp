/*
 * Edits one day program, the switch points of one day type in one month, in the plugin store's
 * tariff image, and exchanges it with the meter through a TariffLink. prepare takes the day type
 * from the plugin and resets the editor. currentDay resolves the current tab's month and that day
 * type on each call, so every edit and transfer works on that schedule and then calls showCurrent
 * to refill the list and chart. Writes save the schedules, tidy the midnight slots, write a
 * computed tariff code when it exceeds the meter's configured code, and end with a program reload.
 * Meter actions run under an OperationScope and ignore a click while one runs.
 */
#include "visual-jx/pages/tariff_day_page.h"

#include <QGridLayout>
#include <QGroupBox>

#include <string>

#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-jx/pages/choice_list.h"
#include "visual-jx/pages/tariff_messages.h"

namespace varkell::jx_visual {

namespace {

// Twelve is both the number of rows showDaySchedule lists and the full-day limit that addPoint
// reports.
constexpr std::size_t kListedPoints = 12;
// Only tariffs 1..4 can be chosen, and only their chart series are shown.
constexpr int kEditorTariffs = 4;
constexpr double kMonthStep = 9.0;
constexpr int kMonths = static_cast<int>(visual::kTariffMonths);

}  // namespace

TariffDayPage::TariffDayPage(VisualJx& plugin)
    : JxPage(PageId::TariffDay, "TariffDayPage", plugin),
      link_(plugin),
      tabControl1_(visual::makeMonthTabs(this, "TabControl1")),
      chart2_(visual::makeTariffDayChart(this, "Chart2")),
      listView4_(visual::makeListView(this, "ListView4",
                                      {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Тариф")})),
      comboBox6_(visual::makeDateList(this, "ComboBox6")),
      comboBox7_(visual::makeDateList(this, "ComboBox7")) {
    visual::fillHalfHours(comboBox6_);
    for (QComboBox* list : {comboBox6_, comboBox7_}) chooseOnlyFromList(list);
    QPushButton* add = visual::makeButton(this, "Button30", QStringLiteral("<< Добавить"));
    QPushButton* remove = visual::makeButton(this, "Button31", QStringLiteral("Удалить "));
    QPushButton* removeAll = visual::makeButton(this, "Button33", QStringLiteral("Удалить все"));
    QPushButton* copy = visual::makeButton(this, "Button32", QStringLiteral("<< Одинаково для всех месяцев"));
    QPushButton* read = visual::makeButton(this, "Button34", QStringLiteral("Считать точки"));
    QPushButton* write = visual::makeButton(this, "WriteButton35", QStringLiteral("Записать точки"));
    QPushButton* readAll = visual::makeButton(this, "Button36", QStringLiteral("Считать за все месяцы"));
    QPushButton* writeAll = visual::makeButton(this, "WriteButton37", QStringLiteral("Записать за все месяцы"));
    QGroupBox* meter = visual::makeGroupBox(this, "GroupBoxTariffMeter", QStringLiteral("Работа со счетчиком"),
                                            {read, write, readAll, writeAll});

    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl1_, 0, 0, 1, 3);
    layout->addWidget(chart2_, 1, 0, 1, 3);
    layout->addWidget(listView4_, 2, 0, 6, 1);
    layout->addWidget(add, 2, 1);
    layout->addWidget(comboBox6_, 2, 2);
    layout->addWidget(comboBox7_, 3, 2);
    layout->addWidget(remove, 3, 1);
    layout->addWidget(removeAll, 4, 1);
    layout->addWidget(copy, 5, 1, 1, 2);
    layout->addWidget(meter, 6, 1, 2, 2);
    layout->setRowStretch(1, 1);

    connect(tabControl1_, &QTabBar::currentChanged, this, [this] { changeMonth(); });
    connect(listView4_, &QTreeWidget::itemClicked, this, [this] { pickRow(); });
    connect(add, &QPushButton::clicked, this, [this] { addPoint(); });
    connect(remove, &QPushButton::clicked, this, [this] { deletePoint(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { clearPoints(); });
    connect(copy, &QPushButton::clicked, this, [this] { copyToAllMonths(); });
    connect(read, &QPushButton::clicked, this, [this] { readPoints(); });
    connect(write, &QPushButton::clicked, this, [this] { writePoints(); });
    connect(readAll, &QPushButton::clicked, this, [this] { readAllMonths(); });
    connect(writeAll, &QPushButton::clicked, this, [this] { writeAllMonths(); });
}

void TariffDayPage::prepare() {
    const DayType chosen = plugin().tariffDayType();
    // A Special day type from the plugin is edited as the working day's program.
    dayType_ = chosen == DayType::Special ? DayType::Working : chosen;
    // TarifDayInit: series 1..4 of the four tariffs, the tariff choices.
    listView4_->clear();
    comboBox7_->clear();
    for (int n = 1; n <= visual::kChartTariffs; ++n) {
        // series().value returns null for a missing index, so a chart with fewer series is
        // skipped; series past 4 are hidden.
        if (QAbstractSeries* series = chart2_->chart()->series().value(n - 1)) series->setVisible(n <= kEditorTariffs);
    }
    for (int n = 1; n <= kEditorTariffs; ++n) comboBox7_->addItem(QString::number(n));
    comboBox6_->setCurrentIndex(0);
    comboBox7_->setCurrentIndex(0);
    showCurrent();
}

DaySchedule& TariffDayPage::currentDay() const {
    // Resolved anew on each call, so it follows the tab and dayType_ without holding a pointer.
    return visual::scheduleOf(plugin().store().Tariff, month(), dayType_);
}

void TariffDayPage::showCurrent() { visual::showDaySchedule(listView4_, chart2_, &currentDay(), kListedPoints); }

void TariffDayPage::changeMonth() {
    // The month now shown is tidied with keepOneMidnight before it is listed.
    visual::keepOneMidnight(currentDay(), kListedPoints);
    showCurrent();
}

void TariffDayPage::pickRow() {
    QTreeWidgetItem* row = listView4_->currentItem();
    if (row == nullptr) return;
    // findText gives -1 when the row's text is not in the list, which clears that choice.
    comboBox6_->setCurrentIndex(comboBox6_->findText(row->text(1)));
    comboBox7_->setCurrentIndex(comboBox7_->findText(row->text(2)));
}

void TariffDayPage::addPoint() {
    const std::optional<int> minute = visual::parseTimeOfDay(comboBox6_->currentText().toStdString());
    bool numeric = false;
    const int tariff = comboBox7_->currentText().toInt(&numeric);
    // An unparsed time or a tariff outside 1..4 is ignored without a message.
    if (!minute || !numeric || tariff < 1 || tariff > kEditorTariffs) return;
    // A full day still takes a point's new tariff, and says it is full.
    const bool full = listView4_->topLevelItemCount() >= static_cast<int>(kListedPoints);
    const std::string fullText = "Счетчик имеет только " + std::to_string(kListedPoints) + " точек переключения тарифа!";
    switch (visual::addPoint(currentDay(), *minute, static_cast<uint8_t>(tariff), link_.rules())) {
    case visual::PointEdit::Exists:
        tell("Точка уже существует!");
        return;
    case visual::PointEdit::DayFull:
        tell(fullText);
        break;
    case visual::PointEdit::Invalid:
        return;
    case visual::PointEdit::Changed:
        // With 12 points listed, giving a listed time a new tariff returns Changed and still warns
        // that the day is full.
        if (full) tell(fullText);
        break;
    case visual::PointEdit::Added:
        break;
    }
    showCurrent();
}

void TariffDayPage::deletePoint() {
    const std::optional<std::size_t> slot = visual::selectedSlot(listView4_);
    // selectedSlot gives nothing without a selected row, and deletePoint can refuse; in both cases
    // the view is not redrawn.
    if (!slot || !visual::deletePoint(currentDay(), *slot, link_.rules())) return;
    showCurrent();
}

bool TariffDayPage::clearKeepsMidnight() const {
    // JX6 meters and JX4 versions below 2 keep the midnight point on clear. countFollowsAllMonths
    // uses the same test with versions below 3.
    return plugin().generation().isJx6() || plugin().meter().VersionCode < 2;
}

bool TariffDayPage::countFollowsAllMonths() const {
    return plugin().generation().isJx6() || plugin().meter().VersionCode < 3;
}

void TariffDayPage::clearPoints() {
    // rules is a copy, so the changed midnightKept flag applies only to this clear and not to
    // link_.
    visual::TariffRules rules = link_.rules();
    rules.midnightKept = clearKeepsMidnight();
    visual::clearDay(currentDay(), rules);
    showCurrent();
}

void TariffDayPage::copyToAllMonths() {
    // The current month is the copy's source, so its view needs no redraw.
    visual::copyToAllMonths(plugin().store().Tariff, month(), dayType_, link_.rules());
}

void TariffDayPage::readPoints() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    DaySchedule read{};
    // The schedule reaches the image only when the whole load reports Done.
    if (link_.loadSchedule(month(), dayType_, read) != Transfer::Done) return;
    currentDay() = read;
    showCurrent();
    readDone();
}

bool TariffDayPage::finishWrite() {
    // Without _ReLoadTarifProgram the meter takes the program as written.
    if (link_.reload() == Transfer::Failed) return false;
    writeDone();
    return true;
}

void TariffDayPage::writePoints() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    DaySchedule& day = currentDay();
    if (link_.saveSchedule(month(), dayType_, day) != Transfer::Done) return;
    // The library fills the unused slots with 00:00 points of tariff 1.
    visual::keepOneMidnight(day, kListedPoints);
    const DaySchedule* days[] = {&day};
    const uint8_t code = tariffCode(days);
    // The code is worked out from this day alone and written only when it exceeds the meter's
    // configured code. A failed code write stops before the reload.
    if (code > plugin().meter().Config.TariffCode && link_.writeTariffCode(code) == Transfer::Failed) return;
    // The list is redrawn only when the reload did not fail.
    if (finishWrite()) showCurrent();
}

void TariffDayPage::readAllMonths() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    for (int m = 1; m <= kMonths; ++m) {
        DaySchedule read{};
        // A failed month ends the loop; earlier months keep what they read, and the view is not
        // redrawn.
        if (link_.loadSchedule(m, dayType_, read) != Transfer::Done) return;
        visual::scheduleOf(plugin().store().Tariff, m, dayType_) = read;
        progress(kMonthStep);
    }
    showCurrent();
    readDone();
    tell(kReadDone);
}

void TariffDayPage::writeAllMonths() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    visual::TarifTemplateFile& image = plugin().store().Tariff;
    progress(0);
    for (int m = 1; m <= kMonths; ++m) {
        // A failed save stops before any code step, sorting or reload.
        if (link_.saveSchedule(m, dayType_, visual::scheduleOf(image, m, dayType_)) != Transfer::Done) return;
        progress(kMonthStep);
    }
    if (countFollowsAllMonths()) {
        // The code is computed over this day type in every month first, and only then is every
        // month tidied.
        const uint8_t code = tariffCodeOfDayType(image, dayType_);
        for (int m = 1; m <= kMonths; ++m) visual::keepOneMidnight(visual::scheduleOf(image, m, dayType_), kListedPoints);
        if (code > plugin().meter().Config.TariffCode && link_.writeTariffCode(code) != Transfer::Done) return;
    }
    // Each month's points are sorted with the link's rules before the final reload. This runs
    // whether or not the code step applied to the meter.
    for (int m = 1; m <= kMonths; ++m) visual::sortSchedule(visual::scheduleOf(image, m, dayType_), link_.rules());
    finishWrite();
}

}  // namespace varkell::jx_visual
