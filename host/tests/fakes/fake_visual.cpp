// A visualization plug-in for the host's tests: two groups of three pages,
// one icon per page, and the menu-changed flag set at every menu load.

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/tests/fakes/fake_log.h"
#include "interfaces/visual_plugin.h"

#ifndef FAKE_SET_NAME_RESULT
// A build can define FAKE_SET_NAME_RESULT to make _SetNameDeviceDll answer with another value;
// without it the answer is 255, like every other call here.
#define FAKE_SET_NAME_RESULT 255
#endif

namespace {

// Prefixes a call name with FAKE_NAME and a colon, e.g. "FakeVisual:OpenMenuPage", so that a test
// can pick one library's lines out of the shared log.
std::string name(const char* call) { return std::string(FAKE_NAME) + ":" + call; }

// Holds the block from the last _ConnectVisualDll and is null before it and after
// _DisconnectVisualDll; _LoadVisualMenu writes the menu-changed flag only while it is set.
varkell::VisualConnectBlock* block = nullptr;

// A 1x1 24-bit BMP.
const uint8_t kIcon[] = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
    24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};

// Fills a length-prefixed caption: Length takes the byte count of text, and Text gets exactly
// those bytes with no terminating zero.
void setCaption(varkell::MenuCaption& caption, const char* text) {
    caption.Length = static_cast<uint8_t>(std::strlen(text));
    std::memcpy(caption.Text, text, caption.Length);
}

}  // namespace

VARKELL_EXPORT uint8_t _GetDllType() { return 1; }

// A null name is logged as "(null)" rather than dereferenced.
VARKELL_EXPORT int32_t _SetNameDeviceDll(const char* device, const char* protocol) {
    fakeLog(name("SetNameDeviceDll ") + fakeText(device) + " " + fakeText(protocol));
    return FAKE_SET_NAME_RESULT;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kSetNameDeviceDll, _SetNameDeviceDll);

// Logs whether the host gave a page area, then keeps the block so later menu loads can raise its
// menu-changed flag.
VARKELL_EXPORT int32_t _ConnectVisualDll(varkell::VisualConnectBlock* connectBlock) {
    fakeLog(name("ConnectVisualDll") + (connectBlock->PageArea ? " area" : " noarea"));
    block = connectBlock;
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kConnectVisualDll, _ConnectVisualDll);

VARKELL_EXPORT int32_t _WindowResize(int32_t height, int32_t width) {
    fakeLog(name("WindowResize"));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kWindowResize, _WindowResize);

// Logs the level first, then fills groups 0 and 1 with three items each; each item gets its own
// copy of the icon through the host's Append, and the index Append returns becomes the item's
// ImageIndex.
VARKELL_EXPORT int32_t _LoadVisualMenu(uint8_t level, varkell::VisualMenuTable* table,
                                       varkell::PageImageList* images) {
    fakeLog(name("LoadVisualMenu ") + std::to_string(level));
    static const char* const kGroups[2] = {"Group A", "Group B"};
    int32_t index = 0;
    for (int g = 0; g < 2; ++g) {
        setCaption(table->Groups[g].Caption, kGroups[g]);
        for (int i = 0; i < 3; ++i) {
            // Item caption is the group letter plus the 1-based item number: g = 1, i = 2 gives
            // 'B' and "3", so "B3".
            const std::string caption = std::string(1, static_cast<char>('A' + g)) + std::to_string(i + 1);
            setCaption(table->Groups[g].Items[i].Caption, caption.c_str());
            table->Groups[g].Items[i].ImageIndex = images->Append(images->Owner, kIcon, sizeof kIcon);
            ++index;
        }
    }
    // A page only the higher levels see, with a longer caption than the
    // others: from the level $VARKELL_FAKE_WIDE_ITEM_LEVEL names.
    if (const char* wideFrom = std::getenv("VARKELL_FAKE_WIDE_ITEM_LEVEL");
        wideFrom != nullptr && level >= std::atoi(wideFrom)) {
        // With VARKELL_FAKE_WIDE_ITEM_LEVEL=3, a load at level 2 leaves group B with three items
        // and a load at level 3 or above adds this fourth, wider one.
        setCaption(table->Groups[1].Items[3].Caption, "B4 for the supervisor only");
        table->Groups[1].Items[3].ImageIndex = images->Append(images->Owner, kIcon, sizeof kIcon);
    }
    // Raised at every load, so each load asks the host for a further rebuild; the rebuild tests
    // count loads on that basis.
    if (block != nullptr) *block->MenuChangedFlag = varkell::kMenuRebuild;
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kLoadVisualMenu, _LoadVisualMenu);

VARKELL_EXPORT int32_t _OpenMenuPage(const char* caption) {
    fakeLog(name("OpenMenuPage ") + fakeText(caption));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kOpenMenuPage, _OpenMenuPage);

// Dropping the block means a menu load after disconnection writes no flag.
VARKELL_EXPORT uint8_t _DisconnectVisualDll() {
    fakeLog(name("DisconnectVisualDll"));
    block = nullptr;
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kDisconnectVisualDll, _DisconnectVisualDll);

#ifdef FAKE_HELP_FILE
// Copies the build-chosen help file name into the caller's buffer, which must hold it with its
// terminating zero.
VARKELL_EXPORT uint8_t _GetHelpFile(char* buffer) {
    std::strcpy(buffer, FAKE_HELP_FILE);
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kGetHelpFile, _GetHelpFile);
#endif

#ifdef FAKE_REPORT
// Built only with FAKE_REPORT; the log line lets the report test count calls.
VARKELL_EXPORT uint8_t _FillOtchetMeter() {
    fakeLog(name("FillOtchetMeter"));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kFillOtchetMeter, _FillOtchetMeter);
#endif
