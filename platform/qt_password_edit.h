#pragma once
// Passwords typed into edits: taken out once and wiped, so that neither the
// edit (its text or its undo history) nor a copy of ours keeps them after
// the attempt. Every dialog and page that takes a password uses this.

#include <QByteArray>

#include <string_view>

class QLineEdit;

namespace varkell::platform {

// A password taken out of an edit as UTF-8. The edit is emptied at once,
// with its undo history, and the UTF-16 text it held is wiped; the UTF-8
// bytes are wiped when this object ends.
class TakenPassword {
public:
    explicit TakenPassword(QLineEdit* edit);
    ~TakenPassword();
    TakenPassword(const TakenPassword&) = delete;
    TakenPassword& operator=(const TakenPassword&) = delete;

    std::string_view text() const { return {bytes_.constData(), static_cast<std::size_t>(bytes_.size())}; }
    bool empty() const { return bytes_.isEmpty(); }
    bool operator==(const TakenPassword& other) const { return text() == other.text(); }

private:
    QByteArray bytes_;
};

// Empties a password edit with its undo history and wipes the text it held.
void wipePasswordEdit(QLineEdit* edit);

// Overwrites the bytes of a copy before it is given up.
void wipeBytes(QByteArray& bytes);

}  // namespace varkell::platform
