#pragma once
// "Особые даты": the special dates of the year with their day programs, the
// date editor, and the read and write of the year's dates.

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "interfaces/tariff_image.h"
#include "visual-common/controls/day_month_edit.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class SpecialDatesPage final : public NrPage {
public:
    explicit SpecialDatesPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // TarifDatesUpdate: puts every month block of the image in date order
    // and lists the year's special dates (block 1) with their day programs.
    void showDates(visual::TarifTemplateFile& image);

private:
    // The plug-in's tariff image.
    visual::TarifTemplateFile* image() const;
    void showCurrent();
    void addDate();
    void deleteDate();
    void clearDates();
    void selectRow();
    void changeMonth(int tab);
    void readDates();
    void writeDates();

    QTabBar* tabControl2_;
    QTreeWidget* listView6_;
    visual::DayMonthEdit* dateTimePicker7_;
    QComboBox* comboBox25_;
    QPushButton* button35_;
    QPushButton* button36_;
    QPushButton* button43_;
    QPushButton* button105_;
    QPushButton* writeButton40_;
    QPushButton* button106_;
    QPushButton* writeButton47_;
};

}  // namespace varkell::nr_visual
