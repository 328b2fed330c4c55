/*
 * Editor widget for one day schedule of the attached tariff image. The constructor builds the
 * controls and wires each button to one action. openForDayType resets the controls and then shows
 * a schedule. Each action asks currentDay for the schedule being edited, changes it through the
 * tariff_program functions, redraws the list and chart from the image with showCurrent, and then
 * reports through the edited callback. attachImage and setRules must come before openForDayType.
 * Without an image, every action returns early.
 */
#include "visual-common/tariff/tariff_day_editor.h"

#include <QLineEdit>

#include <cstring>
#include <string>

#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/tariff/tariff_chart.h"
#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/values/typed_number.h"

namespace varkell::visual {

namespace {

// Minutes between the listed times. typedMinute refuses any time that is not a multiple of this.
constexpr int kHalfHour = 30;

}  // namespace

// Example: limit 12 and one dropped point at minute 600 with tariff 2 gives the limit sentence,
// then "\nТочка … удалена из дня: 10:00 (тариф 2)." Two or more dropped points take the plural
// line and are joined by ", ".
std::string dayFullText(std::size_t limit, const std::vector<TarifPoint>& dropped) {
    std::string text = "Счетчик имеет только " + std::to_string(limit) + " точек переключения тарифа!";
    // With nothing dropped, only the limit sentence is returned, with no closing period added.
    if (dropped.empty()) return text;
    text += dropped.size() == 1 ? "\nТочка сверх этого числа удалена из дня: "
                                : "\nТочки сверх этого числа удалены из дня: ";
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        if (i > 0) text += ", ";
        text += formatTimeOfDay(minuteOfDay(dropped[i].Time)) + " (тариф " + std::to_string(dropped[i].Tariff) + ")";
    }
    return text + ".";
}

// Twelve tabs in calendar order. TariffDayEditor::month() relies on this, reading tab index + 1 as
// the month.
void addMonthTabs(QTabBar* tabs) {
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabs->addTab(QString::fromUtf8(month));
    }
}

