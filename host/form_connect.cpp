#include "host/form_connect.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "host/channel_texts.h"
#include "host/messages.h"
#include "host/meter_search.h"
#include "platform/qt_password_edit.h"
#include "platform/qt_typed_field.h"

namespace varkell::host {
namespace {

// Room a window manager takes for its icon and buttons on a title bar.
constexpr int kTitleBarButtonsWidth = 160;

// The address of a meter: 0..65535, five digits at most.
constexpr int kAddressDigits = 5;
// A meter password is at most 999999999: a longer one no meter takes.
constexpr int kPasswordDigits = 9;

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Установка соединения"));
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    address_ = new QLineEdit(QStringLiteral("0"), page);
    address_->setObjectName(QStringLiteral("EAdress"));
    platform::shapeField(address_, platform::FieldShape::wholeNumber(kAddressDigits));
    password_ = new QLineEdit(page);
    password_->setObjectName(QStringLiteral("EPassword"));
    password_->setEchoMode(QLineEdit::Password);
    platform::shapeField(password_, platform::FieldShape::wholeNumber(kPasswordDigits));
    forgetPassword();
    grid->addWidget(new QLabel(QStringLiteral("Адрес")), 0, 0);
    grid->addWidget(address_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Пароль")), 1, 0);
    grid->addWidget(password_, 1, 1);
    grid->setRowStretch(2, 1);
    pages->addTab(page, QStringLiteral("Устройство"));

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
    // Wide enough for the whole title beside the window buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarButtonsWidth);
}

std::string TForm2::address() const { return address_->text().toStdString(); }
std::string TForm2::password() const { return password_->text().toStdString(); }

void TForm2::forgetPassword() {
    platform::wipePasswordEdit(password_);
    password_->setText(QString::fromLatin1(kDefaultMeterPassword));
}

// The texts are checked whole before the search may use them; an empty
// field stands for its default (address 0, the default password).
void TForm2::accept() {
    const std::string typedAddress = address();
    if (!typedAddress.empty() && !parseInteger(typedAddress, 0, 65535)) {
        showInputError("Адрес счетчика должен быть целым числом от 0 до 65535.");
        address_->setFocus();
        return;
    }
    const QString typedPassword = password_->text();
    const bool digitsOnly = std::all_of(typedPassword.begin(), typedPassword.end(),
                                        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (!digitsOnly || typedPassword.size() > kPasswordDigits) {
        showInputError("Пароль счетчика может содержать только цифры, не больше " + std::to_string(kPasswordDigits) +
                       ".");
        password_->setFocus();
        return;
    }
    QDialog::accept();
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    address_->setFocus();
}

}  // namespace varkell::host
