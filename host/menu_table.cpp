/*
 * Turns the fixed-size menu table a plug-in filled into groups and items of strings, stopping each
 * list at its first empty caption.
 */
#include "host/menu_table.h"

#include <algorithm>

namespace varkell::host {
namespace {

std::string captionText(const MenuCaption& caption) {
    const std::size_t length = std::min<std::size_t>(caption.Length, kMenuCaptionMax);
    return std::string(caption.Text, length);
}

}  // namespace

std::vector<PageMenuGroup> readMenuTable(const VisualMenuTable& table) {
    std::vector<PageMenuGroup> groups;
    for (const VisualMenuGroup& group : table.Groups) {
        // An empty group caption ends the table: groups after it are never read, even when filled.
        if (group.Caption.Length == 0) break;
        PageMenuGroup read{captionText(group.Caption), {}};
        for (const VisualMenuItem& item : group.Items) {
            if (item.Caption.Length == 0) break;
            read.items.push_back({captionText(item.Caption), item.ImageIndex});
        }
        groups.push_back(std::move(read));
    }
    return groups;
}

}  // namespace varkell::host
