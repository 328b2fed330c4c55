/*
 * Builds the password page: one group box per row of the generation's table, three on JX6 and one
 * on other generations. Each box has a new-password edit, a repeat edit and a write button. A
 * click takes both texts out of the edits and checks them with checkPassword. An accepted value is
 * sent with the row's number through the device's password write export, allowing a single
 * protocol attempt.
 */
#include "visual-jx/pages/password_page.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>

#include "interfaces/device_library.h"
#include "platform/qt_password_edit.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/device/protocol_attempts.h"

namespace varkell::jx_visual {

namespace {

struct RowLayout {
    const char* group;
    const char* title;
    const char* password;
    const char* repeat;
    const char* button;
    // The password number passed to the write export: 0 to 2 on JX6, and 0 on other generations.
    uint8_t number;
};
constexpr std::array<RowLayout, 3> kJx6Rows = {{
    {"GroupBox5", " Пароль чтения/записи №1 ", "Edit17", "Edit18", "WriteButton3", 0},
    {"GroupBox6", " Пароль чтения/записи №2 ", "Edit5", "Edit6", "WriteButton7", 1},
    {"GroupBox52", " Пароль чтения/выполнения команды ", "Edit19", "Edit20", "WriteButton50", 2},
}};
constexpr std::array<RowLayout, 1> kJx4Rows = {{
    {"GroupBox6", " Пароль счетчика ", "Edit5", "Edit6", "WriteButton7", 0},
}};

// JX6 edits take a whole number of up to passwordDigits digits; other generations take up to
// passwordDigits characters of kJx4NumberCharacters.
QLineEdit* makePasswordEdit(QWidget* parent, const char* name, const Generation& generation) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    // JX4 takes the letters its meter's own tools let in there; the check
    // refuses them when the password is set.
    platform::shapeField(edit, generation.isJx6() ? platform::FieldShape::wholeNumber(generation.passwordDigits)
                                                  : platform::FieldShape::text(generation.passwordDigits,
                                                                               QString::fromLatin1(kJx4NumberCharacters)));
    return edit;
}

}  // namespace

PasswordPage::PasswordPage(VisualJx& plugin) : JxPage(PageId::Password, "PasswordPage", plugin) {
    const Generation& generation = plugin.generation();
    auto* layout = new QVBoxLayout(this);
    if (!generation.isJx6()) {
        // The note wraps where the page area is too narrow for its line.
        auto* note = new QLabel(
            QStringLiteral("Пароль счётчика задаётся числом и должен находиться в пределах [0-255]."), this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    // Starts from the JX6 rows and swaps in the single JX4 row for other generations.
    std::vector<RowLayout> rows(kJx6Rows.begin(), kJx6Rows.end());
    if (!generation.isJx6()) rows.assign(kJx4Rows.begin(), kJx4Rows.end());
    for (const RowLayout& row : rows) {
        auto* box = visual::makeGroupBox(this, row.group, QString::fromUtf8(row.title));
        auto* form = new QFormLayout(box);
        PasswordRow edits{makePasswordEdit(box, row.password, generation),
                          makePasswordEdit(box, row.repeat, generation), row.number};
        form->addRow(QStringLiteral("Новый пароль"), edits.password);
        form->addRow(QStringLiteral("Повторите пароль"), edits.repeat);
        auto* write = visual::makeButton(box, row.button, QStringLiteral("Установить новый пароль"));
        form->addRow(write);
        rows_.push_back(edits);
        // The row is captured by value, so each button writes its own row's edits and number; the
        // edits are children of the box and live as long as the page.
        connect(write, &QPushButton::clicked, this, [this, edits] { writePassword(edits); });
        layout->addWidget(box);
    }
    layout->addStretch();
}

void PasswordPage::writePassword(const PasswordRow& row) {
    progress(0);
    // Taken out of the edits (and wiped there) whatever the attempt's outcome.
    const platform::TakenPassword typed(row.password);
    const platform::TakenPassword repeated(row.repeat);
    const InputCheck check = checkPassword(plugin().generation(), typed.text(), repeated.text());
    // A refused check shows its reason and sends nothing.
    if (!check.accepted()) return refuse(check);
    auto* write = deviceExport(device_api::kWritePasswordEnergyMetter);
    if (write == nullptr) return;
    // A password request is sent once.
    visual::OneAttempt once(plugin().device());
    // When the single attempt could not be set up, no request is sent.
    if (!once) return;
    // The checked value is sent, not the typed text, cast to int32_t.
    const uint8_t result = write(row.number, static_cast<int32_t>(check.value));
    // Back to the former attempts before a message box or a progress step pumps events.
    once.restore();
    if (succeeded(result)) writeDone();
}

}  // namespace varkell::jx_visual
