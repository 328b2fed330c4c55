#pragma once
// The JX plug-in's form: every page of the generation in index order.

#include <vector>

#include "visual-common/frame/page_form.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class VisualJx;

class FormVisual final : public visual::PageForm {
public:
    FormVisual(VisualJx& plugin, QWidget* parent);

    JxPage* page(int index) const;
    // The help-page browser goes away when the plug-in is disconnected.
    void releaseBrowser();

private:
    std::vector<JxPage*> pages_;
};

}  // namespace varkell::jx_visual
