#pragma once
// The login dialog: user name and masked password, at most three tries. On a
// machine without accounts it makes the first one, a supervisor.

#include <QDialog>

#include <cstdint>
#include <string>

#include "outside/users/user_directory.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace varkell::users {

class LoginDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Login, FirstAccount };
    static constexpr int kMaxTries = 3;

    LoginDialog(UserDirectory& directory, Mode mode, const QString& title, QWidget* parent);

    // Who was accepted (valid once the dialog is accepted).
    const std::string& acceptedName() const { return acceptedName_; }
    uint8_t acceptedLevel() const { return acceptedLevel_; }
    // The dialog was refused because every try failed.
    bool triesUsedUp() const { return failures_ >= kMaxTries; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void tryAccept();

private:
    void tryLogin(const std::string& name);
    void tryCreateFirstAccount(const std::string& name);
    void acceptAs(const std::string& name, uint8_t level);
    void showProblem(const QString& text);

    UserDirectory& directory_;
    const Mode mode_;
    int failures_ = 0;
    std::string acceptedName_;
    uint8_t acceptedLevel_ = 0;

    QLineEdit* editUserName_ = nullptr;
    QLineEdit* editPassword_ = nullptr;
    QLineEdit* editPasswordConfirm_ = nullptr;  // first account only
    QLabel* labelMessage_ = nullptr;
};

}  // namespace varkell::users
