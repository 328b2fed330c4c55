/*
 * Edits the special dates of a tariff image, either as one yearly list or month by month, as
 * monthly() decides. prepare sets up the tab bar and the day-type box for the mode and redraws.
 * Each edit goes through the tariff helpers on *image_, then showDates redraws the shown list and
 * edited tells the owner. The monthly box has no special type, so its index maps to a day type one
 * higher than in the yearly box.
 */
#include "visual-common/tariff/special_dates_editor.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/tariff_day_editor.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::visual {

namespace {

constexpr std::array<const char*, 12> kMonthShort = {"Янв", "Фев", "Мар", "Апр", "Май", "Июн",
                                                     "Июл", "Авг", "Сен", "Окт", "Нояб", "Дек"};
constexpr std::array<const char*, 4> kDayPrograms = {"Особая", "Рабочая", "Субботняя", "Воскресная"};

}  // namespace

// Day number and short month name, as in "8 Мар"; an invalid date gives an empty string.
QString specialDateCaption(DateTime date) {
    const QDate day = toQDateTime(date).date();
    if (!day.isValid()) return QString();
    return QString::number(day.day()) + QLatin1Char(' ') +
           QString::fromUtf8(kMonthShort[static_cast<std::size_t>(day.month() - 1)]);
}

std::string datesOutsideYearListNotice(const std::vector<DateTime>& dates) {
    QStringList named;
    for (DateTime date : dates) named << specialDateCaption(date);
    return "Шаблон содержит особые даты, записанные по месяцам, как их хранят счетчики JX: " +
           named.join(QStringLiteral(", ")).toStdString() +
           ". Этот счетчик хранит особые даты года одним списком и этих дат не получит. Нужные даты "
           "добавьте на странице \"Особые даты\".";
}

std::string datesKeptInTemplateNotice(const std::vector<DateTime>& dates) {
    QStringList named;
    for (DateTime date : dates) named << specialDateCaption(date);
    return "Шаблон содержит особые даты, записанные по месяцам, как их хранят счетчики JX: " +
           named.join(QStringLiteral(", ")).toStdString() +
           ". В этой группе счетчиков особые даты года составляют один список: эти даты остаются в "
           "шаблоне и записываются в файл вместе с ним, но изменить их здесь нельзя. Чтобы изменить их, "
           "выберите на странице \"Параметры\" счетчик JX и откройте шаблон снова.";
}

SpecialDatesEditor::SpecialDatesEditor(QWidget* parent)
    : QWidget(parent),
      layout_(new QGridLayout(this)),
      tabControl2_(new QTabBar(this)),
      listView6_(makeListView(this, "ListView6", {QStringLiteral("Дата"), QStringLiteral("Программа")})),
      dateTimePicker7_(new DayMonthEdit(this, "DateTimePicker7")),
      comboBox25_(makeDateList(this, "ComboBox25")),
      button35_(makeButton(this, "Button35", QStringLiteral("<< Добавить"))),
      button36_(makeButton(this, "Button36", QStringLiteral("Удалить "))),
      button43_(makeButton(this, "Button43", QStringLiteral("Удалить все"))) {
    tabControl2_->setObjectName(QStringLiteral("TabControl2"));
    addMonthTabs(tabControl2_);

    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(tabControl2_, 0, 0, 1, 3);
    layout_->addWidget(listView6_, 1, 0, 6, 1);
    layout_->addWidget(button35_, 1, 1);
    layout_->addWidget(dateTimePicker7_, 1, 2);
    layout_->addWidget(comboBox25_, 2, 2);
    layout_->addWidget(button36_, 2, 1);
    layout_->addWidget(button43_, 3, 1);
    layout_->setColumnStretch(0, 1);
    layout_->setRowStretch(6, 1);

    connect(tabControl2_, &QTabBar::currentChanged, this, [this](int tab) { changeMonth(tab); });
    connect(button35_, &QPushButton::clicked, this, [this] { addDate(); });
    connect(button36_, &QPushButton::clicked, this, [this] { deleteDate(); });
    connect(button43_, &QPushButton::clicked, this, [this] { clearDates(); });
    connect(listView6_, &QTreeWidget::itemClicked, this, [this] { selectRow(); });
}

void SpecialDatesEditor::prepare() {
    // In yearly mode the bar moves to the first tab with signals blocked, so changeMonth does not
    // run; showDates below redraws once.
    if (!monthly()) {
        const QSignalBlocker quiet(tabControl2_);
        tabControl2_->setCurrentIndex(0);
    }
    tabControl2_->setVisible(monthly());
    comboBox25_->clear();
    if (monthly()) {
        // The monthly box has no special type: its index 0 stands for day type 1.
        comboBox25_->addItems(
            {QStringLiteral("Рабочего дня"), QStringLiteral("Субботнего дня"), QStringLiteral("Воскресного дня")});
    } else {
        comboBox25_->addItems({QStringLiteral("Особый день"), QStringLiteral("Рабочий день"),
                               QStringLiteral("Субботний день"), QStringLiteral("Воскресный день")});
    }
    comboBox25_->setCurrentIndex(0);
    dateTimePicker7_->setDayMonth({1, 1});
    showDates();
}

