#pragma once
// The edit of a time of day ("08:30:00", or "08:30" without seconds), used
// wherever the user types a time that goes to the meter or chooses what is
// read from it. What the user types stays as typed, with "08:30:00" and the
// keys "083000" alike (see typed_fields.h); a text that names no time of day
// ("25:00:00", "08:61:00") is refused with a message when it is used, never
// taken for another time.

#include <QLineEdit>
#include <QString>
#include <QTime>

#include <optional>
#include <string>

namespace varkell::visual {

enum class TimeFields { HoursMinutes, HoursMinutesSeconds };

// The time a text of these fields names, or nothing.
std::optional<QTime> parseTime(const QString& text, TimeFields fields);
// Why `text` was refused (UTF-8).
std::string timeRefusal(const QString& text, TimeFields fields);

class TimeEdit final : public QLineEdit {
public:
    TimeEdit(QWidget* parent, const char* name, TimeFields fields);

    // The time in the edit's fields (seconds dropped without them).
    void setTime(const QTime& time);
    std::optional<QTime> time() const { return parseTime(displayText(), fields_); }
    // The same for a handler that uses the time: any other text is refused
    // under "Ошибка!" and nothing is returned.
    std::optional<QTime> takeTime() const;

private:
    TimeFields fields_;
};

}  // namespace varkell::visual
