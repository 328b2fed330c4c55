/*
 * Builds the authorization page: an address and password form with its button, a read-only memo
 * with a button that reads the converter's settings text, and the instructions above both.
 * authorize sends a copy of the services' connect block that carries the typed address and
 * password. On success it reads the converter's description back, hands it to
 * services_.authorized, disables both buttons and lists the identity in the memo. offerLogin fills
 * the edits from a block. Plain copies of the password are zeroed at each step.
 */
#include "visual-nr530/pages/authorization_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstring>
#include <string>

#include "interfaces/nr530_device.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/qt_password_edit.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-nr530/converter_identity.h"
#include "visual-nr530/converter_services.h"
#include "visual-nr530/pages/register_field.h"
#include "visual-nr530/settings_text.h"

namespace varkell::nr530_visual {

namespace {

namespace api = device_api::nr530;

// Each numbered step starts a new CRLF line indented by nine spaces under the heading sentence.
QString instructions() {
    const QString indent(9, u' ');
    return QStringLiteral("Для того, чтобы произвести авторизацию, необходимо:") + "\r\n" + indent +
           QStringLiteral("1) Ввести адрес и пароль преобразователя интерфейса") + "\r\n" + indent +
           QStringLiteral("2) Если адрес неизвестен или неизвестны настройки канала связи, то необходимо "
                          "выключить и включить устройство, нажать на кнопку \"Получить настройки "
                          "устройства\"") +
           "\r\n" + indent + QStringLiteral("3) Настроить канал связи");
}

}  // namespace

AuthorizationPage::AuthorizationPage(ConverterServices& services, QWidget* parent)
    : ConverterPage(services, "AuthorizationPage", parent),
      edit2_(new QLineEdit(QStringLiteral("0"))),
      edit3_(new QLineEdit),
      button4_(visual::makeButton(this, "Button4", QStringLiteral("Произвести авторизацию"))),
      memo1_(new QPlainTextEdit),
      button2_(visual::makeButton(this, "Button2", QStringLiteral("Получить настройки устройства"))),
      staticText1_(visual::makeLabel(this, "StaticText1", instructions())) {
    edit2_->setObjectName(QStringLiteral("Edit2"));
    // The address takes at most 3 digits. The password edit takes at most 8 characters and echoes
    // them hidden.
    shapeNumberEdit(edit2_);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    shapeTextEdit(edit3_);
    edit3_->setEchoMode(QLineEdit::Password);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setReadOnly(true);
    staticText1_->setWordWrap(true);

    auto* authorization = visual::makeGroupBox(this, "GroupBox1", QStringLiteral(" Авторизация "));
    auto* form = new QFormLayout(authorization);
    form->addRow(QStringLiteral("Адрес"), edit2_);
    form->addRow(QStringLiteral("Пароль"), edit3_);
    form->addRow(button4_);
    auto* information = visual::makeGroupBox(this, "GroupBox2", QStringLiteral(" Информация об устройстве "));
    auto* informationLayout = new QVBoxLayout(information);
    informationLayout->addWidget(memo1_, 1);
    informationLayout->addWidget(button2_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(staticText1_);
    layout->addWidget(authorization);
    layout->addWidget(information, 1);

    // Both buttons run their operation through runExclusiveOperation.
    connect(button4_, &QPushButton::clicked, this, [this] { visual::runExclusiveOperation([this] { authorize(); }); });
    connect(button2_, &QPushButton::clicked, this, [this] { visual::runExclusiveOperation([this] { readSettingsText(); }); });
}

// Zeroes whatever is still in the password edit when the page is destroyed.
AuthorizationPage::~AuthorizationPage() { platform::wipePasswordEdit(edit3_); }

void AuthorizationPage::prepare() {
    // Reapplied each time the page is prepared, so the label follows the page's current palette
    // and font.
    staticText1_->setPalette(palette());
    staticText1_->setFont(font());
}

void AuthorizationPage::offerLogin(const ConverterConnectBlock& login) {
    edit2_->setText(QString::number(login.NetworkAddress));
    // The password is read within the field's fixed size whether it ends in a NUL or not. The
    // local copy is zeroed once it has been put in the edit.
    std::string password(platform::fieldText(login.Password, sizeof login.Password));
    edit3_->setText(platform::fromCp1251(password));
    explicit_bzero(password.data(), password.size());
}

void AuthorizationPage::authorize() {
    services_.progressPosition(0);
    // Taken out of the edit (and wiped there) whatever the attempt's outcome.
    const platform::TakenPassword typed(edit3_);
    auto* connect = services_.device().find(device_api::kConnectToDevice);
    if (connect == nullptr) return;
    // An empty address gives "Значение не введено!". The address 300 gives the address-limit
    // message, and "1a" gives the general 0..255 message.
    const TypedValue address = typedNumber(edit2_->text(), "Сетевой адрес не должен быть больше 255!");
    if (!address.value) {
        visual::showValueError(address.refusal);
        return;
    }
    // A refused password has already been reported by refuseConverterText, so the operation simply
    // stops.
    std::optional<std::string> password = converterPassword(typed);
    if (!password) return;
    // The password travels only in a zeroed block that is wiped afterwards.
    ConverterConnectBlock block = services_.converter();
    // Zeroing first keeps the bytes after a short password at zero. A 5-character password, for
    // example, fills 5 bytes and leaves the rest 0.
    std::memset(block.Password, 0, sizeof block.Password);
    std::memcpy(block.Password, password->data(), password->size());
    explicit_bzero(password->data(), password->size());
    // The cast cannot truncate, because typedNumber only yields values from 0 to 255.
    block.NetworkAddress = static_cast<uint8_t>(*address.value);
    uint8_t reply[kConverterReplyBlockSize]{};
    const auto result = static_cast<uint8_t>(api::connectToConverter(connect, block, reply));
    // The whole block, including the password, is wiped before the result is checked, so it is
    // cleared on failure too.
    explicit_bzero(&block, sizeof block);
    if (!services_.checkDeviceResult(result)) return;

    // Only after a successful connect is the converter's own description fetched, and that fresh
    // block, not the one that was sent, is what authorized receives.
    auto* describe = services_.device().find(api::kGetDeviceDescription);
    if (describe == nullptr) return;
    ConverterConnectBlock fresh{};
    if (!services_.checkDeviceResult(describe(&fresh))) return;
    services_.authorized(fresh);
    // Nothing on this page enables these buttons again.
    button4_->setEnabled(false);
    button2_->setEnabled(false);
    services_.progressPosition(100);
    // The converter as it described itself, where its settings text would
    // stand: that button is done with now.
    memo1_->clear();
    // Each identity row is shown as its parts joined with ": ".
    for (const QStringList& row : converterIdentity(fresh)) memo1_->appendPlainText(row.join(QStringLiteral(": ")));
    visual::showPlainMessage("Авторизация произведена успешно!");
}

void AuthorizationPage::readSettingsText() {
    memo1_->clear();
    // This is kGetDescriptionDevice, the settings-text export, which is a different export from
    // the kGetDeviceDescription used by authorize.
    auto* describe = services_.device().find(api::kGetDescriptionDevice);
    if (describe == nullptr) return;
    uint8_t block[kConverterReplyBlockSize]{};
    if (!services_.checkDeviceResult(describe(block))) return;
    const ConverterSettingsText* text = nullptr;
    // The reply's first bytes are taken as the address of a ConverterSettingsText. settingsTextOf
    // turns that into text, and settingsLines splits the text into memo lines.
    std::memcpy(&text, block, sizeof text);
    for (const QString& line : settingsLines(settingsTextOf(text))) memo1_->appendPlainText(line);
}

}  // namespace varkell::nr530_visual
