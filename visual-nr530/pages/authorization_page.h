#pragma once
// "Информация об устройстве": the authorization with the converter (address
// and password) and the converter's own settings text, with the
// instructions for both.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "interfaces/nr530_device.h"
#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class AuthorizationPage final : public ConverterPage {
public:
    AuthorizationPage(ConverterServices& services, QWidget* parent);
    // A password offered or typed and never used goes with the page, wiped.
    ~AuthorizationPage() override;
    void prepare() override;

    // The address and password the user gave the search (the block's
    // offsets 48 and 34), offered in the edits.
    void offerLogin(const ConverterConnectBlock& login);
    void authorize();
    void readSettingsText();

private:
    QLineEdit* edit2_;
    QLineEdit* edit3_;
    QPushButton* button4_;
    QPlainTextEdit* memo1_;
    QPushButton* button2_;
    QLabel* staticText1_;
};

}  // namespace varkell::nr530_visual
