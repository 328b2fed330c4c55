#pragma once
// "Особые даты": the special dates of the year with their day programs. The
// editor and the meter reads and writes come with the tariff-program pages.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class SpecialDatesPage final : public NrPage {
public:
    explicit SpecialDatesPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QTabBar* tabControl2_;
    QTreeWidget* listView6_;
    QDateTimeEdit* dateTimePicker7_;
    QComboBox* comboBox25_;
    QPushButton* button106_;
    QPushButton* writeButton47_;
};

}  // namespace varkell::nr_visual
