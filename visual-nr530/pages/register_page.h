#pragma once
// A page of converter registers (addresses and identifiers, time-out and
// password, RS-232, RS-485, CAN, encryption): one row per register of the
// page, each with its "Считать" and "Записать" buttons.

#include <memory>
#include <vector>

#include "visual-nr530/pages/converter_page.h"
#include "visual-nr530/pages/register_field.h"

class QVBoxLayout;

namespace varkell::nr530_visual {

class RegisterPage : public ConverterPage {
public:
    RegisterPage(int page, ConverterServices& services, const char* objectName, QWidget* parent);

protected:
    QVBoxLayout* layout() const { return layout_; }

private:
    QVBoxLayout* layout_;
    std::vector<std::unique_ptr<RegisterField>> fields_;
};

// "Пароль и тайм-аут сеанса связи": the time-out register and the new access
// password, typed twice.
class PasswordPage final : public RegisterPage {
public:
    PasswordPage(ConverterServices& services, QWidget* parent);

private:
    void writePassword();
};

}  // namespace varkell::nr530_visual
