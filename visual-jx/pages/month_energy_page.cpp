/*
 * Lists the meter's energy registers at month ends. prepare() rebuilds the columns from the tariff
 * code and fills the three month lists with the same month ends, newest first; it must run before
 * any read. Each read button rebuilds the columns, then readRow appends one row per month. For
 * each tariff of rowTariffs() it reads the value with the month's list position plus one and
 * passes it to a progress callback. Period reads take comboBox4_'s entries by index, which works
 * because all three lists are filled alike. The rows, newest first, feed the list report of the
 * popup menu.
 */
#include "visual-jx/pages/month_energy_page.h"

#include <QDate>
#include <QGridLayout>
#include <QPushButton>

#include <cstdlib>

#include "interfaces/device_library.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_menu.h"
#include "visual-jx/jx_reports.h"

namespace varkell::jx_visual {

// Steps back from the first of the clock's month: the day before it is the previous month's end,
// then the first moves back one month. A clock in March with count 2 gives the last day of
// February, then 31 January. A count of 0 or less gives an empty list.
std::vector<DateTime> monthEnds(DateTime meterClock, int count) {
    const QDate clock = visual::toQDateTime(meterClock).date();
    QDate firstOfMonth(clock.year(), clock.month(), 1);
    std::vector<DateTime> ends;
    for (int n = 0; n < count; ++n) {
        ends.push_back(visual::fromQDate(firstOfMonth.addDays(-1)));
        // Moving the first of a month by one month always lands on a first, so no day clamping
        // builds up over the steps.
        firstOfMonth = firstOfMonth.addMonths(-1);
    }
    return ends;
}

MonthEnergyPage::MonthEnergyPage(VisualJx& plugin)
    : JxPage(PageId::MonthEnergy, "MonthEnergyPage", plugin),
      listView2_(visual::makeListView(this, "ListView2", {})),
      comboBox4_(visual::makeDateList(this, "ComboBox4")),
      comboBox3_(visual::makeDateList(this, "ComboBox3")),
      comboBox5_(visual::makeDateList(this, "ComboBox5")) {
    QPushButton* one = visual::makeButton(this, "Button20", QStringLiteral("Считать"));
    QPushButton* all = visual::makeButton(this, "Button21", QStringLiteral("Считать всё"));
    QPushButton* period = visual::makeButton(this, "Button18", QStringLiteral("Считать"));
    QPushButton* clear = visual::makeButton(this, "Button19", QStringLiteral("Очистить"));
    QGroupBox* monthBox = visual::makeGroupBox(this, "GroupBox15", QStringLiteral(" Значения энергии на конец месяца "),
                                               {comboBox4_, one, all});
    QGroupBox* periodBox = visual::makeGroupBox(this, "GroupBox16", QStringLiteral(" За период "),
                                                {visual::makeCaption(this, QStringLiteral("С"), comboBox3_), comboBox3_,
                                                 visual::makeCaption(this, QStringLiteral("По"), comboBox5_),
                                                 comboBox5_, period});
    auto* layout = new QGridLayout(this);
    layout->addWidget(listView2_, 0, 0, 3, 1);
    layout->addWidget(monthBox, 0, 1);
    layout->addWidget(periodBox, 1, 1);
    layout->addWidget(clear, 2, 1, Qt::AlignTop);
    const bool jx6 = plugin.generation().isJx6();
    QMenu* menu = visual::makeReportMenu(
        this, listView2_, {"PopupMenu1", "N1", "Export1", jx6 ? "MSWord1" : "Word1", jx6 ? "MSExcel1" : "Excel1"},
        [this](ReportTarget target) { runReport(target); });
    layout->addWidget(visual::makeReportButton(this, "BitBtn1", menu), 3, 0, Qt::AlignLeft);
    layout->setColumnStretch(0, 1);

    connect(one, &QPushButton::clicked, this, [this] { readOne(); });
    connect(all, &QPushButton::clicked, this, [this] { readAll(); });
    connect(period, &QPushButton::clicked, this, [this] { readPeriod(); });
    // Clearing only rebuilds the columns, which resets the list through resetListView.
    connect(clear, &QPushButton::clicked, this, [this] { buildColumns(); });
    // On JX6 only a change of "По" pulls the period back into order. Other generations also react
    // to "С", so there a "С" made newer than "По" pulls "По" along.
    connect(comboBox5_, &QComboBox::currentIndexChanged, this, [this] { keepPeriodInOrder(); });
    if (!plugin.generation().isJx6()) {
        connect(comboBox3_, &QComboBox::currentIndexChanged, this, [this] { keepPeriodInOrder(); });
    }
}

std::vector<uint8_t> MonthEnergyPage::rowTariffs() const {
    const int code = plugin().meter().Config.TariffCode;
    std::vector<uint8_t> tariffs;
    // The tariff numbers follow the column order of buildColumns: code 2 gives 1, 2, 3 and then 0
    // for the sum; code 0 gives 1 alone, with no sum.
    for (int n = 1; n <= code + 1; ++n) tariffs.push_back(static_cast<uint8_t>(n));
    if (code > 0) tariffs.push_back(0);
    return tariffs;
}

void MonthEnergyPage::buildColumns() {
    QStringList columns = {QStringLiteral("Дата")};
    const int code = plugin().meter().Config.TariffCode;
    // Code 2 gives Дата, Т1, Т2, Т3 and Сумма, five columns, in the order readRow fills them.
    for (int n = 1; n <= code + 1; ++n) columns << QStringLiteral("Т%1, кВт*ч").arg(n);
    if (code > 0) columns << QStringLiteral("Сумма, кВт*ч");
    visual::resetListView(listView2_, columns);
    for (int column = 0; column < columns.size(); ++column) {
        listView2_->setColumnWidth(column, column + 1 == columns.size() && code > 0 ? 100 : 80);
    }
}

void MonthEnergyPage::prepare() {
    buildColumns();
    const bool jx6 = plugin().generation().isJx6();
    // The list position plus one is the month number sent to the meter, so these lists hold months
    // 1 to 13 or 1 to 12.
    const int count = jx6 || plugin().meter().VersionCode >= 2 ? 13 : 12;
    // Blocked so that filling the lists does not run keepPeriodInOrder on half-built lists;
    // comboBox4_ has no such handler.
    const QSignalBlocker quiet3(comboBox3_);
    const QSignalBlocker quiet5(comboBox5_);
    for (QComboBox* list : {comboBox4_, comboBox3_, comboBox5_}) {
        list->clear();
        for (DateTime end : monthEnds(plugin().meterClock(), count)) list->addItem(visual::dateText(end), end);
    }
    comboBox3_->setCurrentIndex(comboBox3_->count() - 1);
    comboBox5_->setCurrentIndex(0);
    comboBox4_->setCurrentIndex(0);
}

MonthEnergyPage::RowRead MonthEnergyPage::readRow(int index, const std::function<void(uint8_t)>& afterValue) {
    // The row is appended before any read, so a failed read leaves a partly filled row in the
    // list.
    auto* item = new QTreeWidgetItem(listView2_);
    item->setText(0, comboBox4_->itemText(index));
    item->setData(0, Qt::UserRole, comboBox4_->itemData(index));
    int column = 1;
    for (uint8_t tariff : rowTariffs()) {
        // The export is looked up for each value; a missing one ends the row like a failed read.
        auto* read = deviceExport(device_api::kReadTarifValue);
        if (read == nullptr) return RowRead::Ended;
        double value = 0.0;
        // Entry 0, the newest month end, is month 1 to the meter. The sum, tariff 0, is read last,
        // so SumFailed means every tariff column was filled.
        if (!succeeded(read(tariff, static_cast<uint8_t>(index + 1), &value))) {
            return tariff == 0 ? RowRead::SumFailed : RowRead::Ended;
        }
        item->setText(column++, visual::energyText(value));
        afterValue(tariff);
    }
    return RowRead::Complete;
}

// The progress rises once, after the first tariff; a sum that could not be
// read still ends with the journal line.
void MonthEnergyPage::readOne() {
    if (visual::OperationScope::isRunning() || comboBox4_->currentIndex() < 0) return;
    visual::OperationScope running;
    buildColumns();
    progress(0);
    // With code 3 the rise is 25; it is passed once, after tariff 1.
    const double rise = 100.0 / (plugin().meter().Config.TariffCode + 1);
    const RowRead read = readRow(comboBox4_->currentIndex(), [this, rise](uint8_t tariff) {
        if (tariff == 1) progress(rise);
    });
    // A failed tariff or a missing export ends here without the journal line; Complete and
    // SumFailed both go on to it.
    if (read == RowRead::Ended) return;
    plugin().journalRead();
    if (!plugin().generation().isJx6()) progress(100);
}

void MonthEnergyPage::readAll() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    buildColumns();
    const int entries = comboBox4_->count();
    // One step per value: 13 entries with code 2 read four values each, so each step is 100/52. No
    // entries gives a zero step.
    const double step = entries > 0 ? 100.0 / (entries * static_cast<double>(rowTariffs().size())) : 0.0;
    for (int index = 0; index < entries; ++index) {
        // A SumFailed row stops the loop too. readAll never writes the journal line, and progress
        // 100 comes only after every row completed.
        if (readRow(index, [this, step](uint8_t) { progress(step); }) != RowRead::Complete) return;
    }
    progress(100);
}

