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

    // The last values the edits held that were in range: what Apply stores.
    LinkSettings pending() const { return pending_; }
    // The first edit that holds a number Apply could not store (0 or above
    // 65535), with its label's text; null when both can be stored. An empty
    // edit is not one: it keeps the last number it held.
    QLineEdit* unstorableEdit(QString* label) const;
    // Shows what is stored: each edit gets its value (Apply stays as it is).
    void showStored(LinkSettings stored);

signals:
    void edited();

private slots:
    void onEditChanged();

private:
    QString timeLabel_;
    QString requestLabel_;
    QLineEdit* timeEdit_;
    QLineEdit* requestEdit_;
    LinkSettings pending_;
};

}  // namespace varkell::nr
