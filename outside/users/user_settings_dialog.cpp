/*
 * Builds a modal Qt dialog in which the logged-in actor manages the accounts of a UserDirectory
 * held by reference. The list shows each account's name, converted from CP1251 bytes for display,
 * together with its level, and keeps the raw name bytes in Qt::UserRole. Selecting a row copies
 * the name and level into the form. Each button reads the form, checks the name and the password
 * confirmation locally, and passes the request to the matching UserDirectory method, whose rules
 * decide. report then refills the list from the directory's accounts and shows any refusal as a
 * message.
 */
#include "outside/users/user_settings_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "interfaces/users.h"
#include "outside/users/dialog_support.h"
#include "outside/users/user_texts.h"
#include "platform/qt_text.h"

namespace varkell::users {
namespace {

QPushButton* button(std::string_view text, const char* objectName, QWidget* parent) {
    auto* pushButton = new QPushButton(uiText(text), parent);
    pushButton->setObjectName(objectName);
    // No button becomes the dialog's default when it takes focus, so Enter in a field does not
    // trigger an action.
    pushButton->setAutoDefault(false);
    return pushButton;
}

QLineEdit* passwordEdit(const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    shapePasswordEdit(edit);
    return edit;
}

}  // namespace

UserSettingsDialog::UserSettingsDialog(UserDirectory& directory, std::string actor,
                                       QWidget* parent)
    : QDialog(parent), directory_(directory), actor_(std::move(actor)) {
    setObjectName("UserSettingsDialog");
    setWindowTitle(uiText(texts::kSettingsTitle));
    setModal(true);

    listUsers_ = new QListWidget(this);
    listUsers_->setObjectName("listUsers");

    editUserName_ = new QLineEdit(this);
    editUserName_->setObjectName("editUserName");
    shapeUserNameEdit(editUserName_);
    comboLevel_ = new QComboBox(this);
    comboLevel_->setObjectName("comboLevel");
    // Every level is listed, so that a selected account shows its own; only
    // the levels this user may grant can be chosen.
    const uint8_t ownLevel = directory_.levelOf(actor_).value_or(kLevelUser);
    // If the combo's model is not a QStandardItemModel the cast gives nullptr, and then no level
    // is disabled.
    auto* levels = qobject_cast<QStandardItemModel*>(comboLevel_->model());
    for (uint8_t level = kLevelUser; level <= kLevelSupervisor; ++level) {
        comboLevel_->addItem(uiText(texts::levelName(level)), level);
        // Disabled items stay in the list, so showSelected can still display the level of an
        // account above the actor.
        if (level > ownLevel && levels != nullptr) levels->item(level)->setEnabled(false);
    }
    editPassword_ = passwordEdit("editPassword", this);
    editPasswordConfirm_ = passwordEdit("editPasswordConfirm", this);

    auto* form = new QFormLayout;
    form->addRow(uiText(texts::kUserName), editUserName_);
    form->addRow(uiText(texts::kLevel), comboLevel_);
    form->addRow(uiText(texts::kPassword), editPassword_);
    form->addRow(uiText(texts::kPasswordConfirm), editPasswordConfirm_);

    auto* actions = new QHBoxLayout;
    QPushButton* add = button(texts::kAdd, "buttonAdd", this);
    QPushButton* remove = button(texts::kRemove, "buttonRemove", this);
    QPushButton* setLevel = button(texts::kSetLevel, "buttonSetLevel", this);
    QPushButton* setPassword = button(texts::kSetPassword, "buttonSetPassword", this);
    QPushButton* close = button(texts::kClose, "buttonClose", this);
    for (QPushButton* b : {add, remove, setLevel, setPassword}) actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listUsers_);
    layout->addLayout(form);
    layout->addLayout(actions);
    keepFieldsReadable(form);
    // The list is at least five lines of its own font tall.
    listUsers_->setMinimumHeight(listUsers_->fontMetrics().lineSpacing() * 5);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(listUsers_, &QListWidget::currentRowChanged, this, &UserSettingsDialog::showSelected);
    connect(add, &QPushButton::clicked, this, &UserSettingsDialog::addAccount);
    connect(remove, &QPushButton::clicked, this, &UserSettingsDialog::removeAccount);
    connect(setLevel, &QPushButton::clicked, this, &UserSettingsDialog::changeLevel);
    connect(setPassword, &QPushButton::clicked, this, &UserSettingsDialog::changePassword);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The list shows the accounts as the directory last read them; no refresh happens here.
    fillList();
}

