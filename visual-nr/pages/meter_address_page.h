#pragma once
// "Адрес счетчика": the meter's network address and its change.

#include <QLineEdit>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class MeterAddressPage final : public NrPage {
public:
    explicit MeterAddressPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void writeAddress();  // WriteButton1

    QLineEdit* edit16_;
};

}  // namespace varkell::nr_visual
