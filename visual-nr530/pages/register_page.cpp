/*
 * Builds a page of register rows for one Page value. Each RegisterRow whose page matches gets a
 * holder widget in a FlowLayout of at most two even columns and a RegisterField kept in fields_.
 * PasswordPage adds a group with two password edits and a button beneath those rows. writePassword
 * takes the text out of both edits, checks that the two match and are not empty, and sends the
 * password through the device's password export.
 */
#include "visual-nr530/pages/register_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/nr530_device.h"
#include "platform/qt_password_edit.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-nr530/converter_services.h"
#include "visual-nr530/page_catalog.h"

namespace varkell::nr530_visual {

namespace {

// The edit is limited to 8 characters with a Windows-1251 form and shows its text hidden.
QLineEdit* makePasswordEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    shapeTextEdit(edit);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

}  // namespace

RegisterPage::RegisterPage(int page, ConverterServices& services, const char* objectName, QWidget* parent)
    : ConverterPage(services, objectName, parent), layout_(new QVBoxLayout(this)) {
    // The registers in two columns where the page area is wide enough (a
    // maximised window then shows every row and its buttons), one under the
    // other on a narrow one.
    auto* rows = new QWidget(this);
    // The flow layout wraps the holders into at most two columns of equal width.
    auto* columns = new visual::FlowLayout(rows);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setEvenColumns(true);
    columns->setMaximumColumns(2);
    for (const RegisterRow& row : registerRows()) {
        // Rows for other pages are skipped, and the order of registerRows is kept.
        if (row.page != page) continue;
        auto* holder = new QWidget(rows);
        // On the password page, every matching row gets its own group box, and the holder is
        // reparented into it.
        if (page == kPasswordPage) {
            // The time-out sits in its own titled group.
            auto* group = visual::makeGroupBox(rows, "GroupBox1", QStringLiteral(" Тайм-аут сеанса связи "));
            auto* groupLayout = new QVBoxLayout(group);
            holder->setParent(group);
            groupLayout->addWidget(holder);
            columns->addWidget(group);
        } else {
            columns->addWidget(holder);
        }
        // The field builds its control and buttons into the holder, and fields_ keeps the field
        // for as long as the page exists.
        fields_.push_back(std::make_unique<RegisterField>(row, services, holder));
    }
    layout_->addWidget(rows);
    // The stretch keeps the rows at the top of the page.
    layout_->addStretch(1);
}

PasswordPage::PasswordPage(ConverterServices& services, QWidget* parent)
    : RegisterPage(kPasswordPage, services, "PasswordPage", parent) {
    auto* group = visual::makeGroupBox(this, "GroupBox2", QStringLiteral(" Пароль доступа "));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Новый пароль"), makePasswordEdit(group, "Edit19"));
    form->addRow(QStringLiteral("Повтор пароля"), makePasswordEdit(group, "Edit20"));
    auto* button = visual::makeButton(group, "WriteButton6", QStringLiteral("Установить новый пароль"));
    form->addRow(button);
    // Index 1 puts the group after the rows widget at index 0 and before the stretch that was at
    // index 1.
    layout()->insertWidget(1, group);
    connect(button, &QPushButton::clicked, this, [this] { visual::runExclusiveOperation([this] { writePassword(); }); });
}

void PasswordPage::writePassword() {
    services_.progressPosition(0);
    // Taken out of the edits (and wiped there) whatever the attempt's outcome.
    const platform::TakenPassword first(findChild<QLineEdit*>(QStringLiteral("Edit19")));
    const platform::TakenPassword second(findChild<QLineEdit*>(QStringLiteral("Edit20")));
    auto* write = services_.device().find(device_api::nr530::kWritePasswordDevice);
    // A missing export returns silently, and the edits have already been emptied by then.
    if (write == nullptr) return;
    // The match is checked before emptiness. Two empty edits get "Пароль не введен!", while "abc"
    // against "abd" gets the mismatch message.
    if (!(first == second)) {
        visual::showValueError("Несовпадение введенного пароля!");
        return;
    }
    if (first.empty()) {
        visual::showValueError("Пароль не введен!");
        return;
    }
    // sendTextBlock refuses a password longer than 8 characters or one without a Windows-1251
    // form, and sends nothing in either case.
    const std::optional<uint8_t> result = sendTextBlock(write, first);
    if (!result) return;
    if (!services_.checkDeviceResult(*result)) return;
    services_.progressPosition(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr530_visual
