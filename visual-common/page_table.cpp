/*
 * Looks pages up in the table by caption, searching the groups and their items in order and
 * returning a pointer to the first match, or null.
 */
#include "visual-common/page_table.h"

namespace varkell::visual {

PageItem* PageTable::findItem(std::string_view caption) {
    for (PageGroup& group : groups) {
        for (PageItem& item : group.items) {
            if (item.caption == caption) return &item;
        }
    }
    return nullptr;
}

const PageItem* PageTable::findItem(std::string_view caption) const {
    // The const search reuses the non-const one, which changes nothing.
    return const_cast<PageTable*>(this)->findItem(caption);
}

PageGroup* PageTable::findGroup(std::string_view caption) {
    for (PageGroup& group : groups) {
        if (group.caption == caption) return &group;
    }
    return nullptr;
}

bool PageTable::setItemEnabled(std::string_view caption, uint8_t enabled) {
    PageItem* item = findItem(caption);
    // An unknown caption changes nothing and returns false.
    if (item == nullptr) return false;
    item->enabled = enabled;
    return true;
}

}  // namespace varkell::visual
