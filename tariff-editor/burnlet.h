#pragma once
// The tariff-template editor: a page plug-in without a meter. It keeps one
// tariff image for the meter group chosen on the page "Параметры", edits its
// day schedules and special dates, and opens and saves template files. It
// loads no other library and sends nothing anywhere.

#include <QPointer>

#include <cstdint>
#include <memory>

#include "interfaces/visual_plugin.h"
#include "visual-common/frame/host_link.h"
#include "visual-common/frame/page_table.h"
#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::tariff_editor {

class EditorForm;

class Burnlet {
public:
    Burnlet();
    ~Burnlet();
    Burnlet(const Burnlet&) = delete;
    Burnlet& operator=(const Burnlet&) = delete;

    // The exports, one each.
    int32_t setNameDeviceDll(const char* devicePath, const char* protocolPath);
    int32_t connectVisualDll(const VisualConnectBlock* block);
    int32_t windowResize(int32_t height, int32_t width);
    int32_t loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images);
    int32_t openMenuPage(const char* caption);
    // Before the host unloads the editor: unsaved edits are offered for
    // saving. kKeepPluginLoaded when the user cancelled, or chose to save and
    // the save failed or was cancelled: the editor and its template stay.
    uint8_t disconnectVisualDll();
    static bool operationRunning() { return false; }

    // What the pages use.
    int meterGroup() const { return meterGroup_; }
    // Changes the group and clears the template for it; with unsaved edits
    // the user is asked first. False when the group stays.
    bool changeMeterGroup(int group);
    visual::TarifTemplateFile& image() { return *image_; }
    bool hasUnsavedEdits() const { return unsaved_; }
    void markEdited() { unsaved_ = true; }
    void openTemplate();
    void saveTemplate();
    void clearTemplate(visual::ClearMode mode);
    EditorForm* form() const;
    const visual::PageTable& pageTable() const { return pages_; }

private:
    void setMenu();
    void destroyForm();

    std::unique_ptr<visual::TarifTemplateFile> image_;
    int meterGroup_ = 1;
    bool unsaved_ = false;
    visual::HostLink host_;
    visual::PageTable pages_;
    QPointer<EditorForm> form_;
};

}  // namespace varkell::tariff_editor
