#pragma once
// "Лимиты по сумме энергии": the current remainder and the month's initial
// value of the limit on the sum of all tariffs.

#include <QCheckBox>
#include <QLineEdit>

#include <optional>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class EnergySumLimitPage final : public NrPage {
public:
    explicit EnergySumLimitPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button73Click();        // "Считать"
    void writeButton130Click();  // "Записать"

private:
    std::optional<PageContext> context_;
    QCheckBox* checkBox2_;  // the current remainder, kind 2
    QLineEdit* edit21_;
    QCheckBox* checkBox6_;  // the month's initial value, kind 1
    QLineEdit* edit43_;
};

}  // namespace varkell::nr_visual
