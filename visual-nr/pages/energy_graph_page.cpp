/*
 * Reads the meter's averaged-energy profile for one day or for a typed period and shows each
 * record as a bar on a date chart and as a row in a list; it also offers reports, an export and a
 * read of the saved intervals. prepare keeps a copy of the context, labels the texts for the
 * meter's interval code and sets the pickers from the meter clock. button57Click reads the clock
 * and the factory number, checks the period, then starts a ProfileRead over the planned pieces.
 * The read calls readPiece for each piece, showRecord for each record and readEnded when it ends,
 * and writes into the store's Profile and ProfileCount. While a read runs, Read and Clear are
 * disabled and the handlers test isReading.
 */
#include "visual-nr/pages/energy_graph_page.h"

#include <QDateTimeAxis>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include <array>
#include <cmath>

#include "interfaces/device_library.h"
#include "visual-common/controls/beside_or_below.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/typed_period.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/profile/profile_export.h"
#include "visual-common/profile/profile_list.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_menu.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace nr = device_api::nr;

constexpr uint8_t kDateAndTime = 3;  // _ReadDateTime kind

struct IntervalTexts {
    const char* groupCaption;
    const char* dayItem;
    int monthsBack;  // how far back the period starts
};
// Entry 0 is the 60-minute interval, 1 the 30-minute and 2 the 15-minute; a longer interval starts
// its default period further back (4, 2 and 1 months).
constexpr std::array<IntervalTexts, 3> kIntervals = {{
    {" Энергия усредненная на 60 минутном интервале ",
     "Энергия усреднённая на 60 минутном интервале за сутки", 4},
    {" Энергия усредненная на 30 минутном интервале ",
     "Энергия усреднённая на 30 минутном интервале за сутки", 2},
    {" Энергия усредненная на 15 минутном интервале ",
     "Энергия усреднённая на 15 минутном интервале за сутки", 1},
}};

// Returns the first horizontal axis only if it is a date-time axis, otherwise null.
// radioGroup13Click changes the label format only when it gets an axis.
QDateTimeAxis* bottomAxis(QChartView* chart) {
    const auto axes = chart->chart()->axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QDateTimeAxis*>(axes.front());
}

}  // namespace

EnergyGraphPage::EnergyGraphPage(QWidget* parent)
    : NrPage(kEnergyGraphPage, "EnergyGraphPage", parent),
      radioGroup13_(new visual::RadioGroup(QStringLiteral("RadioGroup13"), QString(),
                                           {QStringLiteral("Энергия усреднённая на 30 минутном интервале за сутки"),
                                            QStringLiteral("Энергия усреднённая на 30 минутном интервале за период")},
                                           this)),
      groupBox59_(makeGroupBox(this, "GroupBox59", QStringLiteral(" Энергия усредненная на 30 минутном интервале "))),
      groupBox60_(makeGroupBox(this, "GroupBox60", QString())),
      dateTimePicker8_(new visual::FullDateEdit(groupBox60_, "DateTimePicker8")),
      dateTimePicker3_(new visual::TimeEdit(groupBox59_, "DateTimePicker3", visual::TimeFields::HoursMinutes)),
      dateTimePicker4_(new visual::FullDateEdit(groupBox59_, "DateTimePicker4")),
      dateTimePicker5_(new visual::TimeEdit(groupBox59_, "DateTimePicker5", visual::TimeFields::HoursMinutes)),
      dateTimePicker6_(new visual::FullDateEdit(groupBox59_, "DateTimePicker6")),
      label61_(makeLabel(groupBox59_, "Label61", QString())),
      button57_(makeButton(this, "Button57", QStringLiteral("Считать"))),
      button58_(makeButton(this, "Button58", QStringLiteral("Отмена"))),
      button59_(makeButton(this, "Button59", QStringLiteral("Очистить"))),
      button69_(makeButton(this, "Button69", QStringLiteral("Дополнительно"))),
      chart1_(makeDateBarChart(this, "Chart1",
                               {{{QStringLiteral("Series1"), QColor(Qt::red)}},
                                QStringLiteral("Дата/время"),
                                QStringLiteral("dd.MM.yyyy"),
                                0,
                                QStringLiteral("Энергия, кВт*ч"),
                                QString(),
                                false})),
      listView3_(visual::makeProfileList(this, "ListView3")) {
    // Item 1 is the period view, so the page opens with the period box shown and the one-day box
    // hidden.
    radioGroup13_->setItemIndex(1);
    groupBox60_->hide();
    // The label spans the top row; the "с" row and the "по" row each hold a time picker and then a
    // date picker.
    auto* period = new QGridLayout(groupBox59_);
    period->addWidget(label61_, 0, 0, 1, 4);
    period->addWidget(new QLabel(QStringLiteral("с"), groupBox59_), 1, 0);
    period->addWidget(dateTimePicker3_, 1, 1);
    period->addWidget(dateTimePicker4_, 1, 2);
    period->addWidget(new QLabel(QStringLiteral("по"), groupBox59_), 2, 0);
    period->addWidget(dateTimePicker5_, 2, 1);
    period->addWidget(dateTimePicker6_, 2, 2);
    auto* day = new QVBoxLayout(groupBox60_);
    day->addWidget(dateTimePicker8_);
    // The buttons in one row, wrapping to the next where the page is narrow.
    auto* buttons = new visual::FlowLayout(nullptr);
    for (QPushButton* button : {button57_, button58_, button59_, button69_}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radioGroup13_);
    layout->addWidget(groupBox59_);
    layout->addWidget(groupBox60_);
    layout->addLayout(buttons);
    // The list beside the chart rather than under it where the page area is
    // wide: below the period and the buttons both get the page's height, and
    // the list shows many rows. A narrow area shows it under the chart.
    auto* shown = new visual::BesideOrBelow(this);
    shown->addWidget(chart1_, 1);
    shown->addList(listView3_);
    layout->addWidget(shown, 1);
    // Each report target from the menu runs printProfile; the last callback runs the export.
    visual::addReportButton(this, layout, listView3_,
                            {"PopupMenu4", "N6", "Export4", "MSWord4", "MSExcel4", "ASKP1"}, "BitBtn5",
                            [this](ReportTarget target) { printProfile(target); }, [this] { askp1Click(); });

    connect(button57_, &QPushButton::clicked, this, [this] { button57Click(); });
    connect(button58_, &QPushButton::clicked, this, [this] { button58Click(); });
    connect(button59_, &QPushButton::clicked, this, [this] { button59Click(); });
    connect(button69_, &QPushButton::clicked, this, [this] { button69Click(); });
    connect(radioGroup13_->buttons(), &QButtonGroup::idClicked, this, [this] { radioGroup13Click(); });
}

