#pragma once
// The settings dialog of the protocol library: a settings page and an about
// page in tabs, with OK, Cancel and Apply.

#include <functional>

#include <QDialog>

#include "protocol-nr/link_settings.h"

class QPushButton;

namespace varkell::nr {

class CTabSet;

class CMeterNRpDlg : public QDialog {
    Q_OBJECT
public:
    // `apply` takes the values the user applies (Apply, or OK).
    using ApplyHandler = std::function<void(LinkSettings)>;

    CMeterNRpDlg(LinkSettings current, ApplyHandler apply, QWidget* parent = nullptr);

private slots:
    // False when an edit holds no value that can be stored: the user is
    // told, nothing is stored and the dialog stays open.
    bool onApply();
    void onOk();
    void onEdited();

private:
    CTabSet* settingsPage_;
    QPushButton* applyButton_;
    ApplyHandler apply_;
};

}  // namespace varkell::nr
