#pragma once
// The editor of the dates on which a meter follows another day's program,
// shared by every tariff page: one list for the whole year (day types 0..3)
// or one list per month chosen on the tabs (day types 1..3), whichever the
// meter group keeps; add, delete and delete all. Dates carry the year 2000,
// the year the meters store; the date is typed as day and month, any day of a
// leap year, so 29 February can be chosen.

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "interfaces/tariff_image.h"
#include "visual-common/controls/day_month_edit.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::visual {

class SpecialDatesEditor : public QWidget {
public:
    explicit SpecialDatesEditor(QWidget* parent);

    void attachImage(TarifTemplateFile* image) { image_ = image; }
    void setRules(const TariffRules& rules) { rules_ = rules; }
    const TariffRules& rules() const { return rules_; }
    void onEdited(std::function<void()> edited) { edited_ = std::move(edited); }

    // Readies the editor when its page opens: the tabs (shown for monthly
    // lists), the group's day programs with the first chosen, the picker on
    // the 1st of January, and the list.
    void prepare();
    // The month whose list is shown, 1..12 (1 for the year's list).
    int shownMonth() const;
    // Puts every block in date order and lists the shown one.
    void showDates();

    void addDate();
    void deleteDate();
    void clearDates();
    // From now on a clicked row puts its date into the picker and its program
    // into the program box.
    void fillEditorOnClick();

    QGridLayout* grid() const { return layout_; }
    static constexpr int kFreeRow = 4;

private:
    bool monthly() const { return rules_.datesLayout == SpecialDatesLayout::PerMonthBlock; }
    // The day type the chosen program stands for.
    int chosenDayType() const;
    void changeMonth(int tab);
    void selectRow();
    void edited();

    TarifTemplateFile* image_ = nullptr;
    TariffRules rules_;
    std::function<void()> edited_;
    bool fillOnClick_ = false;
    QGridLayout* layout_;
    QTabBar* tabControl2_;
    QTreeWidget* listView6_;
    DayMonthEdit* dateTimePicker7_;
    QComboBox* comboBox25_;
    QPushButton* button35_;
    QPushButton* button36_;
    QPushButton* button43_;
};

// "7 Янв": the day without a leading zero and the month's abbreviation.
QString specialDateCaption(DateTime date);
// Why `dates`, kept month by month in a template, never reach a meter that
// keeps the year's dates in one list, naming them (UTF-8).
std::string datesOutsideYearListNotice(const std::vector<DateTime>& dates);
// That `dates`, kept month by month in a template opened in a meter group
// whose special dates are one list for the year, stay in the template and
// its file but cannot be edited in that group, naming them (UTF-8).
std::string datesKeptInTemplateNotice(const std::vector<DateTime>& dates);

}  // namespace varkell::visual
