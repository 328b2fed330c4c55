#pragma once
// The power maxima: those of the last 13 months per tariff, as a list and a
// chart, and those of the previous day.

#include <QChartView>
#include <QComboBox>
#include <QTreeWidget>

#include <optional>

#include "visual-common/controls/date_bar_chart.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class MonthMaximaPage final : public NrPage {
public:
    explicit MonthMaximaPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button60Click();  // the month of ComboBox21
    void button61Click();  // all 13 months
    void button62Click();  // the months from ComboBox22 to ComboBox23
    void button63Click();  // "Очистить"

private:
    void clear();
    // Reads tariff q of `monthsBack`; the row and the point at `monthEnd`.
    bool readMaximum(int monthsBack, int tariff, DateTime monthEnd, QTreeWidgetItem* row = nullptr);
    void showBottomAxis();

    std::optional<PageContext> context_;
    QTreeWidget* listView8_;
    QComboBox* comboBox21_;
    QComboBox* comboBox22_;
    QComboBox* comboBox23_;
    visual::DateBarChartView* chart3_;  // series n - 1 for tariff n
};

class DayMaximaPage final : public NrPage {
public:
    explicit DayMaximaPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button123Click();  // "Считать"
    void button111Click();  // "Очистить"

private:
    std::optional<PageContext> context_;
    QComboBox* comboBox26_;
    QTreeWidget* listView9_;
};

}  // namespace varkell::nr_visual
