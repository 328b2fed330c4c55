#pragma once
// "Установка соединения": the meter address and password asked before a
// search. The password is masked and lives only until the search has used it.

#include <QDialog>
#include <string>

class QLineEdit;

namespace varkell::host {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    std::string address() const;
    std::string password() const;
    // Puts the password field back to its initial text.
    void forgetPassword();

public slots:
    // Closes the dialog only for an address and a password a search can use.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* address_ = nullptr;   // EAdress
    QLineEdit* password_ = nullptr;  // EPassword
};

}  // namespace varkell::host
