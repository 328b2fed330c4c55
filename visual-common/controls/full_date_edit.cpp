/*
 * Parses, checks and shows whole dates for FullDateEdit. parseDate turns a "dd.MM.yyyy" text into
 * a valid QDate, and parseMeterDate narrows it to kFirstMeterDate through kLastMeterDate.
 * dateRefusal picks the message for a refused text. The edit reads its date through these when it
 * is used, and its trailing arrow action opens a popup calendar whose chosen day is written back
 * through setDate.
 */
#include "visual-common/controls/full_date_edit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QRegularExpression>
#include <QStyle>

#include <vector>

#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/typed_fields.h"

namespace varkell::visual {

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");

}  // namespace

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^(\\d{2})\\.(\\d{2})\\.(\\d{4})$"));
    const std::optional<std::vector<int>> numbers = readFields(text, shape);
    if (!numbers) return std::nullopt;
    // QDate takes year, month and day, the reverse of the text's order; "31.04.2026" yields an
    // invalid date and so nothing.
    const QDate date((*numbers)[2], (*numbers)[1], (*numbers)[0]);
    if (!date.isValid()) return std::nullopt;
    return date;
}

std::optional<QDate> parseMeterDate(const QString& text) {
    const std::optional<QDate> date = parseDate(text);
    if (!date || *date < kFirstMeterDate || *date > kLastMeterDate) return std::nullopt;
    return date;
}

std::string dateRefusal(const QString& text) {
    // A text that names a real day but still failed lies outside the meter's years, so the range
    // is named instead of the expected shape.
    if (parseDate(text)) {
        return "Дата должна быть задана в интервале от " + kFirstMeterDate.toString(kFormat).toStdString() + " до " +
               kLastMeterDate.toString(kFormat).toStdString();
    }
    return typedRefusal(text, "датой", "Введите дату в виде ДД.ММ.ГГГГ, например 25.12.2026.");
}

FullDateEdit::FullDateEdit(QWidget* parent, const char* name) : QLineEdit(parent) {
    setObjectName(QString::fromLatin1(name));
    keepDigitPlaces(*this, QStringLiteral("00.00.0000"),
                    QStringLiteral("Здесь вводится дата в виде ДД.ММ.ГГГГ, например 25.12.2026."));
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    calendar->setObjectName(QStringLiteral("Calendar"));
    calendar->setToolTip(QStringLiteral("Календарь"));
    connect(calendar, &QAction::triggered, this, [this] { showCalendar(); });
}

void FullDateEdit::showCalendar() {
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    // Each opening makes a new popup; WA_DeleteOnClose frees it once a chosen day closes it or the
    // popup is dismissed.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setDateRange(kFirstMeterDate, kLastMeterDate);
    if (const std::optional<QDate> shown = date()) calendar->setSelectedDate(*shown);
    const auto take = [this, calendar](QDate day) {
        setDate(day);
        calendar->close();
    };
    connect(calendar, &QCalendarWidget::clicked, this, take);
    connect(calendar, &QCalendarWidget::activated, this, take);
    // A popup is a top-level window, so the field's lower left corner is mapped to screen
    // coordinates.
    calendar->move(mapToGlobal(rect().bottomLeft()));
    calendar->show();
}

void FullDateEdit::setDate(const QDate& date) { setText(date.isValid() ? date.toString(kFormat) : QString()); }

std::optional<QDate> FullDateEdit::takeDate() const {
    const std::optional<QDate> date = this->date();
    if (!date) showInputError(dateRefusal(displayText()));
    return date;
}

}  // namespace varkell::visual
