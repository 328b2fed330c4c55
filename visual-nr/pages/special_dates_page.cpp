/*
 * Lays out the special-dates page: a month tab bar, a date/program list, a day-and-month picker, a
 * day-kind list and two all-month buttons. No handlers are connected here. Each prepare puts the
 * page back into one fixed state: the first tab is selected and then hidden, the four day kinds
 * are refilled with the first one chosen, the date is set to 1 January of the current year, and
 * both buttons are hidden.
 */
#include "visual-nr/pages/special_dates_page.h"

#include <QDate>
#include <QGridLayout>

#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

SpecialDatesPage::SpecialDatesPage(QWidget* parent)
    : NrPage(kSpecialDatesPage, "SpecialDatesPage", parent),
      tabControl2_(new QTabBar(this)),
      listView6_(makeListView(this, "ListView6", {QStringLiteral("Дата"), QStringLiteral("Программа")})),
      dateTimePicker7_(new QDateTimeEdit(this)),
      comboBox25_(makeDateList(this, "ComboBox25")),
      button106_(makeButton(this, "Button106", QStringLiteral("Считать за все месяцы"))),
      writeButton47_(makeButton(this, "WriteButton47", QStringLiteral("Записать за все месяцы"))) {
    tabControl2_->setObjectName(QStringLiteral("TabControl2"));
    // Twelve tabs, where index 0 is January; prepare selects index 0 before hiding the bar.
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabControl2_->addTab(QString::fromUtf8(month));
    }
    dateTimePicker7_->setObjectName(QStringLiteral("DateTimePicker7"));
    // Only the day and month are shown; the year comes from the date set in prepare.
    dateTimePicker7_->setDisplayFormat(QStringLiteral("dd.MM"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl2_, 0, 0, 1, 2);
    // The list fills rows 1 to 4 of the left column, and the stretch on column 0 gives it the
    // spare width.
    layout->addWidget(listView6_, 1, 0, 4, 1);
    layout->addWidget(dateTimePicker7_, 1, 1);
    layout->addWidget(comboBox25_, 2, 1);
    layout->addWidget(button106_, 3, 1);
    layout->addWidget(writeButton47_, 4, 1);
    layout->setColumnStretch(0, 1);
}

void SpecialDatesPage::prepare(const PageContext&) {
    tabControl2_->setCurrentIndex(0);
    tabControl2_->hide();
    // The list is cleared before filling, so repeated prepare calls do not add the four kinds
    // again.
    comboBox25_->clear();
    comboBox25_->addItems({QStringLiteral("Особый день"), QStringLiteral("Рабочий день"),
                           QStringLiteral("Субботний день"), QStringLiteral("Воскресный день")});
    comboBox25_->setCurrentIndex(0);
    dateTimePicker7_->setDate(QDate(QDate::currentDate().year(), 1, 1));
    button106_->hide();
    writeButton47_->hide();
}

}  // namespace varkell::nr_visual
