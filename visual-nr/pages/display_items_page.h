#pragma once
// "Индикация счетчика": the meter's display items, asked from the device
// library once; showing an item comes with the service pages.

#include <QListWidget>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class DisplayItemsPage final : public NrPage {
public:
    explicit DisplayItemsPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QListWidget* listBox1_;
};

}  // namespace varkell::nr_visual
