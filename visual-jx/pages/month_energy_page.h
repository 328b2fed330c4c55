#pragma once
// The month-energy page ("Энергия за месяц"): the registers at the end of one
// month, of all listed months, or of a period of them, one row a month with
// a column per tariff and the sum.

#include <QComboBox>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "interfaces/report.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

// The month ends the page lists: the last day of each month before the
// meter clock's month, newest first, `count` of them.
std::vector<DateTime> monthEnds(DateTime meterClock, int count);

class MonthEnergyPage final : public JxPage {
public:
    explicit MonthEnergyPage(VisualJx& plugin);
    // Fresh columns and month lists for the meter.
    void prepare() override;

private:
    void buildColumns();
    // The tariffs of a row: 1..code + 1, then the sum when the meter counts several.
    std::vector<uint8_t> rowTariffs() const;
    enum class RowRead {
        Complete,
        SumFailed,  // every tariff read, the sum's read failed (its error shown)
        Ended,      // a tariff read failed or an export is missing
    };
    // Appends the row of list entry `index` and reads its values, calling
    // `afterValue` with the tariff of each value read.
    RowRead readRow(int index, const std::function<void(uint8_t tariff)>& afterValue);
    void readOne();
    void readAll();
    void readPeriod();
    void keepPeriodInOrder();
    void runReport(ReportTarget target);

    QTreeWidget* listView2_;
    QComboBox* comboBox4_;  // one month
    QComboBox* comboBox3_;  // "С": the oldest month of the period
    QComboBox* comboBox5_;  // "По": the newest
};

}  // namespace varkell::jx_visual
