#pragma once
// The templates page ("Шаблоны"): the whole tariff program to and from a
// template file and the meter, and the clears of the editor's program.

#include "visual-common/tariff/tariff_program.h"
#include "visual-jx/pages/jx_page.h"
#include "visual-jx/tariff_link.h"

namespace varkell::jx_visual {

class TemplatesPage final : public JxPage {
public:
    explicit TemplatesPage(VisualJx& plugin);

private:
    void openTemplate();
    void saveTemplate();
    void readProgram();
    void writeProgram();
    void clear(visual::ClearMode mode);

    TariffLink link_;
};

}  // namespace varkell::jx_visual
