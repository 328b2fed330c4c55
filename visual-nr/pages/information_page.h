#pragma once
// "Информация": the meter's picture, designation and properties.

#include "visual-common/frame/information_view.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class InformationPage final : public NrPage {
public:
    explicit InformationPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    visual::InformationView* view_;
};

}  // namespace varkell::nr_visual
