#pragma once
// "Пароль счетчика": the meter's three passwords, each typed twice. The
// password command goes to the meter once: the protocol library's attempts
// are set to 1 around it.

#include <QLineEdit>
#include <QPushButton>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class MeterPasswordPage final : public NrPage {
public:
    explicit MeterPasswordPage(QWidget* parent = nullptr);

private:
    // Password number 0, 1 or 2 from the pair of edits.
    void writePassword(uint8_t number, QLineEdit* typed, QLineEdit* repeated);
    QWidget* passwordGroup(const QString& title, const char* buttonName, uint8_t number, const char* firstEdit,
                           const char* secondEdit);
};

}  // namespace varkell::nr_visual
