#pragma once
// The exported functions every visualization plug-in offers the host, each a
// thin forwarder to the plug-in's one instance that lets no exception out.
// Include this header once, in the exports file of a plug-in library, and
// expand VARKELL_VISUAL_PLUGIN_EXPORTS there:
//
//   VARKELL_VISUAL_PLUGIN_EXPORTS(plugin(), PluginClass, "caption", "group")
//
// A plug-in without a settings report expands
// VARKELL_VISUAL_PLUGIN_FRAME_EXPORTS instead (no _FillOtchetMeter, so the
// host leaves its report action disabled); one without help topics either
// expands VARKELL_VISUAL_PLUGIN_BASE_EXPORTS and
// VARKELL_VISUAL_PLUGIN_DISCONNECT_EXPORT alone.
//
// `plugin()` yields the instance; PluginClass has the export methods
// (setNameDeviceDll ... fillOtchetMeter) and a static operationRunning().
// Caption and group are UTF-8 literals; the host gets them in Windows-1251.

#include <dlfcn.h>

#include <cstdint>

#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"

namespace {

const char kThisLibraryAnchor = 0;  // an address inside this library, for dladdr

// The host program's folder: the library lies in its Visual/ folder.
[[maybe_unused]] std::string thisProgramFolder() {
    return varkell::platform::programFolderOfLibrary(&kThisLibraryAnchor);
}

// Keeps this library mapped for the rest of the process. Used when the host
// disconnects while a page operation of this library is still on the stack:
// unloading it then would return into unmapped code.
[[maybe_unused]] void pinThisLibrary() {
    Dl_info info{};
    if (dladdr(&kThisLibraryAnchor, &info) != 0 && info.dli_fname != nullptr) {
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

template <typename Result, typename Body>
Result guardedExport(Result failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

constexpr uint8_t kVisualizationPlugin = static_cast<uint8_t>(varkell::PluginKind::Visualization);

}  // namespace

#define VARKELL_VISUAL_PLUGIN_BASE_EXPORTS(INSTANCE, CAPTION, GROUP)                                    \
    VARKELL_EXPORT uint8_t _GetDllType() { return kVisualizationPlugin; }                              \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kGetDllType, _GetDllType);                               \
    VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) {                                            \
        return (language == 1049 || language == 2057) ? 1 : 0;                                         \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kSetLanguage, _SetLanguage);                             \
    VARKELL_EXPORT void _GetDllDescription(varkell::DllDescription* description) {                     \
        if (description == nullptr) return;                                                            \
        guardedExport(0, [&] {                                                                         \
            description->Caption = varkell::platform::cp1251Literal(CAPTION);                          \
            description->CaptionFlag = 1;                                                              \
            description->Group = varkell::platform::cp1251Literal(GROUP);                              \
            description->GroupFlag = 0;                                                                \
            description->ProtocolFile = "";                                                            \
            return 0;                                                                                  \
        });                                                                                            \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kGetDllDescription, _GetDllDescription);                 \
    VARKELL_EXPORT int32_t _SetNameDeviceDll(const char* devicePath, const char* protocolPath) {       \
        return guardedExport(0, [&] { return INSTANCE.setNameDeviceDll(devicePath, protocolPath); });  \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kSetNameDeviceDll, _SetNameDeviceDll);                   \
    VARKELL_EXPORT int32_t _ConnectVisualDll(varkell::VisualConnectBlock* block) {                     \
        return guardedExport(0, [&] { return INSTANCE.connectVisualDll(block); });                     \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kConnectVisualDll, _ConnectVisualDll);                   \
    VARKELL_EXPORT int32_t _WindowResize(int32_t height, int32_t width) {                              \
        return guardedExport(0, [&] { return INSTANCE.windowResize(height, width); });                 \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kWindowResize, _WindowResize);                           \
    VARKELL_EXPORT int32_t _LoadVisualMenu(uint8_t userLevel, varkell::VisualMenuTable* table,         \
                                           varkell::PageImageList* images) {                           \
        return guardedExport(0, [&] { return INSTANCE.loadVisualMenu(userLevel, table, images); });    \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kLoadVisualMenu, _LoadVisualMenu);                       \
    VARKELL_EXPORT int32_t _OpenMenuPage(const char* caption) {                                        \
        return guardedExport(0, [&] { return INSTANCE.openMenuPage(caption); });                       \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kOpenMenuPage, _OpenMenuPage)

#define VARKELL_VISUAL_PLUGIN_DISCONNECT_EXPORT(INSTANCE, PLUGIN_CLASS)                                 \
    VARKELL_EXPORT uint8_t _DisconnectVisualDll() {                                                    \
        return guardedExport<uint8_t>(0, [&] {                                                         \
            if (PLUGIN_CLASS::operationRunning()) pinThisLibrary();                                    \
            return INSTANCE.disconnectVisualDll();                                                     \
        });                                                                                            \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kDisconnectVisualDll, _DisconnectVisualDll)

#define VARKELL_VISUAL_PLUGIN_FRAME_EXPORTS(INSTANCE, PLUGIN_CLASS, CAPTION, GROUP)                       \
    VARKELL_VISUAL_PLUGIN_BASE_EXPORTS(INSTANCE, CAPTION, GROUP);                                       \
    VARKELL_VISUAL_PLUGIN_DISCONNECT_EXPORT(INSTANCE, PLUGIN_CLASS);                                    \
    VARKELL_EXPORT uint8_t _GetHelpFile(char* buffer) {                                                \
        return guardedExport<uint8_t>(0, [&] { return INSTANCE.getHelpFile(buffer); });                \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kGetHelpFile, _GetHelpFile)

#define VARKELL_VISUAL_PLUGIN_EXPORTS(INSTANCE, PLUGIN_CLASS, CAPTION, GROUP)                          \
    VARKELL_VISUAL_PLUGIN_FRAME_EXPORTS(INSTANCE, PLUGIN_CLASS, CAPTION, GROUP);                       \
    VARKELL_EXPORT uint8_t _FillOtchetMeter() {                                                        \
        return guardedExport<uint8_t>(0, [&] { return INSTANCE.fillOtchetMeter(); });                  \
    }                                                                                                  \
    VARKELL_CHECK_EXPORT(varkell::visual_api::kFillOtchetMeter, _FillOtchetMeter)
