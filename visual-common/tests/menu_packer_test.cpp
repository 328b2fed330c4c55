// Packing a page table into the host's menu table.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "visual-common/frame/menu_packer.h"

namespace varkell::visual {
namespace {

// Collects each image the packer hands to the list; the returned index is the image's position in
// the collection, so the first image gets 0, the second 1.
struct RecordedImages {
    std::vector<std::vector<uint8_t>> icons;
    PageImageList list{this, &RecordedImages::append};
    static int32_t append(void* owner, const uint8_t* data, int32_t size) {
        auto* self = static_cast<RecordedImages*>(owner);
        self->icons.emplace_back(data, data + size);
        return static_cast<int32_t>(self->icons.size() - 1);
    }
};

// The host caption is a counted buffer: Length bounds the text, and no terminator is relied on.
std::string caption(const MenuCaption& slot) { return {slot.Text, slot.Length}; }
// The packer writes captions in the host's Windows-1251 bytes, so expectations are converted the
// same way before comparing.
std::string cp1251(const std::string& utf8) { return platform::utf8ToCp1251Lossy(utf8); }

// Each icon's bytes are its name's bytes, so every recorded image can be matched against the icon
// name of the item it belongs to.
IconSource namedIcons() {
    return [](const std::string& name) { return std::vector<uint8_t>(name.begin(), name.end()); };
}

PageTable sampleTable() {
    PageTable table;
    table.groups.push_back({"Информация", 0, 255, {{"Информация", "INFO", 0, 255}, {"Описание", "DESC", 0, 255}}});
    // Within each tuple, the numbers after the caption and icon act as a level and a bit mask,
    // judging by the expected results.
    table.groups.push_back({"", 0, 255, {{"Спрятанный", "X", 0, 255}}});  // empty caption: skipped
    table.groups.push_back({"Настройки", 0, 255,
                            {{"Адрес", "ADR", 1, 255}, {"", "Y", 0, 255}, {"Реле", "REL", 0, 254},
                             {"Связь", "NEVER", 0, 0}, {"Дата", "DATE", 0, 255}}});
    table.groups.push_back({"Лимиты", 0, 254, {{"Лимиты по энергии", "LIM", 0, 255}}});
    table.groups.push_back({"Пустая", 0, 255, {{"Заводской номер", "ZAV", 3, 255}}});
    return table;
}

struct Case {
    uint8_t level;
    uint8_t mask;
    std::vector<std::vector<std::string>> expected;  // group caption, then items
};

TEST(MenuPacker, PacksOfferedEntriesWithRunningImageIndexes) {
    // In the first case, level 0 and mask 1 drop Адрес (level 1), Реле (mask 254 shares no bit
    // with 1), Связь (mask 0) and the Лимиты group (mask 254). Пустая stays with no items because
    // an empty group is still packed. Level 3 with mask 2 lets all of these through except Связь.
    const std::vector<Case> cases = {
        {0, 1, {{"Информация", "Информация", "Описание"}, {"Настройки", "Дата"}, {"Пустая"}}},
        {1, 1, {{"Информация", "Информация", "Описание"}, {"Настройки", "Адрес", "Дата"}, {"Пустая"}}},
        {3, 2, {{"Информация", "Информация", "Описание"}, {"Настройки", "Адрес", "Реле", "Дата"},
                {"Лимиты", "Лимиты по энергии"}, {"Пустая", "Заводской номер"}}},
    };
    for (const Case& c : cases) {
        auto table = std::make_unique<VisualMenuTable>();
        // The non-zero fill means every terminating zero length the test checks must have been
        // written by the packer itself.
        std::memset(table.get(), 0xAB, sizeof(VisualMenuTable));  // what a careless host leaves
        RecordedImages images;
        const PackedMenu packed = packMenu(sampleTable(), c.level, c.mask, *table, &images.list, namedIcons());
        SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " mask " << int(c.mask));
        ASSERT_EQ(packed.groups, static_cast<int>(c.expected.size()));
        int index = 0;
        std::vector<std::string> expectedIcons;
        for (std::size_t g = 0; g < c.expected.size(); ++g) {
            const VisualMenuGroup& group = table->Groups[g];
            EXPECT_EQ(caption(group.Caption), cp1251(c.expected[g][0]));
            const std::size_t items = c.expected[g].size() - 1;
            for (std::size_t i = 0; i < items; ++i) {
                EXPECT_EQ(caption(group.Items[i].Caption), cp1251(c.expected[g][i + 1]));
                // Image indexes keep running across groups rather than restarting, so the third
                // group's first item follows the second item of the first group.
                EXPECT_EQ(group.Items[i].ImageIndex, index++);
                // The sample table is rebuilt for each lookup; only the icon name of the found
                // item is needed.
                expectedIcons.push_back(sampleTable().findItem(c.expected[g][i + 1])->icon);
            }
            // An item slot with zero caption length ends each group's items, and a group slot with
            // zero length ends the groups.
            EXPECT_EQ(group.Items[items].Caption.Length, 0);
        }
        EXPECT_EQ(table->Groups[c.expected.size()].Caption.Length, 0);
        // The returned item count must equal the number of images added.
        EXPECT_EQ(packed.items, index);
        ASSERT_EQ(images.icons.size(), expectedIcons.size());
        for (std::size_t i = 0; i < expectedIcons.size(); ++i) {
            EXPECT_EQ(std::string(images.icons[i].begin(), images.icons[i].end()), expectedIcons[i]);
        }
    }
}

TEST(MenuPacker, CutsCaptionsToThirtyBytes) {
    PageTable table;
    const std::string longCaption(40, 'x');
    // The 40-byte group caption and the 31-byte item caption each lie past the 30-byte limit, so
    // both must be cut.
    table.groups.push_back({longCaption, 0, 255, {{std::string(31, 'y'), "I", 0, 255}}});
    auto host = std::make_unique<VisualMenuTable>();
    // With no image list and an empty icon source, packing still fills in the captions.
    packMenu(table, 0, 255, *host, nullptr, {});
    EXPECT_EQ(caption(host->Groups[0].Caption), std::string(30, 'x'));
    EXPECT_EQ(caption(host->Groups[0].Items[0].Caption), std::string(30, 'y'));
}

}  // namespace
}  // namespace varkell::visual
