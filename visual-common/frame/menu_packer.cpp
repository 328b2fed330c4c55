/*
 * Fills the host's fixed menu table from the page table. The groups and items that the user level
 * and the offer mask allow are copied in order. Their captions go in as Windows-1251, cut to
 * kPackedCaptionMax bytes. Each packed item gets the next image index and appends its icon, so an
 * item's index matches the order in which the icons were appended.
 */
#include "visual-common/frame/menu_packer.h"

#include <algorithm>
#include <cstring>

#include "platform/cp1251.h"

namespace varkell::visual {

void setMenuCaption(MenuCaption& slot, const std::string& utf8Caption) {
    const std::string text = platform::utf8ToCp1251Lossy(utf8Caption);
    const std::size_t length = std::min(text.size(), kPackedCaptionMax);
    slot.Length = static_cast<uint8_t>(length);
    // Length holds the byte count, and no terminator is written, so the host reads exactly Length
    // bytes.
    std::memcpy(slot.Text, text.data(), length);
}

namespace {

void clearTable(VisualMenuTable& table) {
    // The host zeroes the whole table; only what it reads needs clearing here.
    for (VisualMenuGroup& group : table.Groups) {
        group.Caption.Length = 0;
        for (VisualMenuItem& item : group.Items) {
            item.Caption.Length = 0;
            item.ImageIndex = 0;
        }
    }
}

// This does nothing when there is no list, no Append callback or no icon source.
void appendIcon(const PageImageList* images, const IconSource& icons, const std::string& name) {
    if (images == nullptr || images->Append == nullptr || !icons) return;
    const std::vector<uint8_t> bytes = icons(name);
    images->Append(images->Owner, bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace

PackedMenu packMenu(const PageTable& pages, uint8_t userLevel, uint8_t offerMask,
                    VisualMenuTable& table, const PageImageList* images, const IconSource& icons) {
    clearTable(table);
    PackedMenu packed;
    for (const PageGroup& group : pages.groups) {
        // Only offered groups take a slot, and any beyond kMenuGroups are dropped.
        if (packed.groups >= static_cast<int>(kMenuGroups)) break;
        if (!isOffered(group.caption, group.minLevel, group.enabled, userLevel, offerMask)) continue;
        VisualMenuGroup& hostGroup = table.Groups[packed.groups];
        setMenuCaption(hostGroup.Caption, group.caption);
        int itemCount = 0;
        for (const PageItem& item : group.items) {
            if (itemCount >= static_cast<int>(kMenuItemsPerGroup)) break;
            if (!isOffered(item.caption, item.minLevel, item.enabled, userLevel, offerMask)) continue;
            VisualMenuItem& hostItem = hostGroup.Items[itemCount++];
            setMenuCaption(hostItem.Caption, item.caption);
            // packed.items counts items across all groups. With two items in the first group, the
            // second group's first item gets index 2.
            hostItem.ImageIndex = packed.items++;
            appendIcon(images, icons, item.icon);
        }
        // A group with no offered items still takes a slot and shows its caption.
        ++packed.groups;
    }
    return packed;
}

}  // namespace varkell::visual
