#pragma once
// "Индикация счетчика": the meter's display items, asked from the device
// library once; the chosen item is shown on the meter's display.

#include <QListWidget>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class DisplayItemsPage final : public NrPage {
public:
    explicit DisplayItemsPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void showItem();  // Button45

    QListWidget* listBox1_;
};

}  // namespace varkell::nr_visual
