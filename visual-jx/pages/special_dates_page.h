#pragma once
// "Особые даты": the dates of a month on which the meter follows another
// day's program (a JX6 meter keeps 8 a month, a JX4 meter 4), their editor,
// and the reads and writes of one month's or every month's dates.

#include <QComboBox>
#include <QTabBar>
#include <QTreeWidget>

#include "visual-common/controls/day_month_edit.h"
#include "visual-jx/pages/jx_page.h"
#include "visual-jx/tariff_link.h"

namespace varkell::jx_visual {

class SpecialDatesPage final : public JxPage {
public:
    explicit SpecialDatesPage(VisualJx& plugin);
    void prepare() override;

    int month() const { return tabControl2_->currentIndex() + 1; }

private:
    // Puts every month's dates in order and lists the month shown.
    void showDates();
    void changeMonth();
    void addDate();
    void deleteDate();
    void clearDates();
    void readDates();
    void writeDates();
    void readAllMonths();
    void writeAllMonths();
    bool transferMonth(int month, bool write);

    TariffLink link_;
    QTabBar* tabControl2_;
    QTreeWidget* listView5_;
    visual::DayMonthEdit* dateTimePicker7_;
    QComboBox* comboBox8_;
};

}  // namespace varkell::jx_visual
