/*
 * Implements two pages. PowerMaximaPage reads the monthly maxima of half-hour power through
 * ReadMaxPowerValue for months taken from lists of twelve month ends before the meter clock, then
 * lists each month and adds a bar for it to the chart. It reads one month, all months, or a
 * period. LimitsPage reads and writes the comparison tariff and the energy and power limits
 * through the device exports. It checks a typed limit against a range derived from the meter's
 * decimal places. A read does nothing while another operation's scope is open. The month-end
 * DateTime in a list item's data becomes both the row's date and the bar's x position.
 */
#include "visual-jx/pages/maxima_limit_pages.h"

#include <QDateTimeAxis>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPushButton>

#include <cmath>

#include "interfaces/device_library.h"
#include "visual-common/controls/list_rows.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/key_filter.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/controls/beside_or_below.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_menu.h"
#include "visual-common/values/typed_number.h"
#include "visual-jx/jx_reports.h"
#include "visual-jx/meter_device.h"
#include "visual-jx/pages/month_energy_page.h"

namespace varkell::jx_visual {

namespace {

// This is the number of month ends offered in each of the three lists.
constexpr int kMaximaMonths = 12;
// This is the mode byte sent to ReadMaxPowerValue. kAllMonths also makes readMonth add the row
// before asking the meter.
constexpr uint8_t kOneMonth = 0;
constexpr uint8_t kAllMonths = 1;
// The meter keeps a limit in six (energy) or four (power) decimal digits
// counted in units of its decimal point (at most three decimals).
constexpr double kEnergyLimitDigits = 999'999;
// With two decimal places, for example, the power limit is at most 9999 / 100 = 99.99 kW.
constexpr double kPowerLimitDigits = 9'999;
// These shape the edits: up to six whole digits for energy and four for power, each with at most
// three decimals.
constexpr int kEnergyWholeDigits = 6;
constexpr int kPowerWholeDigits = 4;
constexpr int kMostLimitDecimals = 3;

// "с 1 знаком", "с 3 знаками" after the decimal separator.
QString decimalsRule(const QString& limit, int places) {
    // With places 0 the text says the limit is a whole number; with 2 it says "не больше чем с 2
    // знаками после запятой".
    if (places == 0) return QStringLiteral("%1 задается целым числом").arg(limit);
    return QStringLiteral("%1 задается не больше чем с %2 %3 после запятой")
        .arg(limit)
        .arg(places)
        .arg(places == 1 ? QStringLiteral("знаком") : QStringLiteral("знаками"));
}

// prepare hides the axis, and readAll and readPeriod show it. readOne leaves it as it was.
void setBottomAxisVisible(QChartView* chart, bool visible) {
    for (QAbstractAxis* axis : chart->chart()->axes(Qt::Horizontal)) axis->setVisible(visible);
}

}  // namespace

PowerMaximaPage::PowerMaximaPage(VisualJx& plugin)
    : JxPage(PageId::PowerMaxima, "PowerMaximaPage", plugin),
      listView8_(visual::makeListView(this, "ListView8", {QStringLiteral("Дата"), QStringLiteral("Мощность, кВт")})),
      chart3_(visual::makeDateBarChart(this, "Chart3",
                                       {{{QStringLiteral("Т1"), visual::tariffColour(1)}},
                                        QStringLiteral("Дата/время"),
                                        QStringLiteral("MMM-yy"),
                                        -90,
                                        QStringLiteral("Мощность, кВт"),
                                        QStringLiteral("#,##0.##"),
                                        false})),
      comboBox12_(visual::makeDateList(this, "ComboBox12")),
      comboBox13_(visual::makeDateList(this, "ComboBox13")),
      comboBox14_(visual::makeDateList(this, "ComboBox14")) {
    QPushButton* one = visual::makeButton(this, "Button48", QStringLiteral("Считать"));
    QPushButton* all = visual::makeButton(this, "Button49", QStringLiteral("Считать всё"));
    QPushButton* period = visual::makeButton(this, "Button50", QStringLiteral("Считать"));
    QPushButton* clearButton = visual::makeButton(this, "Button51", QStringLiteral("Очистить"));
    QGroupBox* monthBox = visual::makeGroupBox(this, "GroupBox45", QStringLiteral("Максимумы получасовой мощности за  "),
                                               {comboBox12_, one, all});
    QGroupBox* periodBox = visual::makeGroupBox(
        this, "GroupBox46", QStringLiteral("Максимумы получасовой мощности за период "),
        {visual::makeCaption(this, QStringLiteral("С"), comboBox13_), comboBox13_,
         visual::makeCaption(this, QStringLiteral("По"), comboBox14_), comboBox14_, period});
    QMenu* menu = visual::makeReportMenu(this, listView8_, {"PopupMenu4", "N6", "Export4", "MSWord4", "MSExcel4"},
                                         [this](ReportTarget target) { runReport(target); });
    // The list beside the read boxes, or above them where the page area is
    // too narrow for both (the 640 x 480 window of the first start).
    // The report button beside "Очистить", where the page's other buttons
    // are: under the chart it would need scrolling in a maximised window.
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(clearButton);
    pageButtons->addWidget(visual::makeReportButton(this, "BitBtn2", menu));
    pageButtons->addStretch();
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(monthBox);
    boxes->addWidget(periodBox);
    boxes->addLayout(pageButtons);
    boxes->addStretch();
    // Under the boxes the list still shows rows.
    listView8_->setMinimumHeight(listView8_->sizeHint().height());
    auto* readings = new visual::BesideOrBelow(this);
    readings->addWidget(listView8_, 1);
    readings->addLayout(boxes);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(readings);
    layout->addWidget(chart3_, 1);
    // In ObjectBoundingMode, the coordinates 0 to 1 span the chart's background, so it runs from
    // white at the top to light blue at the bottom at any size.
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, Qt::white);
    background.setColorAt(1, QColor(214, 228, 245));
    chart3_->chart()->setBackgroundBrush(background);

