#include "host/form_connect.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/meter_search.h"

namespace varkell::host {
namespace {

// Room a window manager takes for its icon and buttons on a title bar.
constexpr int kTitleBarButtonsWidth = 160;

}  // namespace

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Установка соединения"));
    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    address_ = new QLineEdit(QStringLiteral("0"), page);
    address_->setObjectName(QStringLiteral("EAdress"));
    address_->setMaxLength(5);
    address_->setValidator(new QRegularExpressionValidator(digits, address_));
    password_ = new QLineEdit(page);
    password_->setObjectName(QStringLiteral("EPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setValidator(new QRegularExpressionValidator(digits, password_));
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
void TForm2::forgetPassword() { password_->setText(QString::fromLatin1(kDefaultMeterPassword)); }

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    address_->setFocus();
}

}  // namespace varkell::host
