#pragma once
// "О программе...": the program's name and version, its version texts and
// the operating system.

#include <QDialog>

#include "host/exe_info.h"

class QLabel;
class QPlainTextEdit;

namespace varkell::host {

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
    // Fills the label and the memo from the version texts.
    void fill(const TExeInfo& info);

private:
    QLabel* label_ = nullptr;         // Label1
    QPlainTextEdit* memo_ = nullptr;  // Memo1
};

}  // namespace varkell::host
