/*
 * Builds a throwaway program folder and a small host that drives a plug-in through its exported
 * functions. ProgramFolder makes a unique temporary directory with fixed sub-folders and deletes
 * all of it on destruction. TestHost fills a connect block with pointers to its page area and to
 * its progress, meter date-time and menu-changed fields, and hands that block to the plug-in.
 * Every call it makes to the plug-in goes through get(), which resolves the function by name in
 * plugin_, so loadPlugin has to succeed before bind, connect, loadMenu or open. Icons come back
 * through the appendIcon callback held in images_.
 */
#include "visual-common/tests/program_folder.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QStackedWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/cp1251.h"

namespace varkell::visual::testing {

namespace fs = std::filesystem;

ProgramFolder::ProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "visualnr-program-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place and creates the folder. If it fails, root_ stays empty,
    // so isReady() answers false and the destructor removes nothing.
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern + "/";
    for (const char* folder : {"Device", "Protocol", "Visual", "COMM", "Journal", "Reports", "help"}) {
        fs::create_directories(root_ + folder);
    }
}

ProgramFolder::~ProgramFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
}

std::string ProgramFolder::path(const std::string& subFolder, const std::string& name) const {
    return root_ + subFolder + "/" + name;
}

std::string ProgramFolder::copy(const std::string& from, const std::string& subFolder,
                                const std::string& name) const {
    const std::string to = path(subFolder, name);
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    // An empty string means the copy failed. overwrite_existing lets the same name be copied
    // again.
    return error ? std::string() : to;
}

void ProgramFolder::write(const std::string& subFolder, const std::string& name,
                          const std::string& bytes) const {
    // The temporary stream opens with trunc, so any earlier contents are replaced. Binary mode
    // writes the bytes unchanged.
    std::ofstream(path(subFolder, name), std::ios::binary | std::ios::trunc) << bytes;
}

TestHost::TestHost() {
    pageArea_.setObjectName(QStringLiteral("PanelVIsual"));
    pageArea_.resize(800, 600);
    pageArea_.show();
    block_.Application = QCoreApplication::instance();
    block_.MainWindow = nullptr;
    block_.PageArea = &pageArea_;
    // The block points at this object's own members, so the plug-in writes progress, meter
    // date-time and the menu-changed flag straight into the public fields.
    block_.ProgressPercent = &progress;
    block_.MeterDateTime = &meterDateTime;
    block_.MenuChangedFlag = &menuChanged;
}

bool TestHost::loadPlugin(const std::string& path) {
    auto loaded = platform::DynamicLibrary::open(path);
    if (!loaded) return false;
    plugin_ = std::move(*loaded);
    return true;
}

int32_t TestHost::bind(const std::string& devicePath, const std::string& protocolPath) {
    return get(visual_api::kSetNameDeviceDll)(devicePath.c_str(), protocolPath.c_str());
}

int32_t TestHost::connect() {
    const int32_t result = get(visual_api::kConnectVisualDll)(&block_);
    get(visual_api::kWindowResize)(pageArea_.height(), pageArea_.width());
    return result;
}

std::vector<MenuGroup> TestHost::loadMenu(uint8_t userLevel) {
    icons.clear();
    // The table is zeroed first because the loop below stops at the first group or item with an
    // empty caption. Without the reset, entries from an earlier, longer load would still be read.
    std::memset(table_.get(), 0, sizeof(VisualMenuTable));
    get(visual_api::kLoadVisualMenu)(userLevel, table_.get(), &images_);
    std::vector<MenuGroup> groups;
    for (const VisualMenuGroup& group : table_->Groups) {
        if (group.Caption.Length == 0) break;
        MenuGroup read{platform::cp1251ToUtf8({group.Caption.Text, group.Caption.Length}), {}};
        for (const VisualMenuItem& item : group.Items) {
            if (item.Caption.Length == 0) break;
            read.items.push_back({platform::cp1251ToUtf8({item.Caption.Text, item.Caption.Length}),
                                  item.ImageIndex});
        }
        groups.push_back(std::move(read));
    }
    return groups;
}

int32_t TestHost::open(const std::string& utf8Caption) {
    // Captions are converted to CP1251 because loadMenu reads them back from the plug-in in that
    // code page.
    const std::string caption = platform::utf8ToCp1251Lossy(utf8Caption);
    return get(visual_api::kOpenMenuPage)(caption.c_str());
}

// owner is the `this` stored in images_. Each icon's bytes are copied into icons, and its index,
// counting from 0, is returned.
int32_t TestHost::appendIcon(void* owner, const uint8_t* data, int32_t size) {
    auto* self = static_cast<TestHost*>(owner);
    self->icons.emplace_back(data, data + size);
    return static_cast<int32_t>(self->icons.size() - 1);
}

QWidget* TestHost::form() const { return pageArea_.findChild<QWidget*>(QStringLiteral("FormVisual")); }

QWidget* TestHost::activePage() const {
    QWidget* formWidget = form();
    if (formWidget == nullptr) return nullptr;
    auto* pages = formWidget->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    // If there is no stacked widget, the result is null.
    QWidget* current = pages != nullptr ? pages->currentWidget() : nullptr;
    // A page lies in a scroll area of its own.
    if (auto* scroll = qobject_cast<QScrollArea*>(current)) return scroll->widget();
    return current;
}

}  // namespace varkell::visual::testing
