#pragma once
// The edit of a whole date ("29.02.2028"), used wherever the user types a
// date that goes to the meter or chooses what is read from it. What the user
// types stays exactly as typed, with "29.02.2028" and the keys "29022028"
// alike (see typed_fields.h); a text that names no day, or a day outside the
// years a meter's clock holds, is refused with a message when it is used,
// never taken for another day. A calendar offers the days a meter holds.

#include <QDate>
#include <QLineEdit>
#include <QString>

#include <optional>
#include <string>

namespace varkell::visual {

// The years a meter's clock holds (two digits after 2000).
inline const QDate kFirstMeterDate{2000, 1, 1};
inline const QDate kLastMeterDate{2099, 12, 31};

// The day a "dd.MM.yyyy" text names, whatever its year, or nothing.
std::optional<QDate> parseDate(const QString& text);
// The same within kFirstMeterDate .. kLastMeterDate.
std::optional<QDate> parseMeterDate(const QString& text);
// Why `text` was refused (UTF-8).
std::string dateRefusal(const QString& text);

class FullDateEdit final : public QLineEdit {
public:
    FullDateEdit(QWidget* parent, const char* name);

    // "dd.MM.yyyy"; an invalid date empties the field.
    void setDate(const QDate& date);
    // The day the text names, when it names one a meter holds.
    std::optional<QDate> date() const { return parseMeterDate(displayText()); }
    // The same for a handler that uses the date: any other text is refused
    // under "Ошибка!" and nothing is returned.
    std::optional<QDate> takeDate() const;
    // The month calendar under the field (its button at the field's end); a
    // day clicked in it is put into the field whole.
    void showCalendar();
};

}  // namespace varkell::visual