    connect(one, &QPushButton::clicked, this, [this] { readOne(); });
    connect(all, &QPushButton::clicked, this, [this] { readAll(); });
    connect(period, &QPushButton::clicked, this, [this] { readPeriod(); });
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
}

void PowerMaximaPage::prepare() {
    for (QComboBox* list : {comboBox12_, comboBox13_, comboBox14_}) {
        list->clear();
        // All three lists get the same items. readMonth takes the date from comboBox12_ even
        // during a period read, so this must stay true.
        for (DateTime end : monthEnds(plugin().meterClock(), kMaximaMonths)) list->addItem(visual::dateText(end), end);
    }
    // "С" starts at the last item and "По" at the first, so the preset period covers all twelve
    // months.
    comboBox13_->setCurrentIndex(comboBox13_->count() - 1);
    comboBox14_->setCurrentIndex(0);
    comboBox12_->setCurrentIndex(0);
    setBottomAxisVisible(chart3_, false);
    chart3_->clearBars();
}

void PowerMaximaPage::clear() {
    listView8_->clear();
    chart3_->clearBars();
}

// "Считать всё" lists the month before asking (a failed month stays an
// empty row); the other reads list a month only once it has been read.
bool PowerMaximaPage::readMonth(int index, uint8_t mode, double step) {
    // With the export missing, the function returns false, which also stops the loops in readAll
    // and readPeriod.
    auto* read = deviceExport(device_api::kReadMaxPowerValue);
    if (read == nullptr) return false;
    auto* row = mode == kAllMonths ? new QTreeWidgetItem(listView8_) : nullptr;
    MaxPowerReading reading{};
    // The meter's month number is index + 1, so the first item asks for month 1. On failure in
    // all-months mode the empty row stays in the list.
    if (!succeeded(read(static_cast<uint8_t>(index + 1), mode, &reading))) return false;
    if (row == nullptr) row = new QTreeWidgetItem(listView8_);
    const DateTime date = comboBox12_->itemData(index).toDouble();
    row->setText(0, comboBox12_->itemText(index));
    row->setData(0, Qt::UserRole, date);
    row->setText(1, visual::powerText(reading.Power));
    // Every bar goes into series 0, at the month end's chart x.
    chart3_->appendBar(0, QPointF(visual::chartX(date), reading.Power));
    progress(step);
    return true;
}

void PowerMaximaPage::readOne() {
    // A request without a chosen month is refused.
    if (visual::OperationScope::isRunning() || comboBox12_->currentIndex() < 0) return;
    visual::OperationScope running;
    clear();
    progress(0);
    // On a failed read the method returns without readDone, so there is no journal line and
    // progress does not reach 100.
    if (!readMonth(comboBox12_->currentIndex(), kOneMonth, 0.0)) return;
    readDone();
}

