#pragma once
// The settings page of the protocol library's dialog: the answer time-out and
// the number of attempts, each 1..65535.

#include <QWidget>

#include "protocol-nr/link_settings.h"

class QLineEdit;

namespace varkell::nr {

class CTabSet : public QWidget {
    Q_OBJECT
public:
    CTabSet(LinkSettings current, QWidget* parent = nullptr);

    // The values of both edits, as typed; valid only while unstorableEdit()
    // finds none.
    LinkSettings typed() const;
    // The first edit whose whole text is no value Apply could store (empty,
    // 0 or above 65535), with its label's text; null when both can be stored.
    QLineEdit* unstorableEdit(QString* label) const;
    // Shows what is stored: each edit gets its value (Apply stays as it is).
    void showStored(LinkSettings stored);

signals:
    void edited();

private:
    QString timeLabel_;
    QString requestLabel_;
    QLineEdit* timeEdit_;
    QLineEdit* requestEdit_;
};

}  // namespace varkell::nr
