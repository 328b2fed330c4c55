#pragma once
// Visualization plug-ins (Visual/VisualNR.so, Visual/VisualJX6.so,
// Visual/VisualJX4.so, Visual/VisualNR530.so, Visual/Burnlet.so): own the
// pages of one meter family. The host loads the plug-in that a device library
// named, binds it to the device and protocol libraries, gives it a block of
// host references and the page-area size, and builds its page menu from the
// table the plug-in fills.
//
// Calling order: _SetNameDeviceDll (must answer 255) -> _ConnectVisualDll ->
// _WindowResize -> _LoadVisualMenu -> _OpenMenuPage for the first item; then
// _OpenMenuPage per menu click, _WindowResize per resize, _LoadVisualMenu after
// a change of user and whenever the plug-in set the menu-changed flag,
// _GetHelpFile and _FillOtchetMeter on demand; _DisconnectVisualDll at
// disconnect, then the library is unloaded (the template editor may ask to
// stay, below).

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"
#include "interfaces/records.h"

namespace varkell {

// MenuChangedFlag bit 0: the plug-in asks the host to rebuild the page menu.
inline constexpr uint8_t kMenuRebuild = 0x01;

// VisualConnectBlock: six cells the host passes by address to
// _ConnectVisualDll. The block and the three cells it points to live for the
// whole run of the host.
//
// 64-bit form: six 8-byte cells at 0, 8, 16, 24, 32, 40; 48 bytes. The three
// objects are the host's Qt objects (QApplication, its main window and the
// page-area widget that becomes the parent of the plug-in's form); the plug-in
// shares the host's Qt libraries and casts them back.
struct VisualConnectBlock {
    void* Application;          // the host's application object
    void* MainWindow;           // the host's main window (read by no plug-in)
    void* PageArea;             // parent of the plug-in's form
    int32_t* ProgressPercent;   // 0..100 shown by the progress bar (above 100 shows 100)
    DateTime* MeterDateTime;    // shown in the status bar while connected; 0 shows nothing
    uint8_t* MenuChangedFlag;   // kMenuRebuild; cleared by the host at every tick
};
static_assert(sizeof(VisualConnectBlock) == 48);
static_assert(offsetof(VisualConnectBlock, Application) == 0);
static_assert(offsetof(VisualConnectBlock, MainWindow) == 8);
static_assert(offsetof(VisualConnectBlock, PageArea) == 16);
static_assert(offsetof(VisualConnectBlock, ProgressPercent) == 24);
static_assert(offsetof(VisualConnectBlock, MeterDateTime) == 32);
static_assert(offsetof(VisualConnectBlock, MenuChangedFlag) == 40);

// A caption of the menu table: a length byte and at most 31 characters
// (Windows-1251, not NUL-terminated). Length 0 ends a list.
inline constexpr std::size_t kMenuCaptionMax = 31;
struct MenuCaption {
    uint8_t Length;
    char Text[kMenuCaptionMax];
};
static_assert(sizeof(MenuCaption) == 32);
static_assert(offsetof(MenuCaption, Text) == 1);

struct VisualMenuItem {
    MenuCaption Caption;
    int32_t ImageIndex;  // index in the host's page-menu image list
};
static_assert(sizeof(VisualMenuItem) == 36);
static_assert(offsetof(VisualMenuItem, Caption) == 0);
static_assert(offsetof(VisualMenuItem, ImageIndex) == 32);

inline constexpr std::size_t kMenuGroups = 256;
inline constexpr std::size_t kMenuItemsPerGroup = 256;

struct VisualMenuGroup {
    MenuCaption Caption;
    VisualMenuItem Items[kMenuItemsPerGroup];
};
static_assert(sizeof(VisualMenuGroup) == 9248);
static_assert(offsetof(VisualMenuGroup, Caption) == 0);
static_assert(offsetof(VisualMenuGroup, Items) == 32);
static_assert(offsetof(VisualMenuGroup, Items[1]) == 32 + 36);
static_assert(offsetof(VisualMenuGroup, Items[255].ImageIndex) == 64 + 36 * 255);

// VisualMenuTable: the host's buffer that _LoadVisualMenu fills. The host
// zeroes it before every call. The groups end at the first group with an empty
// caption, the items of a group at the first item with an empty caption.
struct VisualMenuTable {
    VisualMenuGroup Groups[kMenuGroups];
};
static_assert(sizeof(VisualMenuTable) == 2'367'488);
static_assert(offsetof(VisualMenuTable, Groups[1]) == 9248);
static_assert(offsetof(VisualMenuTable, Groups[1].Items[2].Caption) == 9248 + 32 + 36 * 2);
static_assert(offsetof(VisualMenuTable, Groups[1].Items[2].ImageIndex) == 9248 + 64 + 36 * 2);

// PageImageList: the host's page-menu image list as _LoadVisualMenu receives
// it. The host clears the list before the call; the plug-in appends one icon
// per menu item it packs, in packing order, so the n-th icon appended has
// index n (the ImageIndex it stores). Icons cross as the bytes of an image
// file (PNG, ICO, BMP, ...) so that the record stays free of toolkit types.
//
// 64-bit form: Owner at 0, Append at 8; 16 bytes.
struct PageImageList {
    void* Owner;  // passed back to Append; the plug-in does not touch it
    // Appends one icon; answers its index, or -1 when the bytes are no image.
    int32_t (*Append)(void* owner, const uint8_t* data, int32_t size);
};
static_assert(sizeof(PageImageList) == 16);
static_assert(offsetof(PageImageList, Owner) == 0);
static_assert(offsetof(PageImageList, Append) == 8);

namespace visual_api {

// 1: PluginKind::Visualization.
using GetDllType = uint8_t();
// 1 for 1049 or 2057, else 0; stores nothing.
using SetLanguage = uint8_t(int32_t language);
// Fills caption, 1, group, 0 and an empty protocol-file text (the NR530 and
// template-editor plug-ins likewise); callers read nothing of it.
using GetDllDescription = void(DllDescription* description);
// The full paths of the device and protocol libraries (null for empty).
// 255 ready; 0 refused (the host then unloads the plug-in).
using SetNameDeviceDll = int32_t(const char* devicePath, const char* protocolPath);
// 255; 0 when the form already exists.
using ConnectVisualDll = int32_t(VisualConnectBlock* block);
// Height, then width of the host's page area; 255.
using WindowResize = int32_t(int32_t height, int32_t width);
// Packs the pages the user level allows into the table and appends their
// icons; 255.
using LoadVisualMenu = int32_t(uint8_t userLevel, VisualMenuTable* table, PageImageList* images);
// The caption of the chosen menu item. 255 opened; 0 no such page.
using OpenMenuPage = int32_t(const char* caption);
// Optional. 255: the plug-in may be unloaded. kKeepPluginLoaded: a plug-in
// hosted without a meter (the template editor) keeps working, because its
// user chose to keep unsaved work it could not save; the host then leaves it
// loaded and shown. Any other answer unloads it as 255 does.
using DisconnectVisualDll = uint8_t();
inline constexpr uint8_t kKeepPluginLoaded = 1;
// Optional (not in the template editor). Copies the help topic's base name
// into a buffer of kLibraryNameSize bytes; 255, or 35 when the meter has none.
using GetHelpFile = uint8_t(char* buffer);
// Optional (NR and JX plug-ins only). Builds and sends the settings report;
// 255 produced, 36 not.
using FillOtchetMeter = uint8_t();

inline constexpr ExportName<GetDllType> kGetDllType{"_GetDllType"};
inline constexpr ExportName<SetLanguage> kSetLanguage{"_SetLanguage"};
inline constexpr ExportName<GetDllDescription> kGetDllDescription{"_GetDllDescription"};
inline constexpr ExportName<SetNameDeviceDll> kSetNameDeviceDll{"_SetNameDeviceDll"};
inline constexpr ExportName<ConnectVisualDll> kConnectVisualDll{"_ConnectVisualDll"};
inline constexpr ExportName<WindowResize> kWindowResize{"_WindowResize"};
inline constexpr ExportName<LoadVisualMenu> kLoadVisualMenu{"_LoadVisualMenu"};
inline constexpr ExportName<OpenMenuPage> kOpenMenuPage{"_OpenMenuPage"};
inline constexpr ExportName<DisconnectVisualDll> kDisconnectVisualDll{"_DisconnectVisualDll"};
inline constexpr ExportName<GetHelpFile> kGetHelpFile{"_GetHelpFile"};
inline constexpr ExportName<FillOtchetMeter> kFillOtchetMeter{"_FillOtchetMeter"};

}  // namespace visual_api
}  // namespace varkell
