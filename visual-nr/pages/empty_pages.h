#pragma once
// Pages whose controls and handlers are still to come: each already has its
// own class, index and caption, so that every menu item opens its page.

#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

#define VARKELL_NR_PAGE(ClassName, pageIndex)                                                   \
    class ClassName final : public NrPage {                                                      \
    public:                                                                                      \
        explicit ClassName(QWidget* parent = nullptr) : NrPage(pageIndex, #ClassName, parent) {} \
    }

VARKELL_NR_PAGE(LinkJournalPage, kLinkJournalPage);
VARKELL_NR_PAGE(DailyGraphPage, kDailyGraphPage);

#undef VARKELL_NR_PAGE

}  // namespace varkell::nr_visual
