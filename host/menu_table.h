#pragma once
// Reading the page menu a plug-in packed into the host's VisualMenuTable.

#include <cstdint>
#include <string>
#include <vector>

#include "interfaces/visual_plugin.h"

namespace varkell::host {

struct PageMenuItem {
    std::string caption;   // cp1251
    int32_t imageIndex;    // in the page-menu image list; may be out of range
};

struct PageMenuGroup {
    std::string caption;   // cp1251
    std::vector<PageMenuItem> items;
};

// The groups up to the first empty caption, each with its items up to the
// first empty caption. A length byte above 31 is read as 31, so a broken
// table never reads beyond its slot.
std::vector<PageMenuGroup> readMenuTable(const VisualMenuTable& table);

}  // namespace varkell::host
