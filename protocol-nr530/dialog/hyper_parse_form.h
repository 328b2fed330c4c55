#pragma once
// The dialog of the HTML tokenizer: a file box with "Browse", "Parse HTML!"
// and a memo that lists the items of the parsed file.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace varkell::nr530 {

class TForm1 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // What "Parse HTML!" does: the memo lists the items of the file in FileBox.
    void parseFile();
    // What "Browse" does: the chosen file goes into FileBox.
    void browse();

private:
    QPlainTextEdit* memo_;
    QLineEdit* fileBox_;
    QPushButton* browseButton_;
    QPushButton* parseButton_;
};

}  // namespace varkell::nr530