void PowerMaximaPage::readAll() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    clear();
    setBottomAxisVisible(chart3_, true);
    const int entries = comboBox12_->count();
    // With 12 months the step is 100 / 13, about 7.69.
    const double step = 100.0 / (entries + 1);
    for (int index = 0; index < entries; ++index) {
        // The first failure stops the loop. Months already read stay listed.
        if (!readMonth(index, kAllMonths, step)) return;
    }
    readDone();
}

// "С" is the older month (the larger index); a reversed period reads nothing.
void PowerMaximaPage::readPeriod() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    clear();
    setBottomAxisVisible(chart3_, true);
    const int from = comboBox13_->currentIndex();
    const int to = comboBox14_->currentIndex();
    // From index 11 to index 0 reads 12 months with a step of 100 / 12, about 8.33, starting from
    // index 0.
    if (from >= 0 && to >= 0 && from >= to) {
        const double step = 100.0 / (from - to + 1);
        for (int index = to; index <= from; ++index) {
            if (!readMonth(index, kOneMonth, step)) return;
        }
    }
    // readDone also runs when a reversed period read nothing, so a journal line is still added.
    readDone();
}

// The period of the report runs from the earliest month listed to the latest.
void PowerMaximaPage::runReport(ReportTarget target) {
    const auto span = visual::rowDateSpan(*listView8_);
    // With no dated rows there is no span, and no report is made.
    if (!span) return;
    ListReport report;
    report.kind = ReportKind::PowerMaxima;
    report.list = listView8_;
    // The title is fixed, whatever months were read.
    report.title = "Максимумы получасовых мощностей за 13 месяцев назад";
    report.columns = 2;
    report.periodFrom = span->first;
    report.periodTo = span->second;
    runListReport(plugin(), report, target);
}

