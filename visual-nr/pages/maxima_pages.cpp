/*
 * Reads the meter's power maxima per tariff and shows them as list rows, plus bars on a date chart
 * for the months page. MonthMaximaPage reads one month, all months, or a span of months;
 * DayMaximaPage reads one tariff or all of them. Each page keeps the context that prepare stores,
 * and every button does nothing until prepare has run. On the months page, each read goes through
 * readMaximum, which adds one row and one bar. Every loop stops at the first read that fails, so
 * the rows and bars already read stay.
 */
#include "visual-nr/pages/maxima_pages.h"

#include <QAbstractAxis>
#include <QHBoxLayout>
#include <QLegend>
#include <QLegendMarker>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_menu.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/energy_rows.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace dev = device_api;
namespace nr = device_api::nr;

// The most months button61Click reads, however many entries ComboBox21 holds.
constexpr int kMonths = 13;

// Column order shared by both lists; a row's cells come from maximumRow.
const QStringList kMaximaColumns = {QStringLiteral("Дата"), QStringLiteral("Время"),
                                    QStringLiteral("Тариф"), QStringLiteral("Мощность, кВт")};

// Eight series named Т1…Т8 in tariff colours; readMaximum puts tariff n in series n - 1, so the
// order here must match the tariff numbers.
DateChartLook maximaChartLook() {
    DateChartLook look{{}, QStringLiteral("Дата/время"), QStringLiteral("MMM-yy"), -90,
                       QStringLiteral("Мощность, кВт"), QStringLiteral("#,##0.##"), true};
    for (int n = 1; n <= 8; ++n) look.series.push_back({QStringLiteral("Т%1").arg(n), tariffColour(n)});
    return look;
}

// Widgets packed to the left; the trailing stretch takes the spare width.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch();
    return layout;
}

// Widgets that stay on one line together when their row wraps.
QWidget* together(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* group = new QWidget(parent);
    auto* layout = new QHBoxLayout(group);
    // No margins, so a grouped caption and list line up with the ungrouped buttons of the same
    // flow row.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return group;
}

// A row that wraps to the next line where the page area is narrow.
visual::FlowLayout* wrappingRow(std::initializer_list<QWidget*> widgets) {
    auto* layout = new visual::FlowLayout(nullptr);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return layout;
}

// Each list entry carries its month end as a DateTime number in its item data, which is used as
// the bar's x position.
DateTime itemDate(const QComboBox* list, int index) { return list->itemData(index).toDouble(); }

}  // namespace

