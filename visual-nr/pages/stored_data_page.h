#pragma once
// "Чтение сохранённых данных": freezing the registers into a separate memory
// area of the meter and reading the frozen values item by item.

#include <QLabel>
#include <QLineEdit>

#include <optional>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class StoredDataPage final : public NrPage {
public:
    explicit StoredDataPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override { context_.emplace(context); }

    void button80Click();  // "Фиксирование показаний"
    void button76Click();  // "Считать" the item of RadioGroup12

private:
    std::optional<PageContext> context_;
    visual::RadioGroup* radioGroup12_;
    QLineEdit* edit45_;
    QLabel* label122_;
};

}  // namespace varkell::nr_visual
