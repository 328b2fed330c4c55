#pragma once
// What both user-access dialogs share: reading names and passwords out of
// the edits, and telling the user through the message-box seam.

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qt_password_edit.h"
#include "platform/user_dialogs.h"

class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace varkell::users {

// A password taken out of an edit, with the edit and every copy wiped.
using Password = platform::TakenPassword;

// The user name in an edit as Windows-1251; nullopt when it holds a
// character that Windows-1251 cannot write.
std::optional<std::string> userNameIn(const QLineEdit* edit);

// The shapes of the dialogs' fields: a user name is kept in the store as
// Windows-1251; a password only as its hash, so it may be of any script.
void shapeUserNameEdit(QLineEdit* edit);
void shapePasswordEdit(QLineEdit* edit);

QString uiText(std::string_view utf8);

// Layout help for both dialogs: every field of the form keeps room for a
// name or password of ordinary length, and a message label keeps two lines
// of room, so that a message never squeezes the fields.
void keepFieldsReadable(QFormLayout* form);
void reserveMessageRoom(QLabel* label);

// Places a dialog over the middle of the window it belongs to. A window
// that is maximised fills the screen's free area even while the window
// manager has not yet given it that size; one the window manager has not
// shown yet counts as the middle of the screen.
void centreOverOwner(QWidget* dialog);

// A message box through the seam (texts in UTF-8); returns the answer.
int32_t tellUser(std::string_view caption, const std::string& text,
                 int32_t icon = VarkellIconWarning, int32_t buttons = VarkellButtonsOk,
                 int32_t defaultAnswer = VarkellAnswerOk);

}  // namespace varkell::users
