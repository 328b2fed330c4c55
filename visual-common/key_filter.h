#pragma once
// Key filters of edits that take numbers: a typed character outside the
// allowed set is dropped; editing keys without text (arrows, delete) and
// backspace pass.

#include <QObject>
#include <QString>

namespace varkell::visual {

class CharacterFilter final : public QObject {
public:
    CharacterFilter(QString allowed, QObject* parent) : QObject(parent), allowed_(std::move(allowed)) {}

    // Digits 0..9 (and backspace).
    static CharacterFilter* digits(QObject* parent);
    // Digits and the comma.
    static CharacterFilter* digitsAndComma(QObject* parent);

    bool accepts(const QString& typed) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString allowed_;
};

}  // namespace varkell::visual
