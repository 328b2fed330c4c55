#pragma once
// Hosting a visualization plug-in: loading and binding it, handing it the
// block of host references and the page-area size, loading its page menu,
// opening pages, and freeing it again.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/dll_connect.h"
#include "host/host_cells.h"
#include "host/menu_table.h"
#include "host/meter_search.h"
#include "interfaces/visual_plugin.h"

namespace varkell::host {

// What hosting needs from the main window.
class PageHostView {
public:
    virtual ~PageHostView() = default;
    // Height and width of the page area.
    virtual std::pair<int32_t, int32_t> pageAreaSize() const = 0;
    // Rebuilds the page menu from a fresh menu load (RefreshInspectorBar).
    virtual void refreshMenu() = 0;
    // Shows the page menu and the page area once a plug-in is hosted.
    virtual void showPages() = 0;
};

// The host's page-menu image list: icons as the image-file bytes the plug-in
// appended, in order.
class PageImages {
public:
    // Decides whether bytes are an image; without one every non-empty block is taken.
    using ImageCheck = std::function<bool(const uint8_t* data, int32_t size)>;
    explicit PageImages(ImageCheck check = {}) : check_(std::move(check)) {}

    void clear() { images_.clear(); }
    int32_t append(const uint8_t* data, int32_t size);
    const std::vector<std::vector<uint8_t>>& images() const { return images_; }
    PageImageList* list() { return &list_; }

private:
    static int32_t appendThunk(void* owner, const uint8_t* data, int32_t size);
    ImageCheck check_;
    std::vector<std::vector<uint8_t>> images_;
    PageImageList list_{this, &PageImages::appendThunk};
};

// Objects the plug-in receives in the connect block.
struct HostObjects {
    void* application = nullptr;
    void* mainWindow = nullptr;
    void* pageArea = nullptr;
};

class PageHost final : public PluginHosting {
public:
    PageHost(TDllConnect& dlls, std::string programFolder, HostCells& cells, HostObjects objects,
             PageHostView& view, PageImages::ImageCheck imageCheck = {});
    ~PageHost() override;

    // GetMeterVisualMenu: loads Visual/<fileName>, binds it to the device and
    // protocol paths held in TDllConnect (null when empty), connects it,
    // sizes it, builds its menu and shows the pages. False, with the plug-in
    // freed again, when any of that fails.
    bool hostPlugin(const std::string& fileName) override;
    // _DisconnectVisualDll when exported, then frees the plug-in, whatever
    // it answered: the meter it showed is already disconnected.
    void unhostPlugin() override;
    // For the plug-in hosted without a meter (the template editor): the same,
    // but an answer of kKeepPluginLoaded leaves it loaded and shown. True when
    // no plug-in is hosted any more.
    bool releasePlugin();
    bool isBound() const { return loadVisualMenu_ != nullptr; }

    // A fresh menu load: clears the image list, zeroes the table and asks
    // the plug-in to fill both.
    std::vector<PageMenuGroup> loadMenu();
    const PageImages& images() const { return images_; }

    // A menu item was chosen: the page with this caption (cp1251) opens.
    void openPage(const std::string& caption);
    void resize(int32_t height, int32_t width);

    // Looked up once a plug-in is hosted.
    bool hasReport() const { return fillOtchetMeter_ != nullptr; }
    bool hasHelpFile() const { return getHelpFile_ != nullptr; }
    void fillReport();
    // The help topic's base name, when the plug-in names a plain file name.
    std::optional<std::string> helpFile();

private:
    void forgetEntries();
    void freePlugin();

    TDllConnect& dlls_;
    std::string programFolder_;
    HostCells& cells_;
    PageHostView& view_;
    PageImages images_;
    VisualConnectBlock block_{};
    std::unique_ptr<VisualMenuTable> table_;
    visual_api::ConnectVisualDll* connectVisualDll_ = nullptr;
    visual_api::LoadVisualMenu* loadVisualMenu_ = nullptr;
    visual_api::OpenMenuPage* openMenuPage_ = nullptr;
    visual_api::WindowResize* windowResize_ = nullptr;
    visual_api::SetNameDeviceDll* setNameDeviceDll_ = nullptr;
    visual_api::FillOtchetMeter* fillOtchetMeter_ = nullptr;
    visual_api::GetHelpFile* getHelpFile_ = nullptr;
};

}  // namespace varkell::host
