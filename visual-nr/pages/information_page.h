#pragma once
// "Информация": the meter's picture, designation and properties.

#include <QLabel>
#include <QTreeWidget>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class InformationPage final : public NrPage {
public:
    explicit InformationPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QLabel* image1_;
    QLabel* label1_;
    QTreeWidget* listView1_;
};

}  // namespace varkell::nr_visual