LimitsPage::LimitsPage(VisualJx& plugin)
    : JxPage(PageId::Limits, "LimitsPage", plugin),
      comboBox16_(visual::makeDateList(this, "ComboBox16")),
      edit3_(new QLineEdit(this)),
      edit4_(new QLineEdit(this)) {
    edit3_->setObjectName(QStringLiteral("Edit3"));
    edit4_->setObjectName(QStringLiteral("Edit4"));
    platform::shapeField(edit3_, platform::FieldShape::decimalNumber(kEnergyWholeDigits, kMostLimitDecimals));
    platform::shapeField(edit4_, platform::FieldShape::decimalNumber(kPowerWholeDigits, kMostLimitDecimals));
    // The tariff is chosen from the list by mouse only.
    comboBox16_->installEventFilter(new visual::KeyRefusal(comboBox16_));
    QGroupBox* box = visual::makeGroupBox(this, "GroupBox47", QStringLiteral(" Управление лимитами "));
    auto* grid = new QGridLayout(box);
    // Each row gives a caption, the value widget and the object names of its read and write
    // buttons.
    const struct {
        const char* caption;
        QWidget* value;
        const char* read;
        const char* write;
    } rows[] = {
        {"Тариф сравнения", comboBox16_, "Button55", "WriteButton19"},
        {"Лимит энергии, кВт*ч", edit3_, "Button57", "WriteButton16"},
        {"Лимит мощности, кВт", edit4_, "Button59", "WriteButton17"},
    };
    int line = 0;
    // buttons holds pairs per row: the read button at 2 × line and the write button at 2 × line +
    // 1. The connections below depend on the row order tariff, energy, power.
    std::array<QPushButton*, 6> buttons{};
    for (const auto& row : rows) {
        // A caption wraps where the page area is too narrow for the row.
        grid->addWidget(new visual::WrappingLabel(QString::fromUtf8(row.caption), box), line, 0);
        grid->addWidget(row.value, line, 1);
        buttons[line * 2] = visual::makeButton(box, row.read, QStringLiteral("Считать"));
        buttons[line * 2 + 1] = visual::makeButton(box, row.write, QStringLiteral("Установить"));
        grid->addWidget(buttons[line * 2], line, 2);
        grid->addWidget(buttons[line * 2 + 1], line, 3);
        ++line;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addStretch();
    connect(buttons[0], &QPushButton::clicked, this, [this] { readTariff(); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { writeTariff(); });
    connect(buttons[2], &QPushButton::clicked, this, [this] { readLimit(true); });
    connect(buttons[3], &QPushButton::clicked, this, [this] { writeLimit(true); });
    connect(buttons[4], &QPushButton::clicked, this, [this] { readLimit(false); });
    connect(buttons[5], &QPushButton::clicked, this, [this] { writeLimit(false); });
}

void LimitsPage::prepare() {
    comboBox16_->clear();
    // A TariffCode of 3 gives four items, "Тариф 1" to "Тариф 4". The index -1 shows nothing
    // chosen until a read.
    for (int n = 1; n <= plugin().meter().Config.TariffCode + 1; ++n) comboBox16_->addItem(QStringLiteral("Тариф %1").arg(n));
    comboBox16_->setCurrentIndex(-1);
}

void LimitsPage::readTariff() {
    progress(0);
    auto* limitTariff = deviceExport(device_api::kReadWriteLimTarif);
    if (limitTariff == nullptr) return;
    uint8_t tariff = 0;
    // Selector 0 reads the tariff, and selector 1 writes it.
    if (!succeeded(limitTariff(0, &tariff))) return;
    // The byte is a zero-based index. A byte beyond the list, such as 4 with four items, leaves
    // nothing chosen.
    comboBox16_->setCurrentIndex(tariff < comboBox16_->count() ? tariff : -1);
    progress(100);
}

void LimitsPage::writeTariff() {
    progress(0);
    const int index = comboBox16_->currentIndex();
    // Nothing chosen is no tariff: the meter would take the byte 255 as its
    // fourth tariff.
    if (index < 0) {
        visual::showInputError("Тариф сравнения не выбран. Выберите его из списка или считайте из счетчика.");
        return;
    }
    auto* limitTariff = deviceExport(device_api::kReadWriteLimTarif);
    if (limitTariff == nullptr) return;
    uint8_t tariff = static_cast<uint8_t>(index);
    // A successful write only sets progress to 100: it adds no journal line and shows no
    // confirmation.
    if (succeeded(limitTariff(1, &tariff))) progress(100);
}

void LimitsPage::readLimit(bool energy) {
    progress(0);
    LimitReading reading{};
    uint8_t result = 0;
    if (energy) {
        auto* read = deviceExport(device_api::jx6::kReadLimEn);
        if (read == nullptr) return;
        // The energy export takes a leading argument 1, and the power export takes none.
        result = read(1, &reading);
    } else {
        auto* read = deviceExport(device_api::jx6::kReadLimPwr);
        if (read == nullptr) return;
        result = read(&reading);
    }
    if (!succeeded(result)) return;
    (energy ? edit3_ : edit4_)->setText(energy ? visual::energyText(reading.Value) : visual::powerText(reading.Value));
    progress(100);
}

void LimitsPage::writeLimit(bool energy) {
    progress(0);
    const QString text = (energy ? edit3_ : edit4_)->text();
    const QString limit = energy ? QStringLiteral("Лимит энергии") : QStringLiteral("Лимит мощности");
    // A larger value, a text that is no number or an empty edit is refused
    // with the range; a value with more decimals than the meter keeps (it
    // would cut them) with the decimals it takes.
    const int places = decimalPlacesOf(plugin().meter().Config.DecimalCode);
    // With two places the energy maximum is 999999 / 100 = 9999.99. With zero places it is 999999.
    const double maximum = (energy ? kEnergyLimitDigits : kPowerLimitDigits) / std::pow(10.0, places);
    // This first check covers the range only, with no limit on decimals.
    if (!visual::typedDecimal(text, 0.0, maximum)) {
        const QString message =
            QStringLiteral("%1 должен быть задан в интервале от 0 до %2").arg(limit, visual::numberText(maximum));
        visual::showInputError(message.toStdString());
        return;
    }
    // With one place, "12.3" passes both checks. "12.34" passes the first but fails here, and the
    // message asks for at most one decimal.
    const std::optional<double> value = visual::typedDecimal(text, 0.0, maximum, places);
    if (!value) {
        visual::showInputError(decimalsRule(limit, places).toStdString());
        return;
    }
    uint8_t result = 0;
    if (energy) {
        auto* write = deviceExport(device_api::jx6::kWriteLimEn);
        if (write == nullptr) return;
        result = write(1, &*value);
    } else {
        auto* write = deviceExport(device_api::jx6::kWriteLimPwr);
        if (write == nullptr) return;
        result = write(&*value);
    }
    // writeDone here sets progress to 100 and shows "Запись произведена успешно!" without a
    // correction line. After a failure, progress stays at 0.
    if (succeeded(result)) writeDone(kWritten, false);
}

}  // namespace varkell::jx_visual
