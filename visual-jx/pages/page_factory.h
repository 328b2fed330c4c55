#pragma once
// The page class of each page of the form.

#include "visual-jx/page_catalog.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

JxPage* makePage(PageId id, VisualJx& plugin);

}  // namespace varkell::jx_visual
