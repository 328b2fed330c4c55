/*
 * Hosts a visualization plug-in. It loads the plug-in from Visual/, binds its entry points, and
 * hands it a block of host objects and pointers into HostCells. It then forwards menu loading,
 * page opening, resizing, the report and the help request to it. The entry pointers are cleared
 * whenever the plug-in is freed, so each forwarding call does nothing once the plug-in is gone.
 * Images the plug-in appends during a menu load pass the optional check into PageImages.
 */
#include "host/page_host.h"

#include <cstring>

#include "platform/dynamic_library.h"

namespace varkell::host {
namespace {

// An empty path reaches the plug-in as null rather than as an empty string.
const char* nullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

int32_t PageImages::append(const uint8_t* data, int32_t size) {
    if (data == nullptr || size <= 0) return -1;
    // When a set check rejects the bytes, the image is dropped and the plug-in gets -1, as it does
    // for null data or a size of zero or less.
    if (check_ && !check_(data, size)) return -1;
    images_.emplace_back(data, data + size);
    // The index of the new image: the first image appended after a clear gets 0.
    return static_cast<int32_t>(images_.size() - 1);
}

int32_t PageImages::appendThunk(void* owner, const uint8_t* data, int32_t size) {
    // owner must point to the PageImages being appended to.
    return static_cast<PageImages*>(owner)->append(data, size);
}

PageHost::PageHost(TDllConnect& dlls, std::string programFolder, HostCells& cells,
                   HostObjects objects, PageHostView& view, PageImages::ImageCheck imageCheck)
    : dlls_(dlls), programFolder_(std::move(programFolder)), cells_(cells), view_(view),
      images_(std::move(imageCheck)), table_(std::make_unique<VisualMenuTable>()) {
    block_.Application = objects.application;
    block_.MainWindow = objects.mainWindow;
    block_.PageArea = objects.pageArea;
    // The plug-in writes progress, the meter clock and the menu-changed request straight into
    // these cells, and the host reads them on its timer.
    block_.ProgressPercent = &cells_.progressPercent;
    block_.MeterDateTime = &cells_.meterDateTime;
    block_.MenuChangedFlag = &cells_.menuChangedFlag;
}

PageHost::~PageHost() = default;

bool PageHost::hostPlugin(const std::string& fileName) {
    // The name is refused unless it is plain, has no backslash and is short enough to fit a
    // kLibraryNameSize buffer with its terminator.
    if (!platform::isPlainFileName(fileName) || fileName.find('\\') != std::string::npos ||
        fileName.size() >= kLibraryNameSize)
        return false;
    dlls_.VisualPath = platform::joinPath(programFolder_, "Visual", fileName);
    auto library = platform::DynamicLibrary::open(dlls_.VisualPath);
    if (library) {
        dlls_.VisualHandle = std::move(*library);
        connectVisualDll_ = dlls_.VisualHandle.resolve(visual_api::kConnectVisualDll);
        loadVisualMenu_ = dlls_.VisualHandle.resolve(visual_api::kLoadVisualMenu);
        openMenuPage_ = dlls_.VisualHandle.resolve(visual_api::kOpenMenuPage);
        windowResize_ = dlls_.VisualHandle.resolve(visual_api::kWindowResize);
        setNameDeviceDll_ = dlls_.VisualHandle.resolve(visual_api::kSetNameDeviceDll);
    }
    // All five required entries must resolve, and SetNameDeviceDll must accept the device and
    // protocol paths; otherwise the library is closed and nothing stays bound.
    const bool bound = connectVisualDll_ && loadVisualMenu_ && openMenuPage_ && windowResize_ &&
                       setNameDeviceDll_ &&
                       setNameDeviceDll_(nullWhenEmpty(dlls_.DevicePath),
                                         nullWhenEmpty(dlls_.ProtocolPath)) == kResultOk;
    if (!bound) {
        forgetEntries();
        dlls_.VisualHandle.close();
        dlls_.VisualPath.clear();
        return false;
    }
    // The report and help entries are optional; when absent, their calls do nothing.
    fillOtchetMeter_ = dlls_.VisualHandle.resolve(visual_api::kFillOtchetMeter);
    getHelpFile_ = dlls_.VisualHandle.resolve(visual_api::kGetHelpFile);

    // The plug-in gets the host block, then the page area's size, and only then is the menu
    // rebuilt and the pages shown, so the first menu load finds it sized.
    connectVisualDll_(&block_);
    const auto [height, width] = view_.pageAreaSize();
    windowResize_(height, width);
    view_.refreshMenu();
    view_.showPages();
    return true;
}

void PageHost::unhostPlugin() {
    if (!dlls_.VisualHandle.isLoaded()) return;
    if (auto* disconnect = dlls_.VisualHandle.resolve(visual_api::kDisconnectVisualDll))
        disconnect();
    freePlugin();
}

bool PageHost::releasePlugin() {
    if (!dlls_.VisualHandle.isLoaded()) return true;
    if (auto* disconnect = dlls_.VisualHandle.resolve(visual_api::kDisconnectVisualDll)) {
        // The plug-in can ask to stay loaded; then nothing is freed and the caller gets false,
        // whereas unhostPlugin frees it regardless.
        if (disconnect() == visual_api::kKeepPluginLoaded) return false;
    }
    freePlugin();
    return true;
}

void PageHost::freePlugin() {
    forgetEntries();
    // The images belong to the plug-in's menu, so they are dropped with it.
    images_.clear();
    dlls_.VisualHandle.close();
    dlls_.VisualPath.clear();
    // A request the plug-in left behind must not reach a plug-in that is gone.
    cells_.menuChangedFlag = 0;
}

std::vector<PageMenuGroup> PageHost::loadMenu() {
    if (!isBound()) return {};
    images_.clear();
    // The table is zeroed before each load, so any caption the plug-in leaves unset reads as empty
    // and ends its list.
    std::memset(table_.get(), 0, sizeof(VisualMenuTable));
    loadVisualMenu_(cells_.userLevel, table_.get(), images_.list());
    return readMenuTable(*table_);
}

void PageHost::openPage(const std::string& caption) {
    if (openMenuPage_) openMenuPage_(caption.c_str());
}

void PageHost::resize(int32_t height, int32_t width) {
    if (windowResize_) windowResize_(height, width);
}

void PageHost::fillReport() {
    if (fillOtchetMeter_) fillOtchetMeter_();
}

std::optional<std::string> PageHost::helpFile() {
    if (getHelpFile_ == nullptr) return std::nullopt;
    char buffer[kLibraryNameSize] = {};
    if (getHelpFile_(buffer) != kResultOk) return std::nullopt;
    // A help name with no terminator inside the buffer, or with a path part or backslash, is
    // refused.
    const void* end = std::memchr(buffer, 0, sizeof buffer);
    if (end == nullptr) return std::nullopt;
    std::string name(static_cast<const char*>(buffer), static_cast<const char*>(end));
    if (!platform::isPlainFileName(name) || name.find('\\') != std::string::npos)
        return std::nullopt;
    return name;
}

void PageHost::forgetEntries() {
    connectVisualDll_ = nullptr;
    loadVisualMenu_ = nullptr;
    openMenuPage_ = nullptr;
    windowResize_ = nullptr;
    setNameDeviceDll_ = nullptr;
    fillOtchetMeter_ = nullptr;
    getHelpFile_ = nullptr;
}

}  // namespace varkell::host
