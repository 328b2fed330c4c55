#include "visual-jx/pages/energy_graph_page.h"

#include <QDate>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QXYSeries>

#include <array>
#include <cstring>

#include "interfaces/device_library.h"
#include "platform/date_time.h"
#include "visual-common/values/clock_math.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/controls/beside_or_below.h"
#include "visual-common/controls/typed_period.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/profile/profile_list.h"
#include "visual-common/profile/profile_plan.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_menu.h"
#include "visual-jx/jx_reports.h"

namespace varkell::jx_visual {

namespace {

constexpr int kIntervalMinutes = 30;
constexpr uint8_t kDateAndTime = 3;
constexpr int kSavedRecords = 8;

bool charted(uint8_t status) { return status == 0 || status == 3 || status == 4; }

constexpr int64_t kMinutesPerDay = 24 * 60;
const QString kDayLabels = QStringLiteral("dd.MM.yyyy");
const QString kHourLabels = QStringLiteral("hh:mm");

int64_t dayOf(int64_t civilMinute) {
    return civilMinute >= 0 ? civilMinute / kMinutesPerDay : -((-civilMinute + kMinutesPerDay - 1) / kMinutesPerDay);
}

// A period within one day is labelled by the hour, as a day's profile is
// read; a longer one by the day.
void labelDatesFor(visual::DateBarChartView* chart, int64_t from, int64_t to) {
    auto* axis = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    if (axis == nullptr) return;
    const QString format = to > from && dayOf(from) == dayOf(to - 1) ? kHourLabels : kDayLabels;
    if (axis->format() != format) axis->setFormat(format);
}

}  // namespace

bool keepsRepeatedHour(const Generation& generation, uint8_t versionCode, DateTime meterClock) {
    if (!generation.isJx6() || versionCode != kJx6Version || !platform::isSplittable(meterClock)) return false;
    const platform::CalendarTime day = platform::splitDateTime(meterClock);
    return visual::dateOnly(meterClock) == visual::lastSundayOfOctober(day.year);
}

EnergyGraphPage::EnergyGraphPage(VisualJx& plugin)
    : JxPage(PageId::EnergyGraph, "EnergyGraphPage", plugin),
      dateTimePicker3_(new visual::TimeEdit(this, "DateTimePicker3", visual::TimeFields::HoursMinutes)),
      dateTimePicker4_(new visual::FullDateEdit(this, "DateTimePicker4")),
      dateTimePicker5_(new visual::TimeEdit(this, "DateTimePicker5", visual::TimeFields::HoursMinutes)),
      dateTimePicker6_(new visual::FullDateEdit(this, "DateTimePicker6")),
      label45_(new visual::WrappingLabel(QString(), this)),
      button23_(visual::makeButton(this, "Button23", QStringLiteral("Считать"))),
      chart1_(visual::makeDateBarChart(this, "Chart1",
                                       {{{QString(), Qt::red}},
                                        QStringLiteral("Время, ч"),
                                        kDayLabels,
                                        0,
                                        QStringLiteral("Энергия, кВт*ч"),
                                        QString(),
                                        false})),
      listView3_(visual::makeProfileList(this, "ListView3")) {
    label45_->setObjectName(QStringLiteral("Label45"));
    // A bar stands at the end of its half-hour and is drawn over it, so the
    // half-hour that ends at midnight shows whole at the end of a day.
    chart1_->setDateRoom(visual::chartX(static_cast<double>(kIntervalMinutes) / kMinutesPerDay) - visual::chartX(0.0));
    chart1_->setBarsEndTheirIntervals(true);
    // The list spans the page, so a wide page shows its columns whole; on a
    // narrow one (the 640 x 480 window of the first start) they scroll
    // inside the list instead of the page scrolling sideways.
    listView3_->setMinimumWidth(0);
    QPushButton* cancel = visual::makeButton(this, "Button24", QStringLiteral("Отмена"));
    QPushButton* clear = visual::makeButton(this, "Button25", QStringLiteral("Очистить"));
    QPushButton* saved = visual::makeButton(this, "Button26", QStringLiteral("Дополнительно"));
    QGroupBox* period =
        visual::makeGroupBox(this, "GroupBox17", QStringLiteral(" Энергия усредненная на 30 минутном интервале "));
    // The period beside its buttons, and the period box beside the page's
    // buttons; each pair one under the other where the page area is too
    // narrow for it (the 640 x 480 window of the first start).
    auto* pickers = new QGridLayout;
    pickers->addWidget(new QLabel(QStringLiteral("С"), period), 0, 0);
    pickers->addWidget(dateTimePicker4_, 0, 1);
    pickers->addWidget(dateTimePicker3_, 0, 2);
    pickers->addWidget(new QLabel(QStringLiteral("По"), period), 1, 0);
    pickers->addWidget(dateTimePicker6_, 1, 1);
    pickers->addWidget(dateTimePicker5_, 1, 2);
    auto* dates = new QVBoxLayout;
    dates->addLayout(pickers);
    dates->addWidget(label45_);
    auto* readButtons = new QVBoxLayout;
    readButtons->addWidget(button23_);
    readButtons->addWidget(cancel);
    readButtons->addStretch();
    auto* periodParts = new visual::BesideOrBelow(period);
    periodParts->addLayout(dates, 1);
    periodParts->addLayout(readButtons);
    (new QVBoxLayout(period))->addWidget(periodParts);
    const bool jx6 = plugin.generation().isJx6();
    QMenu* menu = visual::makeReportMenu(
        this, listView3_,
        {"PopupMenu2", "N2", "Export2", jx6 ? "MSWord2" : "MSWord1", jx6 ? "MSExcel2" : "MSExcel1", "ASKP1"},
        [this](ReportTarget target) { runReport(target); },
        [this] { exportProfile(this->plugin(), isReading()); });
    // The report button with the page's other buttons, above the chart and
    // the list: under them it would need scrolling in a maximised window.
    auto* pageButtons = new QHBoxLayout;
    pageButtons->addWidget(clear, 0, Qt::AlignTop);
    pageButtons->addWidget(saved, 0, Qt::AlignTop);
    pageButtons->addWidget(visual::makeReportButton(this, "BitBtn4", menu), 0, Qt::AlignTop);
    pageButtons->addStretch();
    auto* top = new visual::BesideOrBelow(this);
    top->addWidget(period);
    top->addLayout(pageButtons, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(chart1_, 1);
    layout->addWidget(listView3_, 1);

    connect(button23_, &QPushButton::clicked, this, [this] { startRead(); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (read_) read_->cancel();
    });
    connect(clear, &QPushButton::clicked, this, [this] { clearProfile(); });
    connect(saved, &QPushButton::clicked, this, [this] { readSaved(); });
}

EnergyGraphPage::~EnergyGraphPage() = default;

void EnergyGraphPage::release() {
    if (read_) read_->stop();
}

void EnergyGraphPage::prepare() {
    const uint8_t version = plugin().meter().VersionCode;
    const bool jx6 = plugin().generation().isJx6();
    if (!jx6 && version >= 2) return;
    const QDateTime clock = visual::toQDateTime(plugin().meterClock());
    const QDateTime start = clock.addMonths(!jx6 && version == 0 ? -1 : -2);
    dateTimePicker3_->setTime(start.time());
    dateTimePicker4_->setDate(start.date());
    dateTimePicker5_->setTime(clock.time());
    dateTimePicker6_->setDate(clock.date());
    showPeriod(visual::fromQDateTime(start), plugin().meterClock());
    if (isReading()) return;
    labelDatesFor(chart1_, visual::civilMinutes(start.date(), start.time()),
                  visual::civilMinutes(clock.date(), clock.time()));
    clearShown();
}

void EnergyGraphPage::showPeriod(DateTime from, DateTime to) {
    label45_->setText(QStringLiteral(" За период: (") + visual::clockText(from) + QStringLiteral(")-(") +
                      visual::clockText(to) + QStringLiteral(")"));
}

void EnergyGraphPage::clearShown() {
    shown_.discard();
    listView3_->clear();
    chart1_->clearBars();
    if (QXYSeries* series = visual::chartSeries(chart1_, 0)) {
        series->clear();
        series->append(visual::chartX(plugin().meterClock()), 0.0);
    }
}

void EnergyGraphPage::startRead() {
    if (isReading()) return;
    // A typed period that names none is refused before the meter is asked anything.
    const std::optional<std::pair<int64_t, int64_t>> period =
        visual::takeTypedPeriod(*dateTimePicker4_, *dateTimePicker3_, *dateTimePicker6_, *dateTimePicker5_);
    if (!period) return;
    clearShown();
    progress(0);
    auto* readDateTime = deviceExport(device_api::kReadDateTime);
    if (readDateTime == nullptr) return;
    DateTime clock = 0.0;
    if (succeeded(readDateTime(kDateAndTime, &clock))) plugin().followMeterClock(clock);
    // The meter keeps the energies of the repeated October hour when asked
    // on the day the clock goes back; the read goes on either way.
    if (keepsRepeatedHour(plugin().generation(), plugin().meter().VersionCode, plugin().meterClock())) {
        if (auto* keep = deviceExport(device_api::jx6::kDublicate)) succeeded(keep());
    }
    if (auto* readNumber = deviceExport(device_api::kReadFactoryNumber)) {
        std::array<char, kNumberTextSize> number{};
        if (succeeded(readNumber(number.data()))) {
            number.back() = '\0';
            std::memcpy(plugin().store().FactoryNumber, number.data(), number.size());
        } else if (plugin().generation().isJx6()) {
            return;
        }
    }
    const auto [from, to] = *period;
    progress(9);
    if (from >= to) {
        visual::showPlainMessage("Интервал времени задан неверно!");
        return;
    }
    // The label names the period the chart and the list show from now on.
    showPeriod(visual::fromCivilMinutes(from), visual::fromCivilMinutes(to));
    button23_->setEnabled(false);
    if (QXYSeries* series = visual::chartSeries(chart1_, 0)) series->clear();
    labelDatesFor(chart1_, from, to);
    const int64_t intervals = visual::profileIntervalCount(from, to, kIntervalMinutes);
    const double step = 100.0 / static_cast<double>(intervals + 1);
    TMeterDevice& store = plugin().store();
    read_ = std::make_unique<visual::ProfileRead>(
        visual::planProfilePieces(from, to, kIntervalMinutes, visual::kJxPieceRecords), store.Profile,
        &store.ProfileCount, static_cast<int32_t>(kProfileRecords),
        visual::ProfileReadSink{
            [this](DateTime start, int count, PeriodEnergy* records) { return readPiece(start, count, records); },
            [this, step](const PeriodEnergy& record) { showRecord(record, step); },
            [this](visual::ProfileReadEnd end) { readEnded(end); }});
    read_->start();
}

bool EnergyGraphPage::readPiece(DateTime start, int count, PeriodEnergy* records) {
    auto* getPeriodEnergy = deviceExport(device_api::jx6::kGetPeriodEnergy);
    if (getPeriodEnergy == nullptr) return false;
    return succeeded(static_cast<uint8_t>(getPeriodEnergy(start, static_cast<uint8_t>(count), records) & 0xFF));
}

// The read returns to the event loop after every piece, where "Отмена" and
// the other controls are taken; a record lets no events in, since any it let
// in would be thrown away as input arriving during an operation.
void EnergyGraphPage::showRecord(const PeriodEnergy& record, double step) {
    std::optional<QPointF> bar;
    if (charted(record.Status)) bar = QPointF(visual::chartX(record.End), record.Energy);
    shown_.add(bar, new QTreeWidgetItem(QStringList{visual::dateText(record.Start),
                                                    visual::profileTimeText(record.Start, record.End),
                                                    visual::energyText(record.Energy),
                                                    visual::profileStatusText(record.Status)}));
    progressWithoutPump(step);
}

void EnergyGraphPage::readEnded(visual::ProfileReadEnd end) {
    shown_.flush();
    button23_->setEnabled(true);
    if (end == visual::ProfileReadEnd::StoreFull) {
        visual::showInputError("Память профиля заполнена! Нажмите \"Очистить\" и повторите чтение.");
    }
    if (end == visual::ProfileReadEnd::Done) {
        readDone();
    } else {
        progress(0);  // a read that failed or was stopped leaves no half-full bar
    }
}

// The period of the pickers as they show it and the read uses it: to the minute.
void EnergyGraphPage::runReport(ReportTarget target) {
    const std::optional<std::pair<int64_t, int64_t>> period =
        visual::takeTypedPeriod(*dateTimePicker4_, *dateTimePicker3_, *dateTimePicker6_, *dateTimePicker5_);
    if (!period) return;
    ListReport report;
    report.kind = ReportKind::EnergyProfile;
    report.list = listView3_;
    report.columns = 4;
    report.periodFrom = visual::fromCivilMinutes(period->first);
    report.periodTo = visual::fromCivilMinutes(period->second);
    runListReport(plugin(), report, target);
}

void EnergyGraphPage::clearProfile() {
    clearShown();
    plugin().store().ProfileCount = 0;
}

void EnergyGraphPage::readSaved() {
    progress(0);
    auto* getSaved = deviceExport(device_api::kGetPeriodEnergySaved);
    if (getSaved == nullptr) return;
    std::array<PeriodEnergy, kSavedRecords> saved{};
    if (!succeeded(getSaved(saved.data()))) return;
    for (int n = 0; n < 2; ++n) {
        const PeriodEnergy& record = saved[static_cast<std::size_t>(n)];
        new QTreeWidgetItem(listView3_, QStringList{visual::dateText(record.Start),
                                                    QStringLiteral("*") +
                                                        visual::profileTimeText(record.Start, record.End),
                                                    visual::energyText(record.Energy),
                                                    QStringLiteral("*Достоверно")});
    }
    readDone();
}

}  // namespace varkell::jx_visual