void UserSettingsDialog::fillList() {
    listUsers_->clear();
    for (const Account& account : directory_.accounts()) {
        auto* item = new QListWidgetItem(platform::fromCp1251(account.name) + " (" +
                                         uiText(texts::levelName(account.level)) + ")");
        // The raw bytes are kept, not the displayed text, so the name goes back to UserDirectory
        // unchanged.
        item->setData(Qt::UserRole, QByteArray::fromStdString(account.name));
        listUsers_->addItem(item);
    }
}

void UserSettingsDialog::showSelected() {
    const QListWidgetItem* item = listUsers_->currentItem();
    if (item == nullptr) return;
    const std::string name = item->data(Qt::UserRole).toByteArray().toStdString();
    editUserName_->setText(platform::fromCp1251(name));
    // An account that is no longer found shows as user level.
    const int index = comboLevel_->findData(directory_.levelOf(name).value_or(kLevelUser));
    if (index >= 0) comboLevel_->setCurrentIndex(index);
}

bool UserSettingsDialog::report(Outcome outcome) {
    // The list is rebuilt after every outcome, refused or not, because each directory call rereads
    // the store and may have picked up changes.
    fillList();
    if (outcome == Outcome::Done) return true;
    tellUser(texts::kErrorCaption, std::string(texts::outcomeText(outcome)));
    return false;
}

std::optional<std::string> UserSettingsDialog::formName() {
    // A nullopt from userNameIn is reported as InvalidName, just like a name that isValidUserName
    // refuses.
    std::optional<std::string> name = userNameIn(editUserName_);
    if (!name || !isValidUserName(*name)) {
        report(Outcome::InvalidName);
        return std::nullopt;
    }
    return name;
}

void UserSettingsDialog::addAccount() {
    const std::optional<std::string> name = formName();
    if (!name) return;
    // A disabled level cannot be picked here, and addAccount checks the level against the actor's
    // own level in any case.
    const auto level = static_cast<uint8_t>(comboLevel_->currentData().toUInt());
    const Password password(editPassword_);
    const Password confirmation(editPasswordConfirm_);
    // The passwords are compared before the directory is touched. A mismatch changes nothing and
    // leaves the list as it is.
    if (!(password == confirmation)) {
        tellUser(texts::kErrorCaption, std::string(texts::kPasswordsDiffer));
        return;
    }
    report(directory_.addAccount(actor_, *name, level, password.text()));
}

void UserSettingsDialog::removeAccount() {
    const std::optional<std::string> name = formName();
    if (!name) return;
    // The question quotes the field's text as typed, not the converted name bytes.
    const std::string question = std::string(texts::kConfirmRemove) + "\"" +
                                 editUserName_->text().toStdString() + "\"?";
    if (tellUser(texts::kAttentionCaption, question, VarkellIconQuestion, VarkellButtonsYesNo,
                 VarkellAnswerNo) != VarkellAnswerYes) {
        return;
    }
    // The name field is cleared only when the removal succeeded.
    if (report(directory_.removeAccount(actor_, *name))) editUserName_->clear();
}

void UserSettingsDialog::changeLevel() {
    const std::optional<std::string> name = formName();
    if (!name) return;
    const auto level = static_cast<uint8_t>(comboLevel_->currentData().toUInt());
    // The chosen level is passed even when it is unchanged, and the directory rewrites the store
    // either way.
    report(directory_.changeLevel(actor_, *name, level));
}

void UserSettingsDialog::changePassword() {
    const std::optional<std::string> name = formName();
    if (!name) return;
    // Only the new password and its confirmation are read; no old password is asked for.
    const Password password(editPassword_);
    const Password confirmation(editPasswordConfirm_);
    if (!(password == confirmation)) {
        tellUser(texts::kErrorCaption, std::string(texts::kPasswordsDiffer));
        return;
    }
    report(directory_.changePassword(actor_, *name, password.text()));
}

}  // namespace varkell::users
