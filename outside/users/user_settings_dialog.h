#pragma once
// The user-settings dialog: the accounts, and adding, removing, changing the
// level or the password of one, on behalf of the logged-in administrator or
// supervisor. The rules themselves are UserDirectory's.

#include <QDialog>

#include <string>

#include "outside/users/user_directory.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace varkell::users {

class UserSettingsDialog : public QDialog {
    Q_OBJECT

public:
    UserSettingsDialog(UserDirectory& directory, std::string actor, QWidget* parent);

private slots:
    void showSelected();
    void addAccount();
    void removeAccount();
    void changeLevel();
    void changePassword();

private:
    void fillList();
    // Tells the user why an action was refused; true when it was done.
    bool report(Outcome outcome);
    // The name and the two passwords of the form, checked; nullopt after
    // telling the user what is wrong.
    std::optional<std::string> formName();

    UserDirectory& directory_;
    const std::string actor_;

    QListWidget* listUsers_ = nullptr;
    QLineEdit* editUserName_ = nullptr;
    QComboBox* comboLevel_ = nullptr;
    QLineEdit* editPassword_ = nullptr;
    QLineEdit* editPasswordConfirm_ = nullptr;
};

}  // namespace varkell::users
