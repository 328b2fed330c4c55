#pragma once
// Key filters of edits that take numbers: a typed character outside the
// allowed set is refused with the system's beep, never dropped unnoticed;
// editing keys without text (arrows, delete) and backspace pass.

#include <QObject>
#include <QString>

#include <optional>

namespace varkell::visual {

class CharacterFilter final : public QObject {
public:
    CharacterFilter(QString allowed, QObject* parent) : QObject(parent), allowed_(std::move(allowed)) {}

    // Digits 0..9 (and backspace).
    static CharacterFilter* digits(QObject* parent);
    // Digits and both decimal separators, the comma and the point: a
    // decimal number is typed either way (a text that is then no number is
    // refused when it is used, not shortened while typed).
    static CharacterFilter* decimalDigits(QObject* parent);

    bool accepts(const QString& typed) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString allowed_;
};

// The key filter of limit edits: digits, "-" and backspace pass; a comma or
// a point becomes the program locale's decimal separator when the edit holds no
// separator yet, is not empty and the caret is not at its start, and is
// refused otherwise; every other character is refused (with the beep). Where
// the meter keeps a number with a few decimals only, a key that would give
// the text more is refused too: the meter would cut the value it is sent.
// Installed on a QLineEdit; typing over a selection replaces it.
class DecimalFilter final : public QObject {
public:
    static constexpr int kAnyDecimals = -1;

    explicit DecimalFilter(QObject* parent) : QObject(parent) {}

    // At most `decimals` digits after the separator (0: whole numbers only).
    void setMostDecimals(int decimals) { mostDecimals_ = decimals; }

    // What typing `typed` into `text` with the caret at `caret` inserts:
    // nullopt drops the key.
    static std::optional<QString> accepted(const QString& text, int caret, QChar typed,
                                           int mostDecimals = kAnyDecimals);
    // The digits after the decimal separator (either one) of a number's text.
    static int decimalsOf(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int mostDecimals_ = kAnyDecimals;
};

// Lists chosen from by mouse only: every key is refused but those that move
// the focus on (Tab, Backtab).
class KeyRefusal final : public QObject {
public:
    explicit KeyRefusal(QObject* parent) : QObject(parent) {}
    static bool refuses(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace varkell::visual
