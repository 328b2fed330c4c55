#pragma once
// What the plug-in tests share: a temporary program folder with the
// libraries copied into their sub-folders, and a small host that hosts a
// plug-in as the real host does (page area, connect block, menu table,
// image list).

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "interfaces/visual_plugin.h"
#include "platform/dynamic_library.h"

namespace varkell::visual::testing {

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    bool isReady() const { return !root_.empty(); }
    // <root>/ with the trailing '/'.
    const std::string& root() const { return root_; }
    std::string path(const std::string& subFolder, const std::string& name) const;
    // Copies a file into <root>/<subFolder>/<name>; answers the new path.
    std::string copy(const std::string& from, const std::string& subFolder, const std::string& name) const;
    void write(const std::string& subFolder, const std::string& name, const std::string& bytes) const;

private:
    std::string root_;
};

struct MenuItem {
    std::string caption;  // UTF-8
    int32_t imageIndex = -1;
};
struct MenuGroup {
    std::string caption;  // UTF-8
    std::vector<MenuItem> items;
};

// The host's side of the plug-in contract.
class TestHost {
public:
    TestHost();

    // Loads the plug-in (kept loaded: it brings Qt code that must not be unloaded).
    bool loadPlugin(const std::string& path);
    const platform::DynamicLibrary& plugin() const { return plugin_; }
    template <typename Fn>
    Fn* get(ExportName<Fn> name) const {
        return plugin_.resolve(name);
    }

    int32_t bind(const std::string& devicePath, const std::string& protocolPath);
    int32_t connect();
    // A fresh menu load at this level: the table and the image list zeroed first.
    std::vector<MenuGroup> loadMenu(uint8_t userLevel);
    int32_t open(const std::string& utf8Caption);

    QWidget* pageArea() { return &pageArea_; }
    // The plug-in's form and its active page, found below the page area.
    QWidget* form() const;
    QWidget* activePage() const;

    int32_t progress = 0;
    DateTime meterDateTime = 0.0;
    uint8_t menuChanged = 0;
    std::vector<std::vector<uint8_t>> icons;

private:
    static int32_t appendIcon(void* owner, const uint8_t* data, int32_t size);

    platform::DynamicLibrary plugin_;
    QWidget pageArea_;
    VisualConnectBlock block_{};
    PageImageList images_{this, &TestHost::appendIcon};
    std::unique_ptr<VisualMenuTable> table_ = std::make_unique<VisualMenuTable>();
};

}  // namespace varkell::visual::testing