// The list and the chart are both added with stretch 1, so they share the spare height equally.
MonthMaximaPage::MonthMaximaPage(QWidget* parent)
    : NrPage(kMonthMaximaPage, "MonthMaximaPage", parent),
      listView8_(makeListView(this, "ListView8", kMaximaColumns)),
      comboBox21_(makeDateList(this, "ComboBox21")),
      comboBox22_(makeDateList(this, "ComboBox22")),
      comboBox23_(makeDateList(this, "ComboBox23")),
      chart3_(makeDateBarChart(this, "Chart3", maximaChartLook())) {
    QPushButton* button60 = makeButton(this, "Button60", QStringLiteral("Считать"));
    QPushButton* button61 = makeButton(this, "Button61", QStringLiteral("Считать всё"));
    QPushButton* button62 = makeButton(this, "Button62", QStringLiteral("Считать"));
    QPushButton* button63 = makeButton(this, "Button63", QStringLiteral("Очистить"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(wrappingRow(
        {together(this, {makeCaption(this, QStringLiteral("Максимумы получасовых мощностей  "), comboBox21_),
                         comboBox21_}),
         button60, button61}));
    layout->addLayout(
        wrappingRow({new QLabel(QStringLiteral("Максимумы получасовых мощностей за период "), this),
                     together(this, {makeCaption(this, QStringLiteral("с"), comboBox22_), comboBox22_}),
                     together(this, {makeCaption(this, QStringLiteral("по"), comboBox23_), comboBox23_}),
                     button62, button63}));
    layout->addWidget(listView8_, 1);
    // The report runs only once prepare has stored a context that has reports; before that the
    // menu does nothing.
    visual::addReportButton(this, layout, listView8_, {"PopupMenu5", "N8", "Export5", "MSWord5", "MSExcel5"},
                            "BitBtn3", [this](ReportTarget target) {
                                if (context_ && context_->reports) context_->reports->runListReport(monthMaximaReport(*listView8_), target);
                            });
    layout->addWidget(chart3_, 1);
    connect(button60, &QPushButton::clicked, this, [this] { button60Click(); });
    connect(button61, &QPushButton::clicked, this, [this] { button61Click(); });
    connect(button62, &QPushButton::clicked, this, [this] { button62Click(); });
    connect(button63, &QPushButton::clicked, this, [this] { button63Click(); });
}

// Replaces any earlier context, so the buttons always use the meter of the latest entry.
void MonthMaximaPage::prepare(const PageContext& context) {
    context_.emplace(context);
    // Entry 0 holds the newest month end and the last entry the oldest; with 13 ends, oldest is
    // 12.
    const std::vector<DateTime> ends = monthEnds(context.meterClock);
    const int oldest = static_cast<int>(ends.size()) - 1;
    fillDateList(comboBox21_, ends, 0);
    // The period lists default to the widest span: "с" at the oldest month, "по" at the newest.
    fillDateList(comboBox22_, ends, oldest);
    fillDateList(comboBox23_, ends, 0);
    listView8_->clear();
    chart3_->clearBars();
    // The tariffs in use start with one zero point each, at the meter clock.
    const int tariffs = tariffsInUse(context.meter);
    // All eight series are reset, not just the tariffs in use, so a meter with fewer tariffs
    // leaves no points from an earlier one; a missing series is skipped.
    for (int n = 0; n < 8; ++n) {
        QXYSeries* series = chartSeries(chart3_, n);
        if (series == nullptr) continue;
        series->clear();
        if (n < tariffs) series->append(chartX(context.meterClock), 0.0);
        // The legend names the meter's tariffs only.
        for (QLegendMarker* marker : chart3_->chart()->legend()->markers(series)) marker->setVisible(n < tariffs);
    }
}

// Unlike prepare and button63Click, this adds no zero points back, so the series stay empty until
// a read appends bars.
void MonthMaximaPage::clear() {
    listView8_->clear();
    chart3_->clearBars();
    for (int n = 0; n < 8; ++n) {
        if (QXYSeries* series = chartSeries(chart3_, n)) series->clear();
    }
}

// Only the first horizontal axis is shown; nothing on this page hides it again.
void MonthMaximaPage::showBottomAxis() {
    const auto axes = chart3_->chart()->axes(Qt::Horizontal);
    if (!axes.isEmpty()) axes.front()->setVisible(true);
}

// The export is looked up on each call, and a missing export counts as a failed read. The row is
// created only after the read passes the check, unless the caller passed one in. The month end is
// only the bar's x position; the meter is asked by monthsBack.
bool MonthMaximaPage::readMaximum(int monthsBack, int tariff, DateTime monthEnd, QTreeWidgetItem* shown) {
    auto* read = context_->device->find(dev::kReadMaxPowerValue);
    if (read == nullptr) return false;
    MaxPowerReading reading{};
    if (!context_->checkResult(read(static_cast<uint8_t>(monthsBack), static_cast<uint8_t>(tariff), &reading))) {
        return false;
    }
    if (shown == nullptr) shown = new QTreeWidgetItem(listView8_);
    const QStringList cells = maximumRow(reading, tariff);
    for (int c = 0; c < cells.size(); ++c) shown->setText(c, cells[c]);
    // Column 0 also keeps the raw reading time as item data.
    shown->setData(0, Qt::UserRole, reading.Time);
    chart3_->appendBar(tariff - 1, QPointF(chartX(monthEnd), reading.Power));
    return true;
}

// List index i is sent as i + 1 months back, so the newest entry (index 0) asks for month 1; index
// 2 asks for month 3 and charts at entry 2's month end.
void MonthMaximaPage::button60Click() {
    const int month = comboBox21_->currentIndex();
    if (!context_ || month < 0) return;
    const visual::OperationScope operation;
    context_->progress(0);
    clear();
    const int tariffs = tariffsInUse(context_->meter);
    for (int q = 1; q <= tariffs; ++q) {
        if (!readMaximum(month + 1, q, itemDate(comboBox21_, month))) return;
        context_->progress(q);
        journalRead(*context_, caption());
    }
    context_->progress(100);
}

// Reads months 1…months for every tariff in use; month m charts at list entry m - 1. With 13
// entries and 3 tariffs this makes 39 reads. The journal entry is written only when every read
// succeeded.
void MonthMaximaPage::button61Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    clear();
    context_->progress(0);
    showBottomAxis();
    const int tariffs = tariffsInUse(context_->meter);
    const int months = std::min(comboBox21_->count(), kMonths);
    for (int m = 1; m <= months; ++m) {
        for (int q = 1; q <= tariffs; ++q) {
            // The row comes first: a failed read leaves it empty.
            auto* shown = new QTreeWidgetItem(listView8_);
            if (!readMaximum(m, q, itemDate(comboBox21_, m - 1), shown)) return;
            context_->progress(m / 8.0);
        }
    }
    context_->progress(100);
    journalRead(*context_, caption());
}

// Indices count back from the newest month, so "с" must be at an index at or above "по"; a span in
// the wrong order, or an empty "по", ends at 100% with nothing read.
void MonthMaximaPage::button62Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    clear();
    showBottomAxis();
    const int from = comboBox22_->currentIndex();
    const int to = comboBox23_->currentIndex();
    if (from < to || to < 0) {
        context_->progress(100);
        return;
    }
    // The progress share per read. For example, "с" 5 and "по" 2 cover 4 months, so each read
    // steps by progressShare(100, 4) / 8.
    const double step = progressShare(100.0, from - to + 1) / 8.0;
    const int tariffs = tariffsInUse(context_->meter);
    // The bar date comes from ComboBox21 at index r; prepare fills all three lists from the same
    // month ends, so index r names the same month in each.
    for (int r = to; r <= from; ++r) {
        for (int q = 1; q <= tariffs; ++q) {
            if (!readMaximum(r + 1, q, itemDate(comboBox21_, r))) return;
            context_->progress(step);
        }
    }
    context_->progress(100);
}

