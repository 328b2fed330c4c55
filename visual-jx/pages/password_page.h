#pragma once
// "Пароль счетчика": three nine-digit passwords (JX6) or one 0..255 (JX4),
// each typed twice. A password request is sent once: the protocol library's
// attempt count is set to 1 around the write and restored whatever happens.

#include <QLineEdit>

#include <vector>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class PasswordPage final : public JxPage {
public:
    explicit PasswordPage(VisualJx& plugin);

private:
    struct PasswordRow {
        QLineEdit* password;
        QLineEdit* repeat;
        uint8_t number;
    };
    void writePassword(const PasswordRow& row);

    std::vector<PasswordRow> rows_;
};

}  // namespace varkell::jx_visual
