// Visual/VisualNR.so: the page plug-in of NR210 and NR4410 meters. A thin
// layer over the one plug-in instance of the process; no exception leaves it.

#include <dlfcn.h>

#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-nr/visual_nr.h"

namespace {

const char kAnchor = 0;  // an address inside this library, for dladdr

varkell::nr_visual::VisualNr& plugin() {
    // The host program's folder: this library lies in its Visual/ folder.
    static varkell::nr_visual::VisualNr instance(varkell::platform::programFolderOfLibrary(&kAnchor));
    return instance;
}

// Keeps this library mapped for the rest of the process. Used when the host
// disconnects while a page operation of this library is still on the stack:
// unloading it then would return into unmapped code.
void pinThisLibrary() {
    Dl_info info{};
    if (dladdr(&kAnchor, &info) != 0 && info.dli_fname != nullptr) {
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

constexpr uint8_t kVisualizationPlugin = static_cast<uint8_t>(varkell::PluginKind::Visualization);

}  // namespace

VARKELL_EXPORT uint8_t _GetDllType() { return kVisualizationPlugin; }
VARKELL_CHECK_EXPORT(varkell::visual_api::kGetDllType, _GetDllType);

VARKELL_EXPORT uint8_t _SetLanguage(int32_t language) {
    return (language == 1049 || language == 2057) ? 1 : 0;
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kSetLanguage, _SetLanguage);

VARKELL_EXPORT void _GetDllDescription(varkell::DllDescription* description) {
    if (description == nullptr) return;
    try {
        description->Caption = varkell::platform::cp1251Literal("НР210");
        description->CaptionFlag = 1;
        description->Group = varkell::platform::cp1251Literal("Счётчики");
        description->GroupFlag = 0;
        description->ProtocolFile = "";
    } catch (...) {
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kGetDllDescription, _GetDllDescription);

VARKELL_EXPORT int32_t _SetNameDeviceDll(const char* devicePath, const char* protocolPath) {
    try {
        return plugin().setNameDeviceDll(devicePath, protocolPath);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kSetNameDeviceDll, _SetNameDeviceDll);

VARKELL_EXPORT int32_t _ConnectVisualDll(varkell::VisualConnectBlock* block) {
    try {
        return plugin().connectVisualDll(block);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kConnectVisualDll, _ConnectVisualDll);

VARKELL_EXPORT int32_t _WindowResize(int32_t height, int32_t width) {
    try {
        return plugin().windowResize(height, width);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kWindowResize, _WindowResize);

VARKELL_EXPORT int32_t _LoadVisualMenu(uint8_t userLevel, varkell::VisualMenuTable* table,
                                       varkell::PageImageList* images) {
    try {
        return plugin().loadVisualMenu(userLevel, table, images);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kLoadVisualMenu, _LoadVisualMenu);

VARKELL_EXPORT int32_t _OpenMenuPage(const char* caption) {
    try {
        return plugin().openMenuPage(caption);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kOpenMenuPage, _OpenMenuPage);

VARKELL_EXPORT uint8_t _DisconnectVisualDll() {
    try {
        if (varkell::nr_visual::VisualNr::operationRunning()) pinThisLibrary();
        return plugin().disconnectVisualDll();
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kDisconnectVisualDll, _DisconnectVisualDll);

VARKELL_EXPORT uint8_t _GetHelpFile(char* buffer) {
    try {
        return plugin().getHelpFile(buffer);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kGetHelpFile, _GetHelpFile);

VARKELL_EXPORT uint8_t _FillOtchetMeter() {
    try {
        return plugin().fillOtchetMeter();
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::visual_api::kFillOtchetMeter, _FillOtchetMeter);