// Resets the chart to one zero point per tariff in use, placed at the running clock rather than
// the meter clock stored at entry.
void MonthMaximaPage::button63Click() {
    if (!context_) return;
    clear();
    const int tariffs = tariffsInUse(context_->meter);
    for (int n = 0; n < tariffs; ++n) {
        if (QXYSeries* series = chartSeries(chart3_, n)) series->append(chartX(context_->clock()), 0.0);
    }
}

// --- "Максимумы за прошедшие сутки"

DayMaximaPage::DayMaximaPage(QWidget* parent)
    : NrPage(kDayMaximaPage, "DayMaximaPage", parent),
      comboBox26_(makeDateList(this, "ComboBox26")),
      listView9_(makeListView(this, "ListView9", kMaximaColumns)) {
    // "Считать" and "Очистить" sit on one row with the tariff list; the list takes the rest of the
    // height.
    QPushButton* button123 = makeButton(this, "Button123", QStringLiteral("Считать"));
    QPushButton* button111 = makeButton(this, "Button111", QStringLiteral("Очистить"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row({makeCaption(this, QStringLiteral("Тариф"), comboBox26_), comboBox26_, button123, button111}));
    layout->addWidget(listView9_, 1);
    visual::addReportButton(this, layout, listView9_, {"PopupMenu6", "N10", "Export6", "MSWord6", "MSExcel6"},
                            "BitBtn4", [this](ReportTarget target) {
                                if (context_ && context_->reports) context_->reports->runListReport(dayMaximaReport(*listView9_), target);
                            });
    connect(button123, &QPushButton::clicked, this, [this] { button123Click(); });
    connect(button111, &QPushButton::clicked, this, [this] { button111Click(); });
}

// When dayMaximaTariffs yields nothing, the list keeps its earlier items; the context is still
// replaced.
void DayMaximaPage::prepare(const PageContext& context) {
    context_.emplace(context);
    const std::optional<QStringList> tariffs = dayMaximaTariffs(tariffsInUse(context.meter));
    if (!tariffs) return;
    comboBox26_->clear();
    comboBox26_->addItems(*tariffs);
    comboBox26_->setCurrentIndex(0);
}

void DayMaximaPage::button123Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    listView9_->clear();
    // Looks up the export on each call; a missing export or a failed check ends the read.
    const auto read = [this](int tariff, MaxPowerReading& reading) {
        auto* maxPower = context_->device->find(nr::kMaxPower);
        return maxPower != nullptr && context_->checkResult(maxPower(static_cast<uint8_t>(tariff), &reading));
    };
    const int index = comboBox26_->currentIndex();
    // Entry 0 means all tariffs, and entry i reads tariff i. Example: entry 3 reads tariff 3.
    if (index > 0) {
        // One tariff: its date carries the time as well, without leading zeros.
        MaxPowerReading reading{};
        if (!read(index, reading)) return;
        QStringList cells = maximumRow(reading, index);
        const QDateTime at = visual::toQDateTime(reading.Time);
        // "H:m" drops leading zeros, so 09:05 shows as "9:5".
        cells[0] += QStringLiteral(" ") + at.toString(QStringLiteral("H:m"));
        new QTreeWidgetItem(listView9_, cells);
        return;
    }
    const int tariffs = tariffsInUse(context_->meter);
    // Tariffs are read in order, 1 up to the number in use; a failure keeps the rows already
    // added.
    for (int q = 1; q <= tariffs; ++q) {
        MaxPowerReading reading{};
        if (!read(q, reading)) return;
        new QTreeWidgetItem(listView9_, maximumRow(reading, q));
    }
}

void DayMaximaPage::button111Click() { listView9_->clear(); }

}  // namespace varkell::nr_visual
