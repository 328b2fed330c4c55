/*
 * Builds one page per index of the plug-in's generation through makePage, keeps them in pages_ in
 * that order for page() lookups, and shows page 0 first.
 */
#include "visual-jx/form_visual.h"

#include "visual-jx/pages/page_factory.h"
#include "visual-jx/visual_jx.h"

namespace varkell::jx_visual {

FormVisual::FormVisual(VisualJx& plugin, QWidget* parent) : PageForm(parent) {
    for (int index = 0; index < plugin.generation().pageCount; ++index) {
        JxPage* page = makePage(*pageAt(plugin.generation(), index), plugin);
        pages_.push_back(page);
        addPage(page);
    }
    setActivePage(0);
}

JxPage* FormVisual::page(int index) const {
    // Out-of-range indexes give nullptr.
    if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

void FormVisual::releaseBrowser() {
    for (JxPage* page : pages_) page->release();
}

}  // namespace varkell::jx_visual
