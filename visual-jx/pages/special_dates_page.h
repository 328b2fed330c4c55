#pragma once
// The special-dates page ("Особые даты"): the dates of one month that follow
// another day's program (8 a month on JX6 meters, 4 on JX4), their editor,
// and the reads and writes of the month's or every month's dates.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QTabBar>
#include <QTreeWidget>

#include "visual-jx/pages/jx_page.h"
#include "visual-jx/tariff_link.h"

namespace varkell::jx_visual {

class SpecialDatesPage final : public JxPage {
public:
    explicit SpecialDatesPage(VisualJx& plugin);
    void prepare() override;

    int month() const { return tabControl2_->currentIndex() + 1; }

private:
    // TarifDatesUpdate: every month's dates put in order, the month shown listed.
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
    QDateTimeEdit* dateTimePicker7_;
    QComboBox* comboBox8_;
};

}  // namespace varkell::jx_visual