TariffDayEditor::TariffDayEditor(QWidget* parent, bool typedInput)
    : QWidget(parent),
      typedInput_(typedInput),
      layout_(new QGridLayout(this)),
      tabControl1_(new QTabBar(this)),
      chart2_(makeTariffDayChart(this, "Chart2")),
      listView4_(makeListView(this, "ListView4",
                              {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Тариф")})),
      comboBox19_(makeDateList(this, "ComboBox19")),
      comboBox20_(makeDateList(this, "ComboBox20")),
      button44_(makeButton(this, "Button44", QStringLiteral("<< Добавить"))),
      button48_(makeButton(this, "Button48", QStringLiteral("Удалить "))),
      button50_(makeButton(this, "Button50", QStringLiteral("Удалить все"))),
      button49_(makeButton(this, "Button49", QStringLiteral("<< Одинаково для всех месяцев"))) {
    tabControl1_->setObjectName(QStringLiteral("TabControl1"));
    addMonthTabs(tabControl1_);
    // 48 entries of 30 minutes: index 0 gives "00:00" and index 47 (minute 1410) gives "23:30".
    for (int halfHour = 0; halfHour < 48; ++halfHour) {
        comboBox19_->addItem(QString::fromStdString(formatTimeOfDay(halfHour * kHalfHour)));
    }
    // NoInsert keeps typed text out of the list, so findText in selectRowValues still only meets
    // the listed values.
    if (typedInput_) {
        for (QComboBox* box : {comboBox19_, comboBox20_}) {
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
        }
        // A time "hh:mm" and a tariff of one digit; whether they are offered
        // is told when a point is added.
        platform::shapeField(comboBox19_->lineEdit(), platform::FieldShape::text(5, QStringLiteral("0123456789:")));
        platform::shapeField(comboBox20_->lineEdit(), platform::FieldShape::wholeNumber(1));
    }

    // Rows 0 to 5 hold the editor's own buttons and boxes, which is why kFreeRow is 6. The list
    // spans rows 2 to 7 of column 0, and row 1's stretch gives the chart the spare height.
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(tabControl1_, 0, 0, 1, 3);
    layout_->addWidget(chart2_, 1, 0, 1, 3);
    layout_->addWidget(listView4_, 2, 0, 6, 1);
    layout_->addWidget(button44_, 2, 1);
    layout_->addWidget(comboBox19_, 2, 2);
    layout_->addWidget(comboBox20_, 3, 2);
    layout_->addWidget(button48_, 3, 1);
    layout_->addWidget(button50_, 4, 1);
    layout_->addWidget(button49_, 5, 1, 1, 2);
    layout_->setRowStretch(1, 1);

    // A tab change redraws the current day type for the newly chosen month.
    connect(tabControl1_, &QTabBar::currentChanged, this, [this] { showCurrent(); });
    connect(listView4_, &QTreeWidget::itemClicked, this, [this] { selectRowValues(); });
    connect(button44_, &QPushButton::clicked, this, [this] { addPoint(); });
    connect(button48_, &QPushButton::clicked, this, [this] { deletePoint(); });
    connect(button50_, &QPushButton::clicked, this, [this] { clearPoints(); });
    connect(button49_, &QPushButton::clicked, this, [this] { copyToAllMonths(); });
}

// The order matters: prepareEditor shows the copy button again, so hiding it for special days must
// come afterwards. Special days always use month 1.
void TariffDayEditor::openForDayType(DayType dayType) {
    dayType_ = dayType;
    prepareEditor();
    if (dayType == DayType::Special) button49_->hide();
    showSchedule(dayType == DayType::Special ? 1 : month(), dayType);
}

void TariffDayEditor::prepareEditor() {
    listView4_->clear();
    comboBox20_->clear();
    // Series n-1 is shown only for tariffs up to rules_.tariffs: with 4 tariffs, series 0 to 3
    // show and 4 to 7 hide. value() yields null for a series the chart lacks, and that series is
    // skipped.
    for (int n = 1; n <= kChartTariffs; ++n) {
        if (QAbstractSeries* series = chart2_->chart()->series().value(n - 1)) series->setVisible(n <= rules_.tariffs);
    }
    for (int n = 1; n <= rules_.tariffs; ++n) comboBox20_->addItem(QString::number(n));
    comboBox19_->setCurrentIndex(0);
    comboBox20_->setCurrentIndex(0);
    button49_->show();
}

void TariffDayEditor::showSchedule(int month, DayType dayType) {
    const bool special = dayType == DayType::Special;
    if (special) {
        // The signal is blocked so that resetting the tab to January does not run showCurrent in
        // the middle of this redraw.
        const QSignalBlocker quiet(tabControl1_);
        tabControl1_->setCurrentIndex(0);
    }
    tabControl1_->setVisible(!special);
    // The list and chart are emptied first, so a missing image or a month outside 1..12 leaves
    // both blank.
    listView4_->clear();
    showTariffSteps(chart2_, TariffSteps{});
    if (image_ == nullptr || month < 1 || month > static_cast<int>(kTariffMonths)) return;
    const DaySchedule& day = scheduleOf(*image_, month, dayType);
    // Every point the day holds, also past the group's limit (a template made
    // for 16 points opened for a 12-point meter): the list is the day the file
    // keeps, and such points can be seen and deleted.
    listScheduleRows(listView4_, scheduleRows(day, kPointsPerDay));
    // The chart uses the same kPointsPerDay limit as the list, so every listed point also appears
    // as a step.
    showTariffSteps(chart2_, scheduleSteps(day, kPointsPerDay));
}

void TariffDayEditor::showCurrent() { showSchedule(month(), dayType_); }

DaySchedule* TariffDayEditor::currentDay() const {
    if (image_ == nullptr) return nullptr;
    // Special days read month 1, as showSchedule does, so edits land on the schedule being shown.
    return &scheduleOf(*image_, dayType_ == DayType::Special ? 1 : month(), dayType_);
}

void TariffDayEditor::edited() {
    if (edited_) edited_();
}

// Typed text must name one of the listed half hours; anything else is refused
// before it can reach the image.
std::optional<int> TariffDayEditor::typedMinute() const {
    // parseTimeOfDay accepts only "hh:mm". For example, "07:30" gives 450, which is accepted,
    // while "07:15" gives 435, and 435 % 30 = 15, so it is refused.
    const std::optional<int> minute = parseTimeOfDay(comboBox19_->currentText().toStdString());
    if (!minute || *minute % kHalfHour != 0) return std::nullopt;
    return minute;
}

std::optional<int> TariffDayEditor::typedTariff() const {
    // The bounds 1 and rules_.tariffs are passed to typedNumber. An empty result refuses the text.
    const std::optional<int64_t> tariff = typedNumber(comboBox20_->currentText(), 1, rules_.tariffs);
    if (!tariff) return std::nullopt;
    return static_cast<int>(*tariff);
}

void TariffDayEditor::addPoint() {
    DaySchedule* day = currentDay();
    if (day == nullptr) return;
    // The same checks run when the boxes are not editable. There they read the chosen item's text.
    const std::optional<int> minute = typedMinute();
    if (!minute) {
        showInputError("Время выбирается из списка: 00:00, 00:30 .. 23:30!");
        return;
    }
    const std::optional<int> tariff = typedTariff();
    if (!tariff) {
        showInputError(("Тариф выбирается из списка: 1 .. " + std::to_string(rules_.tariffs) + "!").c_str());
        return;
    }
    switch (visual::addPoint(*day, *minute, static_cast<uint8_t>(*tariff), rules_)) {
    case PointEdit::Exists:
        showPlainMessage("Точка уже существует!");
        return;
    // The snapshot and memcmp show whether dropping points changed the day. Only then is the day
    // redrawn and reported. The message is shown either way; with nothing dropped, it names only
    // the limit.
    case PointEdit::DayFull: {
        // A template made for more points than this meter keeps loses the
        // rest now, and the user hears which.
        const DaySchedule before = *day;
        const std::vector<TarifPoint> dropped = dropPointsPastLimit(*day, rules_);
        if (std::memcmp(&before, day, sizeof before) != 0) {
            showCurrent();
            edited();
        }
        showPlainMessage(dayFullText(rules_.pointsPerDay, dropped).c_str());
        return;
    }
    // Invalid leaves the day untouched, so nothing is redrawn or reported.
    case PointEdit::Invalid:
        return;
    case PointEdit::Added:
    // addPoint has already re-sorted the day, so a redraw shows the new order.
    case PointEdit::Changed:
        showCurrent();
        edited();
        return;
    }
}

void TariffDayEditor::deletePoint() {
    DaySchedule* day = currentDay();
    // The slot comes from the selected row's stored data, not its position, because rows are
    // listed by time.
    const std::optional<std::size_t> slot = selectedSlot(listView4_);
    if (day == nullptr || !slot) return;
    // deletePoint refuses a slot outside the listed run and, where midnightKept holds, a 00:00
    // point. Only a real deletion is reported, but the list is redrawn in both cases.
    if (visual::deletePoint(*day, *slot, rules_)) edited();
    showCurrent();
}

void TariffDayEditor::clearPoints() {
    DaySchedule* day = currentDay();
    if (day == nullptr) return;
    // Where midnightKept holds, clearDay leaves a 00:00 point with tariff 1. The change is
    // reported even if the day was already empty.
    clearDay(*day, rules_);
    showCurrent();
    edited();
}

void TariffDayEditor::copyToAllMonths() {
    if (image_ == nullptr) return;
    // Copies the shown month's schedule of this day type into every month.
    visual::copyToAllMonths(*image_, month(), dayType_, rules_);
    // The copy may have dropped a second 00:00 point of the month shown.
    showCurrent();
    edited();
}

// The clicked row's time and tariff go into the boxes (no selection where
// the box has no such item).
void TariffDayEditor::selectRowValues() {
    QTreeWidgetItem* selected = listView4_->currentItem();
    if (selected == nullptr) return;
    // Column 1 holds the time and column 2 the tariff. A stored time that is not on a half hour
    // matches no item.
    comboBox19_->setCurrentIndex(comboBox19_->findText(selected->text(1)));
    comboBox20_->setCurrentIndex(comboBox20_->findText(selected->text(2)));
}

}  // namespace varkell::visual
