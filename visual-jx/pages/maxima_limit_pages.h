#pragma once
// The JX6 pages "Максимумы мощностей" (the monthly maxima of the half-hour
// power of one, all or a period of the last 12 months, listed and charted)
// and "Лимиты" (the energy and power limits and the tariff they follow).

#include <QChartView>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "interfaces/report.h"
#include "visual-common/controls/date_bar_chart.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class PowerMaximaPage final : public JxPage {
public:
    explicit PowerMaximaPage(VisualJx& plugin);
    // The month lists of the 12 months before the meter clock's month.
    void prepare() override;

private:
    void clear();
    // Appends the row of list entry `index` and reads it with `mode` (0 one
    // month, 1 all); false when the read failed or the export is missing.
    bool readMonth(int index, uint8_t mode, double step);
    void readOne();
    void readAll();
    void readPeriod();
    void runReport(ReportTarget target);

    QTreeWidget* listView8_;
    visual::DateBarChartView* chart3_;
    QComboBox* comboBox12_;  // one month
    QComboBox* comboBox13_;  // "С"
    QComboBox* comboBox14_;  // "По"
};

class LimitsPage final : public JxPage {
public:
    explicit LimitsPage(VisualJx& plugin);
    // "Тариф 1" .. the meter's tariffs, nothing chosen.
    void prepare() override;

private:
    void readTariff();
    void writeTariff();
    void readLimit(bool energy);
    void writeLimit(bool energy);

    QComboBox* comboBox16_;
    QLineEdit* edit3_;  // energy limit, kWh
    QLineEdit* edit4_;  // power limit, kW
};

}  // namespace varkell::jx_visual
