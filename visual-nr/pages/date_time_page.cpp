/*
 * Shows the meter's clock and the computer's clock, and reads or writes the meter's time and date
 * separately, or sets the meter to the computer clock. Each handler opens a PageAction, looks up
 * kReadDateTime or kWriteDateTime and passes a kind byte with the value. After an accepted call,
 * the services' copy of the meter clock is updated: a partial write puts the written part into the
 * kept clock through clockWithTimeOf or clockWithDateOf.
 */
#include "visual-nr/pages/date_time_page.h"

#include <QGridLayout>
#include <QLabel>

#include <optional>

#include "interfaces/device_library.h"
#include "platform/date_time.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// The kinds of _ReadDateTime and _WriteDateTime.
constexpr uint8_t kDateOnly = 1;
constexpr uint8_t kTimeOnly = 2;
constexpr uint8_t kDateAndTime = 3;

// The time is pinned to one fixed day, so the value differs only by its time of day, which is the
// part clockWithTimeOf takes from it.
DateTime timeOfDay(const QTime& time) {
    return visual::fromQDateTime(QDateTime(QDate(1899, 12, 30), time));
}

}  // namespace

// Keeps the clock's day and takes the time of day from `time`. For example, a clock on day D at
// 10:00 and a time of 14:30:15 give day D at 14:30:15.
DateTime clockWithTimeOf(DateTime clock, DateTime time) {
    return platform::datePart(clock) + platform::timePart(time);
}

// Keeps the clock's time of day and takes the day from `date`.
DateTime clockWithDateOf(DateTime clock, DateTime date) {
    return platform::datePart(date) + platform::timePart(clock);
}

DateTimePage::DateTimePage(QWidget* parent)
    : NrPage(kDateTimePage, "DateTimePage", parent),
      edit1_(new QLineEdit(this)),
      edit2_(new QLineEdit(this)),
      dateTimePicker1_(new visual::TimeEdit(this, "DateTimePicker1", visual::TimeFields::HoursMinutesSeconds)),
      dateTimePicker2_(new visual::FullDateEdit(this, "DateTimePicker2")) {
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit1_->setReadOnly(true);
    edit2_->setReadOnly(true);
    // The pickers start at the computer's time and date, not the meter's, until a read fills them.
    dateTimePicker1_->setTime(QTime::currentTime());
    dateTimePicker2_->setDate(QDate::currentDate());

    auto* writeButton2 = makeButton(this, "WriteButton2", QStringLiteral("Записать в счетчик"));
    auto* button3 = makeButton(this, "Button3", QStringLiteral("Считать"));
    auto* button5 = makeButton(this, "Button5", QStringLiteral("Считать"));
    auto* writeButton4 = makeButton(this, "WriteButton4", QStringLiteral("Записать"));
    auto* writeButton6 = makeButton(this, "WriteButton6", QStringLiteral("Записать"));
    connect(writeButton2, &QPushButton::clicked, this, [this] { writeComputerTime(); });
    connect(button3, &QPushButton::clicked, this, [this] { readTime(); });
    connect(button5, &QPushButton::clicked, this, [this] { readDate(); });
    connect(writeButton4, &QPushButton::clicked, this, [this] { writeTime(); });
    connect(writeButton6, &QPushButton::clicked, this, [this] { writeDate(); });

    // The clocks whole in their edits; on a narrow page area the captions
    // wrap to make room for them.
    const QMargins frame = edit1_->textMargins() + QMargins(8, 0, 8, 0);
    // The sample text gives the widest clock text in this font. Adding the text margins plus 8
    // pixels on each side keeps clockText output from being clipped.
    const int clockWidth = edit1_->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00  00.00.0000"));
    for (QLineEdit* edit : {edit1_, edit2_}) edit->setMinimumWidth(clockWidth + frame.left() + frame.right());
    const auto caption = [this](const QString& text) { return new visual::WrappingLabel(text, this); };
    auto* layout = new QGridLayout(this);
    layout->addWidget(caption(QStringLiteral("Время счетчика")), 0, 0);
    layout->addWidget(edit1_, 0, 1);
    layout->addWidget(caption(QStringLiteral("Время компьютера")), 1, 0);
    layout->addWidget(edit2_, 1, 1);
    // Over both button columns: the page fits the narrow area of a 640 x 480
    // window, its buttons as wide as their captions need.
    layout->addWidget(writeButton2, 1, 2, 1, 2);
    layout->addWidget(dateTimePicker1_, 2, 1);
    layout->addWidget(button3, 2, 2);
    layout->addWidget(writeButton4, 2, 3);
    layout->addWidget(dateTimePicker2_, 3, 1);
    layout->addWidget(button5, 3, 2);
    layout->addWidget(writeButton6, 3, 3);
    // The stretch row below the grid keeps the rows at the top of the page.
    layout->setRowStretch(4, 1);
}

void DateTimePage::prepare(const PageContext& context) {
    edit1_->setText(clockText(context.meterClock));
    edit2_->setText(clockText(context.computerClock));
}

void DateTimePage::writeComputerTime() {
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(device_api::kWriteDateTime);
    if (write == nullptr) return;
    // All three parts are sent in one call with kind 3, and writeLine records the write after it
    // succeeds.
    if (!action.check(write(kDateAndTime, action.services().computerClock()))) return;
    // The computer clock moved on while the meter took the value.
    action.services().setMeterClock(action.services().computerClock());
    action.writeLine();
    action.progress(100);
    visual::showWriteSuccess();
}

// The clock starts from the copy the services hold, and the whole result replaces that copy. Kind
// kTimeOnly updates the time picker, and any other kind updates the date picker.
void DateTimePage::read(uint8_t kind) {
    PageAction action(*this);
    if (!action) return;
    auto* readClock = action.find(device_api::kReadDateTime);
    if (readClock == nullptr) return;
    DateTime clock = action.services().meterClock();
    if (!action.check(readClock(kind, &clock))) return;
    action.services().setMeterClock(clock);
    const QDateTime shown = visual::toQDateTime(clock);
    if (kind == kTimeOnly) dateTimePicker1_->setTime(shown.time());
    else dateTimePicker2_->setDate(shown.date());
    action.progress(100);
}

void DateTimePage::readTime() { read(kTimeOnly); }
void DateTimePage::readDate() { read(kDateOnly); }

void DateTimePage::writeTime() {
    PageAction action(*this);
    if (!action) return;
    // An empty result returns before the library is looked up, so nothing is sent.
    const std::optional<QTime> typed = dateTimePicker1_->takeTime();
    if (!typed) return;
    auto* write = action.find(device_api::kWriteDateTime);
    if (write == nullptr) return;
    const DateTime time = timeOfDay(*typed);
    if (!action.check(write(kTimeOnly, time))) return;
    // On success, the copy keeps its day and takes the written time of day.
    action.services().setMeterClock(clockWithTimeOf(action.services().meterClock(), time));
    action.progress(100);
    visual::showWriteSuccess();
}

void DateTimePage::writeDate() {
    PageAction action(*this);
    if (!action) return;
    const std::optional<QDate> typed = dateTimePicker2_->takeDate();
    if (!typed) return;
    auto* write = action.find(device_api::kWriteDateTime);
    if (write == nullptr) return;
    const DateTime date = visual::fromQDate(*typed);
    if (!action.check(write(kDateOnly, date))) return;
    // On success, the copy keeps its time of day and takes the written day.
    action.services().setMeterClock(clockWithDateOf(action.services().meterClock(), date));
    action.progress(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr_visual
