#pragma once
// "Особые даты": the special dates of the year with their day programs. The
// editor and the meter reads and writes come with the tariff-program pages.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "visual-common/tariff_image.h"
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
    QTabBar* tabControl2_;
    QTreeWidget* listView6_;
    QDateTimeEdit* dateTimePicker7_;
    QComboBox* comboBox25_;
    QPushButton* button106_;
    QPushButton* writeButton47_;
};

}  // namespace varkell::nr_visual
