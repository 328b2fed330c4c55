#pragma once
// The control builders live in visual-common; the NR pages use them by their
// short names.

#include "visual-common/controls/page_widgets.h"

namespace varkell::nr_visual {

using visual::fillDateList;
using visual::makeButton;
using visual::makeCaption;
using visual::makeDateList;
using visual::makeGroupBox;
using visual::makeLabel;
using visual::makeListView;
using visual::resetListView;

}  // namespace varkell::nr_visual
