#pragma once
// Packing a page table into the host's VisualMenuTable and its page-menu
// image list.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/visual_plugin.h"
#include "visual-common/frame/page_table.h"

namespace varkell::visual {

// The longest caption copied into the host table (in Windows-1251 bytes).
inline constexpr std::size_t kPackedCaptionMax = 30;

// The encoded image file (PNG, ...) of the icon with this name.
using IconSource = std::function<std::vector<uint8_t>(const std::string& iconName)>;

struct PackedMenu {
    int groups = 0;
    int items = 0;
};

// Clears the length bytes and image indexes of the host table, then copies
// every group and item offered at `userLevel` (see isOffered) in table order.
// Each packed item gets the running count of packed items as its image index
// and its icon is appended to `images` (when given). A group whose items are
// all skipped stays as an empty group.
PackedMenu packMenu(const PageTable& pages, uint8_t userLevel, uint8_t offerMask,
                    VisualMenuTable& table, const PageImageList* images, const IconSource& icons);

// A Windows-1251 caption as the table holds it, cut to kPackedCaptionMax.
void setMenuCaption(MenuCaption& slot, const std::string& utf8Caption);

}  // namespace varkell::visual