EnergyGraphPage::~EnergyGraphPage() = default;

void EnergyGraphPage::prepare(const PageContext& context) {
    // Each prepare replaces the kept context. Until the first prepare, the handlers that test
    // context_ do nothing.
    context_.emplace(context);
    const QDateTime clock = visual::toQDateTime(context.meterClock);
    dateTimePicker8_->setDate(clock.date());
    const uint8_t code = context.meter.Config.IntervalCode;
    if (code < kIntervals.size()) {
        const IntervalTexts& texts = kIntervals[code];
        groupBox59_->setTitle(QString::fromUtf8(texts.groupCaption));
        // The view chosen stays: only the texts of the two items change.
        const int view = radioGroup13_->itemIndex();
        radioGroup13_->setItems({QString::fromUtf8(texts.dayItem),
                                 groupBox59_->title().trimmed() + QStringLiteral(" за период")});
        radioGroup13_->setItemIndex(view);
    }
    // Example: code 1 (30 minutes) with a meter clock of 15.06 10:00 gives a default period from
    // 15.04 10:00 to 15.06 10:00.
    const int monthsBack = code < kIntervals.size() ? kIntervals[code].monthsBack : 2;
    const QDateTime start = clock.addMonths(-monthsBack);
    dateTimePicker3_->setTime(start.time());
    dateTimePicker4_->setDate(start.date());
    dateTimePicker5_->setTime(clock.time());
    dateTimePicker6_->setDate(clock.date());
    label61_->setText(QStringLiteral(" За период: "));

    // A running read keeps its bars, and so does a list that kept its rows:
    // the chart shows what the list holds.
    if (!isReading() && listView3_->topLevelItemCount() == 0) showZeroPoint(periodView() ? context.meterClock : 0.0);
}

// Returns the period as civil minutes, end excluded. The day view covers the picked date from
// 00:00 to the next midnight; the period view is built from the four pickers. Empty when the
// pickers give no period.
std::optional<std::pair<int64_t, int64_t>> EnergyGraphPage::takePeriod() const {
    if (!periodView()) {
        const std::optional<QDate> date = dateTimePicker8_->takeDate();
        if (!date) return std::nullopt;
        const int64_t day = civilMinutes(visual::fromQDate(*date));
        return std::pair{day, day + kMinutesPerDay};
    }
    return visual::takeTypedPeriod(*dateTimePicker4_, *dateTimePicker3_, *dateTimePicker6_, *dateTimePicker5_);
}

// With a negative time, clearShown draws no point, which button57Click uses to leave the chart
// empty before a read.
void EnergyGraphPage::clearShown(DateTime zeroPointAt) {
    shown_.discard();
    listView3_->clear();
    showZeroPoint(zeroPointAt);
}

