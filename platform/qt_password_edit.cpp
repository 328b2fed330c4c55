#include "platform/qt_password_edit.h"

#include <QLineEdit>
#include <QString>

#include <cstring>

namespace varkell::platform {

namespace {

// Takes the edit's text out and empties the edit; `held` still shares the
// edit's former UTF-16 buffer (Qt shares string data) and is wiped by the caller.
QString takeText(QLineEdit* edit) {
    QString held = edit->text();
    // setText, unlike clear, also drops the undo history, which keeps every
    // typed character.
    edit->setText(QString());
    return held;
}

// Wiped in place, without detaching: every copy that still shares the buffer
// reads zeros from now on. Static (read-only) text is no password.
void wipeInPlace(QString& held) {
    if (held.data_ptr().isMutable() && !held.isEmpty()) {
        explicit_bzero(const_cast<QChar*>(held.constData()), static_cast<std::size_t>(held.size()) * sizeof(QChar));
    }
}

}  // namespace

TakenPassword::TakenPassword(QLineEdit* edit) {
    QString held = takeText(edit);
    bytes_ = held.toUtf8();
    wipeInPlace(held);
}

TakenPassword::~TakenPassword() { wipeBytes(bytes_); }

void wipePasswordEdit(QLineEdit* edit) {
    QString held = takeText(edit);
    wipeInPlace(held);
}

void wipeBytes(QByteArray& bytes) {
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable()) {
        explicit_bzero(bytes.data(), static_cast<std::size_t>(bytes.size()));
    }
}

}  // namespace varkell::platform