// The yearly list is read and written as month 1.
int SpecialDatesEditor::shownMonth() const { return monthly() ? tabControl2_->currentIndex() + 1 : 1; }

int SpecialDatesEditor::chosenDayType() const {
    const int index = comboBox25_->currentIndex();
    if (index < 0) return -1;
    // Example: in monthly mode "Субботнего дня" at index 1 gives type 2, the same as index 2 of
    // the yearly box.
    return monthly() ? index + 1 : index;
}

void SpecialDatesEditor::showDates() {
    listView6_->clear();
    if (image_ == nullptr) return;
    // The entries are sorted before listing, so row i is entry i; deleteDate and selectRow rely on
    // this.
    sortSpecialDates(*image_);
    const SpecialDateBlock& block = datesOf(*image_, shownMonth());
    const std::size_t listed = listedDates(block, rules_);
    for (std::size_t i = 0; i < listed; ++i) {
        const SpecialDateEntry& entry = block[i];
        auto* row = new QTreeWidgetItem(listView6_);
        // A month's list names the day alone: the tab names the month.
        row->setText(0, monthly() ? QString::number(toQDateTime(entry.Date).date().day())
                                  : specialDateCaption(entry.Date));
        // Monthly entries show a program only for types 1..3; other types leave the column empty.
        const bool known = monthly() ? entry.DayType >= 1 && entry.DayType <= 3 : entry.DayType < kDayPrograms.size();
        if (known) row->setText(1, QString::fromUtf8(kDayPrograms[entry.DayType]));
    }
}

void SpecialDatesEditor::edited() {
    if (edited_) edited_();
}

void SpecialDatesEditor::addDate() {
    if (image_ == nullptr) return;
    const int dayType = chosenDayType();
    if (dayType < 0) return;
    const std::optional<DayMonth> picked = dateTimePicker7_->takeDayMonth();
    // Nothing happens when the picker gives no day and month, or when they make no valid date.
    if (!picked) return;
    const std::optional<DateTime> date = specialDate(picked->month, picked->day);
    if (!date) return;
    {
        const QSignalBlocker quiet(tabControl2_);
        // The switch to the picked month is made quietly, so changeMonth neither moves the picker
        // nor redraws; showDates below shows that month.
        tabControl2_->setCurrentIndex(monthly() ? picked->month - 1 : 0);
    }
    const int block = dateBlockFor(*date, rules_);
    switch (addSpecialDate(*image_, block, *date, static_cast<uint8_t>(dayType), rules_)) {
    case DateEdit::ListFull:
        // In monthly mode the message names rules_.datesPerList; the yearly list has a fixed 32.
        showPlainMessage(monthly() ? ("Счетчик имеет только по " + std::to_string(rules_.datesPerList) +
                                      " особых дат в месяце!")
                                         .c_str()
                                   : "Счетчик имеет только 32 особых даты!");
        // The list is redrawn but the image is not reported as edited.
        showDates();
        return;
    case DateEdit::Invalid:
        return;
    case DateEdit::Added:
    case DateEdit::Changed:
        showDates();
        edited();
        return;
    }
}

void SpecialDatesEditor::deleteDate() {
    QTreeWidgetItem* selected = listView6_->currentItem();
    if (image_ == nullptr || selected == nullptr || !selected->isSelected()) return;
    const int row = listView6_->indexOfTopLevelItem(selected);
    if (row < 0) return;
    // The row index is the entry index because showDates sorted before listing. edited fires only
    // when something was deleted, while the list is redrawn either way.
    if (deleteSpecialDate(*image_, shownMonth(), static_cast<std::size_t>(row))) edited();
    showDates();
}

void SpecialDatesEditor::clearDates() {
    if (image_ == nullptr) return;
    // Clears the shown month, or the whole yearly list, and reports an edit even when the list was
    // already empty.
    clearSpecialDates(*image_, shownMonth());
    showDates();
    edited();
}

void SpecialDatesEditor::fillEditorOnClick() { fillOnClick_ = true; }

// The picker takes the row's day and month; the program box takes the row's
// day type.
void SpecialDatesEditor::selectRow() {
    QTreeWidgetItem* selected = listView6_->currentItem();
    if (!fillOnClick_ || image_ == nullptr || selected == nullptr) return;
    const int row = listView6_->indexOfTopLevelItem(selected);
    // Rows at or past kSpecialDatesPerMonth are ignored.
    if (row < 0 || row >= static_cast<int>(kSpecialDatesPerMonth)) return;
    const SpecialDateEntry& entry = datesOf(*image_, shownMonth())[row];
    const QDate stored = toQDateTime(entry.Date).date();
    if (stored.isValid()) dateTimePicker7_->setDayMonth({stored.day(), stored.month()});
    const int dayType = entry.DayType;
    // Maps the type back to a box index. Monthly type 2 gives index 1, and type 0 gives 0. Yearly
    // types above 3 give 0.
    comboBox25_->setCurrentIndex(monthly() ? std::max(dayType - 1, 0) : (dayType < 4 ? dayType : 0));
}

void SpecialDatesEditor::changeMonth(int tab) {
    // Tabs 0..11 move the picker to months 1..12 before the list is redrawn.
    dateTimePicker7_->moveToMonth(tab + 1);
    showDates();
}

}  // namespace varkell::visual