void EnergyGraphPage::showZeroPoint(DateTime at) {
    // The bars are the points of Series1 as the user sees them: they go with it.
    chart1_->clearBars();
    QXYSeries* series1 = chartSeries(chart1_, 0);
    if (series1 == nullptr) return;
    series1->clear();
    if (at >= 0.0) series1->append(chartX(at), 0.0);
}

void EnergyGraphPage::button57Click() {
    // A read runs until its last piece has been shown, even after "Отмена":
    // a second read must never start inside it.
    if (!context_ || isReading()) return;
    // A typed period that names none is refused before the meter is asked anything.
    const std::optional<std::pair<int64_t, int64_t>> period = takePeriod();
    if (!period) return;
    const PageContext& context = *context_;
    clearShown(-1.0);
    // The count is reset so that this read's records fill the store's Profile from the start.
    context.store->ProfileCount = 0;
    context.progress(0);

    // Each failure up to the period checks returns before the buttons are disabled, so there is
    // nothing to restore.
    auto* readDateTime = context.device->find(device_api::kReadDateTime);
    if (readDateTime == nullptr) return;
    DateTime clock = 0.0;
    if (!context.checkResult(readDateTime(kDateAndTime, &clock))) return;
    context.setClock(clock);
    auto* readFactoryNumber = context.device->find(device_api::kReadFactoryNumber);
    if (readFactoryNumber == nullptr) return;
    std::array<char, kNumberTextSize> number{};
    if (!context.checkResult(readFactoryNumber(number.data()))) return;
    // The last byte is forced to '\0', so the text ends even when the library fills the whole
    // buffer.
    number.back() = '\0';
    context.setFactoryNumber(number.data());
    context.progress(9);

    const auto [start, end] = *period;
    // This check needs no meter data, but it comes after the clock and factory number reads, so a
    // reversed period still refreshes them.
    if (start >= end) {
        visual::showPlainMessage("Интервал времени задан неверно!");
        return;
    }
    const int interval = profileIntervalMinutes(context.meter.Config.IntervalCode);
    const int64_t intervals = profileIntervalCount(start, end, interval);
    if (intervals > static_cast<int64_t>(kProfileRecords)) {
        visual::showInputError("Период чтения длиннее 18001 интервала. Выберите более короткий период.");
        return;
    }
    // Progress share per record. Example: a 30-minute day of 48 intervals gives 100 / 49, about
    // 2.04 per record.
    const double step = 100.0 / static_cast<double>(intervals + 1);
    // The bar width is one interval in chart units: the x-distance between 0 and the interval
    // expressed as a fraction of a day.
    chart1_->setDateRoom(chartX(static_cast<double>(interval) / kMinutesPerDay) - chartX(0.0));
    // Read and Clear stay disabled until readEnded enables them again.
    setReadButtons(false);
    // The records go into the store's Profile, up to kProfileRecords, and their count goes into
    // ProfileCount.
    read_ = std::make_unique<ProfileRead>(
        planProfilePieces(start, end, interval), context.store->Profile, &context.store->ProfileCount,
        static_cast<int32_t>(kProfileRecords),
        ProfileReadSink{[this](DateTime from, int count, PeriodEnergy* records) {
                            return readPiece(from, count, records);
                        },
                        [this, step](const PeriodEnergy& record) { showRecord(record, step); },
                        [this](ProfileReadEnd how) { readEnded(how); }});
    read_->start();
}

// Returns false when there is no context, when the library has no period-energy function, or when
// the call's result fails the check.
bool EnergyGraphPage::readPiece(DateTime start, int count, PeriodEnergy* records) {
    if (!context_) return false;
    auto* getPeriodEnergy = context_->device->find(nr::kGetPeriodEnergy);
    if (getPeriodEnergy == nullptr) return false;
    return context_->checkResult(getPeriodEnergy(start, static_cast<uint8_t>(count), records));
}

void EnergyGraphPage::showRecord(const PeriodEnergy& record, double step) {
    // The day view stands each bar at the time of day its interval ends
    // (the interval that ends at midnight at 00:00, the left edge).
    const DateTime end = visual::fromQDateTime(visual::toQDateTime(record.End));
    // In the day view x is only the fraction of the day. Example: an end of 15.06 00:30 gives
    // 0.0208 (30 of 1440 minutes), and an end at midnight gives 0.
    const DateTime x = periodView() ? end : end - std::floor(end);
    auto* row = new QTreeWidgetItem(QStringList{visual::dateText(record.Start),
                                                profileTimeText(record.Start, record.End),
                                                visual::energyText(record.Energy),
                                                profileStatusText(record.Status)});
    // The row keeps the record's start time as its item data.
    row->setData(0, Qt::UserRole, record.Start);
    // The point and the row are queued together and shown by shown_, so the chart and the list
    // hold the same records.
    shown_.add(QPointF(chartX(x), record.Energy), row);
    context_->progressWithoutPump(step);
}

