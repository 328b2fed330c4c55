/*
 * Keeps the caption and icon name of each of the ten NR530 pages in one table indexed by Page. The
 * caption lookup, the reverse search from a menu caption, the single-group menu table and the
 * enabling of the pages that need authorization are all derived from that table. The table's order
 * is what ties a menu item to its page index.
 */
#include "visual-nr530/page_catalog.h"

#include <array>

namespace varkell::nr530_visual {

namespace {

// One menu item: its caption, and the icon name that makePageTable passes to the item.
struct PageEntry {
    std::string_view caption;
    const char* icon;
};

// The entries are indexed by their Page value, which both pageCaption and makePageTable rely on.
constexpr std::array<PageEntry, kPageCount> kPages{{
    {"Информация", "INFORMATION"},
    {"Описание", "DESCRIPTION"},
    {"Адреса и идентификаторы", "ADRMETER"},
    {"Пароль и тайм-аут сеанса связи", "PSWMETER"},
    {"Интерфейс RS-232", "Config"},
    {"Интерфейс RS-485", "Config"},
    {"Интерфейс CAN", "Config"},
    {"Шифрование", "Protect"},
    {"Применить изменения", "Apply"},
    {"Информация об устройстве", "Informationdevice"},
}};

// This is the same text as item 0's caption.
constexpr std::string_view kGroupCaption = "Информация";

}  // namespace

std::string_view pageCaption(int index) {
    // An index outside 0..kPageCount-1 answers an empty view.
    if (index < 0 || index >= kPageCount) return {};
    return kPages[static_cast<std::size_t>(index)].caption;
}

// Searches linearly in page order, so the lowest matching index is the one returned.
std::optional<int> findPage(std::string_view cp1251Caption) {
    for (int index = 0; index < kPageCount; ++index) {
        if (visual::sameMenuCaption(cp1251Caption, pageCaption(index))) return index;
    }
    return std::nullopt;
}

visual::PageTable makePageTable() {
    // A single group offered always, with the items appended in table order so that item n is page
    // n.
    visual::PageGroup group{std::string(kGroupCaption), 0, visual::kOfferedAlways, {}};
    for (const PageEntry& page : kPages) {
        group.items.push_back({std::string(page.caption), page.icon, 0, visual::kOfferedAlways});
    }
    return visual::PageTable{{std::move(group)}};
}

void offerAuthorizedPages(visual::PageTable& pages, bool offered) {
    // The loop is inclusive and runs over items 0..8. Item 9, the authorization page, is never
    // changed here and so stays offered.
    for (int index = 0; index <= kLastAuthorizedPage; ++index) {
        pages.setItemEnabled(pageCaption(index), offered ? visual::kOfferedAlways : visual::kOfferedNever);
    }
}

}  // namespace varkell::nr530_visual
