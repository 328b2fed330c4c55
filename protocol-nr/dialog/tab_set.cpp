/*
 * Builds the settings page with two digit-only edits and reads them back. settingValue is the one
 * rule for what can be stored. unstorableEdit, which the dialog checks first, uses it, and so does
 * typed, which turns anything unstorable into 0. Every text change emits edited, except while
 * showStored writes values back.
 */
#include "protocol-nr/dialog/tab_set.h"

#include <optional>
#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt_typed_field.h"

namespace varkell::nr {
namespace {

// The edit's whole text as a setting: nothing but digits, 1..65535 (0 and
// values above 65535 do not fit a usable 16-bit setting).
std::optional<uint16_t> settingValue(const QLineEdit* edit) {
    const QString text = edit->text();
    if (text.isEmpty()) return std::nullopt;
    uint value = 0;
    for (const QChar c : text) {
        // Only ASCII digits pass; signs, spaces and other scripts' digits are refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
        // Checked after each digit, so a long text cannot overflow: "70000" fails at its fifth
        // digit. Leading zeros pass, so "00012" gives 12.
        if (value > 0xFFFF) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Digits only, five at most (the edits of the dialog resource).
QLineEdit* makeDigitsEdit(const QString& name, uint16_t value, QWidget* parent) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    // Five digits can still exceed 65535, so settingValue checks the value anyway.
    platform::shapeField(edit, platform::FieldShape::wholeNumber(5));
    return edit;
}

}  // namespace

CTabSet::CTabSet(LinkSettings current, QWidget* parent) : QWidget(parent) {
    auto* group = new QGroupBox(QString::fromUtf8("Настройка обмена данными"), this);
    group->setObjectName("7011");
    timeLabel_ = QString::fromUtf8("Время ожидания ответа");
    requestLabel_ = QString::fromUtf8("Количество перезапросов");
    auto* timeLabel = new QLabel(timeLabel_, group);
    timeLabel->setObjectName("7016");
    auto* requestLabel = new QLabel(requestLabel_, group);
    requestLabel->setObjectName("7017");
    timeEdit_ = makeDigitsEdit("7014", current.time, group);
    requestEdit_ = makeDigitsEdit("7015", current.request, group);

    auto* grid = new QGridLayout(group);
    grid->addWidget(timeLabel, 0, 0);
    grid->addWidget(timeEdit_, 0, 1);
    grid->addWidget(requestLabel, 1, 0);
    grid->addWidget(requestEdit_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    connect(timeEdit_, &QLineEdit::textChanged, this, &CTabSet::edited);
    connect(requestEdit_, &QLineEdit::textChanged, this, &CTabSet::edited);
}

LinkSettings CTabSet::typed() const {
    return {settingValue(timeEdit_).value_or(0), settingValue(requestEdit_).value_or(0)};
}

QLineEdit* CTabSet::unstorableEdit(QString* label) const {
    // Time comes before attempts, so when both are unstorable the time edit is returned.
    for (const auto& [edit, text] : {std::pair{timeEdit_, &timeLabel_}, std::pair{requestEdit_, &requestLabel_}}) {
        if (!settingValue(edit)) {
            if (label != nullptr) *label = *text;
            return edit;
        }
    }
    return nullptr;
}

void CTabSet::showStored(LinkSettings stored) {
    // Blocking signals keeps the written-back values from emitting edited and enabling Apply
    // again.
    const QSignalBlocker blockTime(timeEdit_);
    const QSignalBlocker blockRequest(requestEdit_);
    timeEdit_->setText(QString::number(stored.time));
    requestEdit_->setText(QString::number(stored.request));
}

}  // namespace varkell::nr
