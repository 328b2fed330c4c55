#pragma once
// The page menu a visualization plug-in offers: groups of items, each with a
// caption (it equals the caption of the page it opens), an icon name, the
// lowest user level that sees it and an Enabled mask. The plug-in adapts the
// masks to the connected meter; the packer turns the table into the host's
// VisualMenuTable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/device_records.h"

namespace varkell::visual {

// Enabled masks: an entry is offered when (Enabled & offer mask) != 0. The NR
// plug-in uses the meter's core type as the offer mask (255 both cores, 254
// core 2 only), the template editor the meter group, the others 255.
inline constexpr uint8_t kOfferedAlways = 255;
inline constexpr uint8_t kOfferedNever = 0;

struct PageItem {
    std::string caption;  // UTF-8
    std::string icon;     // icon name, looked up without regard to case
    uint8_t minLevel = 0;
    uint8_t enabled = kOfferedAlways;
};

struct PageGroup {
    std::string caption;  // UTF-8
    uint8_t minLevel = 0;
    uint8_t enabled = kOfferedAlways;
    std::vector<PageItem> items;
};

struct PageTable {
    std::vector<PageGroup> groups;

    // The first item with this caption (UTF-8), or null.
    PageItem* findItem(std::string_view caption);
    const PageItem* findItem(std::string_view caption) const;
    PageGroup* findGroup(std::string_view caption);
    // Sets the Enabled mask of the item; false when there is no such item.
    bool setItemEnabled(std::string_view caption, uint8_t enabled);
};

// Whether an entry with these fields is offered at this level.
inline bool isOffered(std::string_view caption, uint8_t minLevel, uint8_t enabled,
                      uint8_t userLevel, uint8_t offerMask) {
    return !caption.empty() && minLevel <= userLevel && (enabled & offerMask) != 0;
}

// Whether a Windows-1251 caption the host hands back names the UTF-8 caption
// of a page: Latin letters compare without regard to case, every other byte
// exactly.
bool sameMenuCaption(std::string_view cp1251Caption, std::string_view utf8Caption);

// What a menu caption opens: a page, and for the tariff-day page its day type.
struct PageRequest {
    int index = 0;
    std::optional<DayType> dayType;
};

// A menu caption that opens the tariff-day page for one day type.
struct DayCaption {
    std::string_view caption;  // UTF-8
    DayType dayType;
};
// The day type of a Windows-1251 menu caption among `captions`.
std::optional<DayType> findDayCaption(std::string_view cp1251Caption, std::span<const DayCaption> captions);

}  // namespace varkell::visual
