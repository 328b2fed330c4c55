/*
 * Looks up items and groups of a page table by their exact UTF-8 caption, and matches the
 * Windows-1251 captions the host hands back against UTF-8 page and day captions. The host captions
 * are compared after converting the UTF-8 side, so both sides are byte strings of the same
 * encoding.
 */
#include "visual-common/frame/page_table.h"

#include "platform/cp1251.h"

namespace varkell::visual {

namespace {

// Only ASCII a–z are raised, so Cyrillic and other high bytes compare exactly.
char foldLatin(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool sameMenuCaption(std::string_view cp1251Caption, std::string_view utf8Caption) {
    const std::string expected = platform::utf8ToCp1251Lossy(utf8Caption);
    // Captions of different byte length can never match, which also keeps the loop below within
    // both strings.
    if (expected.size() != cp1251Caption.size()) return false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (foldLatin(expected[i]) != foldLatin(cp1251Caption[i])) return false;
    }
    return true;
}

PageItem* PageTable::findItem(std::string_view caption) {
    for (PageGroup& group : groups) {
        for (PageItem& item : group.items) {
            if (item.caption == caption) return &item;
        }
    }
    return nullptr;
}

const PageItem* PageTable::findItem(std::string_view caption) const {
    // Reuses the non-const search, which only reads the table, so casting away const is harmless
    // here.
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
    if (item == nullptr) return false;
    item->enabled = enabled;
    return true;
}

std::optional<DayType> findDayCaption(std::string_view cp1251Caption, std::span<const DayCaption> captions) {
    for (const DayCaption& day : captions) {
        // The first entry in `captions` that matches wins, so an earlier duplicate hides a later
        // one.
        if (sameMenuCaption(cp1251Caption, day.caption)) return day.dayType;
    }
    return std::nullopt;
}

}  // namespace varkell::visual