void EnergyGraphPage::readEnded(ProfileReadEnd end) {
    // Points and rows still pending are flushed even when the read failed or was stopped.
    shown_.flush();
    setReadButtons(true);
    if (!context_) return;
    if (end != ProfileReadEnd::Done) {
        // A read that failed or was stopped leaves no half-full bar.
        context_->progressWithoutPump(0);
        return;
    }
    // Only a read that finished adds the journal event.
    context_->journal->addEvent(visual::readLine(caption().toStdString()));
    context_->progressWithoutPump(100);
}

void EnergyGraphPage::setReadButtons(bool enabled) {
    button57_->setEnabled(enabled);
    button59_->setEnabled(enabled);
}

void EnergyGraphPage::button58Click() {
    // This only asks the read to cancel; the buttons come back when readEnded runs.
    if (read_) read_->cancel();
}

void EnergyGraphPage::stopRead() {
    if (read_) read_->stop();
}

void EnergyGraphPage::button59Click() {
    if (!context_ || isReading()) return;
    // Refused during a read. The zero point goes at the context clock, and the reset count leaves
    // the store with no profile records.
    clearShown(context_->clock());
    context_->store->ProfileCount = 0;
}

void EnergyGraphPage::radioGroup13Click() {
    const bool period = periodView();
    groupBox59_->setVisible(period);
    groupBox60_->setVisible(!period);
    if (QDateTimeAxis* axis = bottomAxis(chart1_)) {
        axis->setFormat(period ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("hh:mm"));
    }
    // During a read the view and axis format change, but the bars stay.
    if (isReading()) return;
    showZeroPoint(period && context_ ? context_->clock() : 0.0);
}

// Reads the meter's saved interval record and appends one row per saved value to the list, without
// clearing it and without chart points.
void EnergyGraphPage::button69Click() {
    if (!context_) return;
    auto* readSaved = context_->device->find(nr::kReadIntervalEnSaved);
    if (readSaved == nullptr) return;
    SavedIntervalRecord saved{};
    if (!context_->checkResult(readSaved(&saved))) return;
    const std::optional<int> length = repeatedHourMinutes(saved.Count);
    if (!length) {
        // The meter gave a count for which its values have no interval length.
        visual::showInputError("Ошибка чтения.");
        return;
    }
    const QDateTime clock = visual::toQDateTime(context_->meter.MeterClock);
    // The rows are dated on the last Sunday of October of the meter clock's year, or of 1899 when
    // the clock is not valid.
    const DateTime day = lastSundayOfOctober(clock.isValid() ? clock.date().year() : 1899);
    const int64_t twoOClock = civilMinutes(day) + 120;
    // Row k covers twoOClock + k*length to twoOClock + (k+1)*length. Example: with a length of 30,
    // row 1 runs from 02:30 to 03:00.
    for (int k = 0; k < saved.Count; ++k) {
        const SavedIntervalItem& item = saved.Items[k];
        new QTreeWidgetItem(listView3_, {visual::dateText(day),
                                         profileTimeText(fromCivilMinutes(twoOClock + k * *length),
                                                         fromCivilMinutes(twoOClock + (k + 1) * *length)),
                                         visual::energyText(item.Value), profileStatusText(item.Status)});
    }
}

// The day view reports the picked day through oneDayPeriod; the period view turns the picked
// minutes back into DateTime.
std::optional<std::pair<DateTime, DateTime>> EnergyGraphPage::reportPeriod() const {
    if (!periodView()) {
        const std::optional<QDate> day = dateTimePicker8_->takeDate();
        if (!day) return std::nullopt;
        return oneDayPeriod(visual::fromQDate(*day));
    }
    // To the minute, as the pickers show it and the read uses it.
    const std::optional<std::pair<int64_t, int64_t>> period = takePeriod();
    if (!period) return std::nullopt;
    return std::pair{visual::fromCivilMinutes(period->first), visual::fromCivilMinutes(period->second)};
}

void EnergyGraphPage::printProfile(ReportTarget target) {
    if (!context_ || context_->reports == nullptr) return;
    const std::optional<std::pair<DateTime, DateTime>> period = reportPeriod();
    if (!period) return;
    // The report is built from the list's rows together with the period, so it covers what the
    // list shows.
    context_->reports->runListReport(profileReport(*listView3_, period->first, period->second), target);
}

void EnergyGraphPage::askp1Click() {
    if (!context_ || context_->store == nullptr) return;
    // The export gets the computer's current time together with the meter and the store's profile.
    const DateTime now = visual::fromQDateTime(QDateTime::currentDateTime());
    // The read button is disabled while a profile read runs.
    visual::runProfileExport(profileExport(context_->meter, *context_->store, now), !button57_->isEnabled());
}

}  // namespace varkell::nr_visual
