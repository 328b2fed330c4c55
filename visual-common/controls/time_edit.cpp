/*
 * Reads a time through readFields with fixed two-digit patterns and lets QTime judge whether the
 * numbers name a time of day; TimeEdit writes times in the same pattern and its takeTime turns a
 * refused text into the message timeRefusal builds.
 */
#include "visual-common/controls/time_edit.h"

#include <QRegularExpression>

#include <vector>

#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/typed_fields.h"

namespace varkell::visual {

namespace {

bool withSeconds(TimeFields fields) { return fields == TimeFields::HoursMinutesSeconds; }

QString format(TimeFields fields) { return withSeconds(fields) ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"); }

}  // namespace

std::optional<QTime> parseTime(const QString& text, TimeFields fields) {
    // Static so each pattern is compiled once; anchored with two digits per field, so "8:30" does
    // not match.
    static const QRegularExpression hoursMinutes(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    static const QRegularExpression hoursMinutesSeconds(QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})$"));
    const std::optional<std::vector<int>> numbers =
        readFields(text, withSeconds(fields) ? hoursMinutesSeconds : hoursMinutes);
    if (!numbers) return std::nullopt;
    const QTime time((*numbers)[0], (*numbers)[1], withSeconds(fields) ? (*numbers)[2] : 0);
    // The pattern passes "25:00" (25 and 0), but QTime refuses an hour over 23 or minutes over 59.
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::string timeRefusal(const QString& text, TimeFields fields) {
    return typedRefusal(text, "временем",
                        withSeconds(fields) ? "Введите время в виде ЧЧ:ММ:СС, например 08:30:00."
                                            : "Введите время в виде ЧЧ:ММ, например 08:30.");
}

TimeEdit::TimeEdit(QWidget* parent, const char* name, TimeFields fields) : QLineEdit(parent), fields_(fields) {
    setObjectName(QString::fromLatin1(name));
    keepDigitPlaces(*this, withSeconds(fields) ? QStringLiteral("00:00:00") : QStringLiteral("00:00"),
                    withSeconds(fields) ? QStringLiteral("Здесь вводится время в виде ЧЧ:ММ:СС, например 08:30:00.")
                                        : QStringLiteral("Здесь вводится время в виде ЧЧ:ММ, например 08:30."));
}

// An invalid time empties the edit; without seconds the format drops them.
void TimeEdit::setTime(const QTime& time) { setText(time.isValid() ? time.toString(format(fields_)) : QString()); }

std::optional<QTime> TimeEdit::takeTime() const {
    const std::optional<QTime> time = this->time();
    // The message quotes the shown text, which is what time() read.
    if (!time) showInputError(timeRefusal(displayText(), fields_));
    return time;
}

}  // namespace varkell::visual
