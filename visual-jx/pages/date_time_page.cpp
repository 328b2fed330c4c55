/*
 * The page shows the meter clock beside the computer clock and offers three actions: write the
 * computer time, or read and write the time and the date separately through two pickers. The
 * device calls take a selector, which this page passes as 1 with a date, 2 with a time and 3 with
 * both. Each successful write goes through applyClockWrite, which sets the plugin's meter clock,
 * refreshes the two edits and reloads the tariff program from the meter Config. baseClock supplies
 * the part a read or write does not change: the meter clock, or the computer clock while the meter
 * clock is invalid.
 */
#include "visual-jx/pages/date_time_page.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

#include "interfaces/device_library.h"
#include "visual-common/values/clock_math.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/values/qt_date_time.h"

namespace varkell::jx_visual {

namespace {

// The current local computer time is converted to the DateTime the meter calls use.
DateTime computerClock() { return visual::fromQDateTime(QDateTime::currentDateTime()); }

// A clock text, or nothing while the clock is unknown (never 30.12.1899).
QString shownClock(DateTime value) {
    return visual::isValidMeterClock(value) ? visual::clockText(value) : QString();
}

}  // namespace

DateTimePage::DateTimePage(VisualJx& plugin)
    : JxPage(PageId::DateTime, "DateTimePage", plugin),
      edit1_(new QLineEdit(this)),
      edit2_(new QLineEdit(this)),
      dateTimePicker1_(new visual::TimeEdit(this, "DateTimePicker1", visual::TimeFields::HoursMinutesSeconds)),
      dateTimePicker2_(new visual::FullDateEdit(this, "DateTimePicker2")) {
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit2_->setObjectName(QStringLiteral("Edit2"));
    // Both edits are display only and are filled by prepare.
    edit1_->setReadOnly(true);
    edit2_->setReadOnly(true);
    dateTimePicker2_->setDate(QDate::currentDate());
    dateTimePicker1_->setTime(QTime::currentTime());

    auto* clocks = new QFormLayout;
    clocks->addRow(QStringLiteral("Время счетчика"), edit1_);
    clocks->addRow(QStringLiteral("Время компьютера"), edit2_);
    auto* computer = visual::makeButton(this, "WriteButton2", QStringLiteral("Записать в счетчик"));
    auto* box = visual::makeGroupBox(this, "GroupBox3", QStringLiteral(" Время/дата для установки "));
    auto* grid = new QGridLayout(box);
    auto* readTimeButton = visual::makeButton(box, "Button3", QStringLiteral("Считать"));
    auto* writeTimeButton = visual::makeButton(box, "WriteButton4", QStringLiteral("Записать"));
    auto* readDateButton = visual::makeButton(box, "Button5", QStringLiteral("Считать"));
    auto* writeDateButton = visual::makeButton(box, "WriteButton6", QStringLiteral("Записать"));
    grid->addWidget(dateTimePicker1_, 0, 0);
    grid->addWidget(readTimeButton, 0, 1);
    grid->addWidget(writeTimeButton, 0, 2);
    grid->addWidget(dateTimePicker2_, 1, 0);
    grid->addWidget(readDateButton, 1, 1);
    grid->addWidget(writeDateButton, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(clocks);
    layout->addWidget(computer, 0, Qt::AlignLeft);
    layout->addWidget(box);
    layout->addStretch();

    connect(computer, &QPushButton::clicked, this, [this] { writeComputerTime(); });
    connect(readTimeButton, &QPushButton::clicked, this, [this] { readTime(); });
    connect(readDateButton, &QPushButton::clicked, this, [this] { readDate(); });
    connect(writeTimeButton, &QPushButton::clicked, this, [this] { writeTime(); });
    connect(writeDateButton, &QPushButton::clicked, this, [this] { writeDate(); });
}

void DateTimePage::prepare() {
    // The meter clock edit stays empty while the plugin's meter clock is invalid.
    edit1_->setText(shownClock(plugin().meterClock()));
    edit2_->setText(visual::clockText(computerClock()));
}

DateTime DateTimePage::baseClock() const {
    const DateTime clock = plugin().meterClock();
    // For example, with no valid meter clock, a time written at 14:00 is joined to today's date.
    return visual::isValidMeterClock(clock) ? clock : computerClock();
}

bool DateTimePage::applyClockWrite(DateTime written) {
    // The clock is set and the edits refreshed before the reload, so they show the written value
    // even if the reload fails.
    plugin().setMeterClock(written);
    prepare();
    auto* reload = deviceExport(device_api::kReLoadTarifProgram);
    if (reload == nullptr) return false;
    // The meter's Config is passed to the reload export as raw bytes.
    return succeeded(reload(reinterpret_cast<uint8_t*>(&plugin().meter().Config)));
}

void DateTimePage::writeComputerTime() {
    progress(0);
    auto* write = deviceExport(device_api::kWriteDateTime);
    if (write == nullptr) return;
    const DateTime now = computerClock();
    // Selector 3 sends the whole computer date and time in one write.
    if (!succeeded(write(3, now))) return;
    if (!applyClockWrite(now)) return;
    // JX4 writes no journal line for the computer time.
    writeDone(kWritten, plugin().generation().isJx6());
}

void DateTimePage::readTime() {
    progress(0);
    auto* read = deviceExport(device_api::kReadDateTime);
    if (read == nullptr) return;
    // The value starts as the base clock, so whatever the read does not fill keeps the base
    // clock's parts.
    DateTime value = baseClock();
    if (!succeeded(read(2, &value))) return;
    // A value that is no time of day is not decoded.
    if (!std::isfinite(value)) return;
    // withTimeOf puts the read value's time of day onto the base date, and only the resulting time
    // is shown in the picker.
    dateTimePicker1_->setTime(visual::toQDateTime(visual::withTimeOf(baseClock(), value)).time());
    readDone();
}

void DateTimePage::readDate() {
    progress(0);
    auto* read = deviceExport(device_api::kReadDateTime);
    if (read == nullptr) return;
    DateTime value = baseClock();
    if (!succeeded(read(1, &value))) return;
    // A date that is not a valid meter clock leaves the picker unchanged and is not reported as
    // read.
    if (!visual::isValidMeterClock(value)) return;
    dateTimePicker2_->setDate(visual::toQDateTime(value).date());
    readDone();
}

void DateTimePage::writeTime() {
    progress(0);
    const std::optional<QTime> time = dateTimePicker1_->takeTime();
    // If the picker holds no usable time, nothing is sent and progress stays at 0.
    if (!time) return;
    auto* write = deviceExport(device_api::kWriteDateTime);
    if (write == nullptr) return;
    // The time becomes a fraction of a day in whole seconds, with milliseconds dropped: 12:30:15
    // is 45015 s, and 45015 / 86400 ≈ 0.521007, joined to the base date.
    const DateTime written = visual::withTimeOf(baseClock(), (time->msecsSinceStartOfDay() / 1000) / 86400.0);
    if (!succeeded(write(2, written))) return;
    if (!applyClockWrite(written)) return;
    writeDone();
}

void DateTimePage::writeDate() {
    progress(0);
    const std::optional<QDate> typed = dateTimePicker2_->takeDate();
    if (!typed) return;
    auto* write = deviceExport(device_api::kWriteDateTime);
    if (write == nullptr) return;
    const DateTime date = visual::fromQDate(*typed);
    // Only the date is sent, with selector 1.
    if (!succeeded(write(1, date))) return;
    // The plugin's clock takes the new date with the base clock's time of day, so the running time
    // is kept.
    if (!applyClockWrite(visual::withTimeOf(date, baseClock()))) return;
    writeDone();
}

}  // namespace varkell::jx_visual
