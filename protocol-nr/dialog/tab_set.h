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

signals:
    void edited();

private slots:
    void onEditChanged();

private:
    QLineEdit* timeEdit_;
    QLineEdit* requestEdit_;
    LinkSettings pending_;
};

}  // namespace varkell::nr