// "С" is the older month, so its index is the larger; a reversed period
// reads nothing. A step follows every value (VisualJX6 adds one more after
// T3); only VisualJX6 ends with progress 100.
void MonthEnergyPage::readPeriod() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    buildColumns();
    const int from = comboBox3_->currentIndex();
    const int to = comboBox5_->currentIndex();
    const bool jx6 = plugin().generation().isJx6();
    if (from >= 0 && to >= 0 && from >= to) {
        // The divisor is the number of months times code plus 3: three months with code 1 give a
        // step of 100/12.
        const double step = 100.0 / ((from - to + 1) * static_cast<double>(plugin().meter().Config.TariffCode + 3));
        const auto afterValue = [this, step, jx6](uint8_t tariff) {
            progress(step);
            if (jx6 && tariff == 3) progress(step);
        };
        // Reads from the newest month (smaller index) to the oldest, so the list runs newest
        // first, as runReport expects.
        for (int index = to; index <= from; ++index) {
            if (readRow(index, afterValue) != RowRead::Complete) return;
        }
    }
    // The journal line is written even when the period was reversed and nothing was read.
    if (jx6) progress(100);
    plugin().journalRead();
}

// The report's period runs from the date of the last row to that of the first.
void MonthEnergyPage::runReport(ReportTarget target) {
    const int rows = listView2_->topLevelItemCount();
    if (rows == 0) return;
    const int code = plugin().meter().Config.TariffCode;
    ListReport report;
    report.kind = ReportKind::MonthEnergy;
    report.list = listView2_;
    report.title = plugin().generation().isJx6() ? "Показания энергии по месяцам" : "Показание энергии по месяцам";
    // Matches buildColumns: code 0 has Дата and Т1, and code 2 has five columns.
    report.columns = code == 0 ? 2 : code + 3;
    // The first column's user data is the month end taken from comboBox4_'s item data; an empty
    // list already returned above.
    report.periodFrom = listView2_->topLevelItem(rows - 1)->data(0, Qt::UserRole).toDouble();
    report.periodTo = listView2_->topLevelItem(0)->data(0, Qt::UserRole).toDouble();
    runListReport(plugin(), report, target);
}

void MonthEnergyPage::keepPeriodInOrder() {
    // Indices grow with age, so a larger "По" index means "По" is older than "С". It is then moved
    // to "С", with its signals blocked so the handler does not run again.
    if (comboBox5_->currentIndex() > comboBox3_->currentIndex()) {
        const QSignalBlocker quiet(comboBox5_);
        comboBox5_->setCurrentIndex(comboBox3_->currentIndex());
    }
}

}  // namespace varkell::jx_visual
