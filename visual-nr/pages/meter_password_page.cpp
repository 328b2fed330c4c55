/*
 * Builds three groups for the meter passwords, each with two masked edits and a write button.
 * writePassword takes both texts out of the edits and checks that both were typed, that they
 * match, and that the value is in range. Only then does it send the password with the protocol's
 * attempts set to one, restoring them before the result is checked.
 */
#include "visual-nr/pages/meter_password_page.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/qt_password_edit.h"
#include "platform/qt_typed_field.h"
#include "visual-common/device/protocol_attempts.h"
#include "visual-common/values/typed_number.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// Nine digits, matching the whole-number shape of nine characters given to each edit.
constexpr int64_t kLastPassword = 999'999'999;
constexpr const char* kRangeMessage = "Пароль счетчика должен быть задан в интервале от 1 до 999999999";

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    platform::shapeField(edit, platform::FieldShape::wholeNumber(9));
    return edit;
}

}  // namespace

// The page order differs from the password numbers: the command password is number 2, and the
// read/write passwords №1 and №2 are numbers 0 and 1.
MeterPasswordPage::MeterPasswordPage(QWidget* parent) : NrPage(kMeterPasswordPage, "MeterPasswordPage", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(passwordGroup(QStringLiteral(" Пароль чтения/выполнения команды  "), "WriteButton50", 2,
                                    "Edit19", "Edit20"));
    layout->addWidget(passwordGroup(QStringLiteral(" Пароль чтения/записи №1 "), "WirteButton40", 0, "Edit17",
                                    "Edit18"));
    layout->addWidget(passwordGroup(QStringLiteral(" Пароль чтения/записи №2 "), "WriteButton7", 1, "Edit5",
                                    "Edit6"));
    layout->addStretch();
}

// The lambda captures the group's own edits, so each button writes only from its pair.
QWidget* MeterPasswordPage::passwordGroup(const QString& title, const char* buttonName, uint8_t number,
                                          const char* firstEdit, const char* secondEdit) {
    auto* group = new QGroupBox(title, this);
    QLineEdit* typed = passwordEdit(group, firstEdit);
    QLineEdit* repeated = passwordEdit(group, secondEdit);
    QPushButton* button = makeButton(group, buttonName, QStringLiteral("Записать"));
    // The name of the first pair's button lacks "Write"; it changes the meter all the same.
    visual::markChangesMeter(button);
    connect(button, &QPushButton::clicked, this,
            [this, number, typed, repeated] { writePassword(number, typed, repeated); });
    auto* rows = new QFormLayout(group);
    rows->addRow(QStringLiteral("Новый пароль"), typed);
    rows->addRow(QStringLiteral("Подтверждение"), repeated);
    rows->addRow(QString(), button);
    return group;
}

// Checks run in a fixed order: both edits filled, then equal texts, then range. Two empty edits
// therefore get the range message, not the mismatch one.
void MeterPasswordPage::writePassword(uint8_t number, QLineEdit* typed, QLineEdit* repeated) {
    PageAction action(*this);
    if (!action) return;
    // Taken out of the edits (and wiped there) whatever the attempt's outcome.
    const platform::TakenPassword first(typed);
    const platform::TakenPassword second(repeated);
    // The texts are compared, not their numbers: "0123" is not "123".
    const bool same = first == second;
    const bool bothTyped = !first.empty() && !second.empty();
    // Computed early but used only after both texts are known to be present and equal.
    const std::optional<int64_t> value = visual::typedNumber(first.text(), 1, kLastPassword);
    if (!bothTyped) return visual::showInputError(kRangeMessage);
    if (!same) return visual::showPlainMessage("Несовпадение введенного пароля!");
    // Checked before the protocol settings change: a refused value sends nothing.
    if (!value) return visual::showInputError(kRangeMessage);

    // If the attempts cannot be set to one, nothing is sent.
    visual::OneAttempt once(action.services().device());
    if (!once) return;
    auto* write = action.find(device_api::kWritePasswordEnergyMetter);
    if (write == nullptr) return;
    const uint8_t result = write(number, static_cast<int32_t>(*value));
    // Back to the former attempts before a message box or a progress step pumps events.
    once.restore();
    if (!action.check(result)) return;
    action.progress(100);
    action.correctionLine();
    visual::showWriteSuccess();
}

}  // namespace varkell::nr_visual
