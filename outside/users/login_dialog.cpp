/*
 * Builds the modal login dialog and runs its tries. The Ok button goes to tryAccept, which picks
 * the path by mode: Login checks the name and password through UserDirectory and counts failures
 * up to kMaxTries, while FirstAccount compares password and confirmation, then asks the directory
 * to create the first supervisor. Success goes through acceptAs, which stores the name and level
 * before accept(), so a caller reads them once exec() returns Accepted. Passwords are taken out of
 * their edits with Password inside inner scopes, so they are cleared before any message is shown.
 */
#include "outside/users/login_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/users.h"
#include "outside/users/account_file.h"
#include "outside/users/dialog_support.h"
#include "outside/users/user_texts.h"

namespace varkell::users {
namespace {

QLineEdit* passwordEdit(const char* objectName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    shapePasswordEdit(edit);
    return edit;
}

}  // namespace

LoginDialog::LoginDialog(UserDirectory& directory, Mode mode, const QString& title,
                         QWidget* parent)
    : QDialog(parent), directory_(directory), mode_(mode) {
    setObjectName("LoginDialog");
    setWindowTitle(title);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    if (mode_ == Mode::FirstAccount) {
        // The password rule is said before the first try, not after a refusal.
        auto* hint = new QLabel(uiText(texts::kFirstAccountHint) + QLatin1Char('\n') +
                                    uiText(texts::outcomeText(Outcome::PasswordTooShort)) +
                                    QLatin1Char('.'),
                                this);
        hint->setObjectName("labelHint");
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }

    auto* form = new QFormLayout;
    editUserName_ = new QLineEdit(this);
    editUserName_->setObjectName("editUserName");
    shapeUserNameEdit(editUserName_);
    form->addRow(uiText(texts::kUserName), editUserName_);
    editPassword_ = passwordEdit("editPassword", this);
    form->addRow(uiText(texts::kPassword), editPassword_);
    if (mode_ == Mode::FirstAccount) {
        editPasswordConfirm_ = passwordEdit("editPasswordConfirm", this);
        form->addRow(uiText(texts::kPasswordConfirm), editPasswordConfirm_);
    }
    layout->addLayout(form);
    keepFieldsReadable(form);

    labelMessage_ = new QLabel(this);
    labelMessage_->setObjectName("labelMessage");
    labelMessage_->setWordWrap(true);
    labelMessage_->setStyleSheet("color: #b00000");
    reserveMessageRoom(labelMessage_);
    layout->addWidget(labelMessage_);
    // The refusal stays only until the user corrects the input.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textEdited, labelMessage_, &QLabel::clear);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(uiText(texts::kOk), QDialogButtonBox::AcceptRole);
    ok->setObjectName("buttonOk");
    // As the default button, Ok is what Enter presses, so pressing Enter also goes through
    // tryAccept.
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(uiText(texts::kCancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName("buttonCancel");
    layout->addWidget(buttons);

    // Ok is tied to tryAccept, not accept, so the dialog is only accepted after the checks pass.
    connect(ok, &QPushButton::clicked, this, &LoginDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void LoginDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed after the base show event, when the dialog has its size, so centreOverOwner can use
    // its rect.
    centreOverOwner(this);
}

void LoginDialog::tryAccept() {
    const std::optional<std::string> name = userNameIn(editUserName_);
    if (mode_ == Mode::Login) {
        // In Login mode a name that Windows-1251 cannot write becomes empty and counts as a failed
        // try with the same message, so the refusal never tells why.
        tryLogin(name.value_or(std::string()));
    } else if (!name) {
        showProblem(uiText(texts::outcomeText(Outcome::InvalidName)));
    } else {
        tryCreateFirstAccount(*name);
    }
}

void LoginDialog::tryLogin(const std::string& name) {
    std::optional<uint8_t> level;
    {
        // Password clears the edit when it is taken; its scope ends before any message is shown,
        // so the text does not outlive the check.
        const Password password(editPassword_);
        if (!name.empty()) level = directory_.verifyLogin(name, password.text());
    }
    // A level above kLevelSupervisor is treated as a refusal, like a failed check.
    if (level && *level <= kLevelSupervisor) {
        acceptAs(name, *level);
        return;
    }
    // One text for every cause: nothing tells whether the name exists.
    if (++failures_ >= kMaxTries) {
        reject();
        return;
    }
    showProblem(uiText(texts::kLoginRefused));
    editPassword_->setFocus();
}

void LoginDialog::tryCreateFirstAccount(const std::string& name) {
    Outcome outcome;
    {
        const Password password(editPassword_);
        const Password confirmation(editPasswordConfirm_);
        // Both edits are already cleared by taking them; a mismatch counts no failure, since
        // FirstAccount mode has no limit on tries.
        if (!(password == confirmation)) {
            showProblem(uiText(texts::kPasswordsDiffer));
            editPassword_->setFocus();
            return;
        }
        outcome = directory_.createFirstSupervisor(name, password.text());
    }
    if (outcome == Outcome::Done) {
        acceptAs(name, kLevelSupervisor);
        return;
    }
    // The name stays; the passwords, cleared once read, are typed again.
    showProblem(uiText(texts::outcomeText(outcome)));
    // Only the password-length outcomes move the focus to the password edit; for other outcomes
    // the focus stays where it is.
    if (outcome == Outcome::PasswordTooShort || outcome == Outcome::PasswordTooLong)
        editPassword_->setFocus();
}

void LoginDialog::acceptAs(const std::string& name, uint8_t level) {
    // Set before accept() so that acceptedName and acceptedLevel are valid when exec() returns.
    acceptedName_ = name;
    acceptedLevel_ = level;
    accept();
}

void LoginDialog::showProblem(const QString& text) { labelMessage_->setText(text); }

}  // namespace varkell::users
