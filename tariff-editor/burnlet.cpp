/*
 * Implements the editor's plug-in exports and the actions its pages call. Burnlet owns the
 * template image, the page menu and the current meter group (1..4). The form is made once by
 * connectVisualDll and held through a QPointer, so each entry point checks it first. The unsaved
 * flag is set by edits and clears and is cleared by a successful open or save or a group change.
 * That flag decides whether closing the plug-in or changing the group asks the user first.
 */
#include "tariff-editor/burnlet.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "tariff-editor/editor_form.h"
#include "tariff-editor/meter_groups.h"
#include "visual-common/frame/menu_icons.h"
#include "visual-common/frame/menu_packer.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/tariff/template_dialogs.h"

namespace varkell::tariff_editor {

namespace {

constexpr int32_t kDone = kResultOk;
constexpr int32_t kRefused = 0;

// The question is converted from UTF-8 to Windows-1251 lossily, and only a Yes answer counts as
// agreement.
bool userAgrees(const char* utf8Question) {
    return platform::showMessage(platform::cp1251Literal("Внимание!"), platform::utf8ToCp1251Lossy(utf8Question),
                                 VarkellIconQuestion, VarkellButtonsYesNo, VarkellAnswerNo) == VarkellAnswerYes;
}

}  // namespace

Burnlet::Burnlet() : image_(std::make_unique<visual::TarifTemplateFile>()), pages_(makePageTable()) {
    // The image is zeroed byte by byte, so a new editor starts from an empty template before any
    // file is opened.
    std::memset(static_cast<void*>(image_.get()), 0, sizeof(visual::TarifTemplateFile));
}

Burnlet::~Burnlet() { destroyForm(); }

EditorForm* Burnlet::form() const { return form_.data(); }

void Burnlet::destroyForm() {
    // Without an application object the host's widgets are gone, and the form with them.
    if (form_ && QCoreApplication::instance() != nullptr) delete form_.data();
    // The pointer is reset even when the form was not deleted.
    form_ = nullptr;
}

// Both paths are ignored: the call only selects group 1 and shows it on the form if there is one.
int32_t Burnlet::setNameDeviceDll(const char*, const char*) {
    meterGroup_ = 1;
    if (form_) form_->showMeterGroup();
    return kDone;
}

int32_t Burnlet::connectVisualDll(const VisualConnectBlock* block) {
    // A second connect is refused while the form exists, so there is at most one form.
    if (block == nullptr || form_) return kRefused;
    host_.attach(*block);
    form_ = new EditorForm(*this, host_.pageArea());
    form_->move(0, 0);
    form_->show();
    return kDone;
}

int32_t Burnlet::windowResize(int32_t height, int32_t width) {
    if (form_) form_->resizeArea(height, width);
    return kDone;
}

void Burnlet::setMenu() {
    // The special-days item is enabled or disabled for the group before the host is asked to
    // rebuild its menu.
    applyGroupToMenu(pages_, meterGroup_);
    host_.requestMenuRebuild();
}

int32_t Burnlet::loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images) {
    setMenu();
    if (table != nullptr) {
        visual::packMenu(pages_, userLevel, static_cast<uint8_t>(meterGroup_), *table, images, visual::menuIconPng);
    }
    return kDone;
}

int32_t Burnlet::openMenuPage(const char* caption) {
    const std::optional<PageRequest> request =
        (form_ && caption != nullptr) ? findPage(caption) : std::nullopt;
    if (!request) {
        platform::showMessage("", platform::cp1251Literal("Раздел не найден"), VarkellIconError, VarkellButtonsOk,
                              VarkellAnswerOk);
        if (form_) form_->hide();
        return kRefused;
    }
    // A form hidden by a caption it did not know comes back with the next page.
    form_->show();
    form_->openPage(*request);
    return kDone;
}

uint8_t Burnlet::disconnectVisualDll() {
    // With no unsaved edits the host may unload the plug-in without asking.
    if (!unsaved_) return kResultOk;
    switch (platform::showMessage(platform::cp1251Literal("Внимание!"),
                                  platform::cp1251Literal("Шаблон тарифной программы изменен. Записать его в файл?"),
                                  VarkellIconQuestion, VarkellButtonsYesNoCancel, VarkellAnswerYes)) {
    case VarkellAnswerNo:
        return kResultOk;
    case VarkellAnswerYes:
        // A save that failed or was cancelled keeps the editor and its template:
        // the user may save elsewhere or close again and answer "Нет".
        saveTemplate();
        return unsaved_ ? visual_api::kKeepPluginLoaded : kResultOk;
    // Cancel, or any answer other than Yes or No, keeps the plug-in loaded.
    default:
        return visual_api::kKeepPluginLoaded;
    }
}

bool Burnlet::changeMeterGroup(int group) {
    // An out-of-range group changes nothing. Choosing the current group succeeds without clearing
    // the template.
    if (group < 1 || group > kMeterGroupCount) return false;
    if (group == meterGroup_) return true;
    if (unsaved_ && !userAgrees("Шаблон тарифной программы изменен и не записан в файл. "
                                "Смена типа счетчика очистит его. Продолжить?")) {
        return false;
    }
    meterGroup_ = group;
    setMenu();
    // The template is cleared under the new group's rules. It then counts as unedited, since
    // nothing in it is worth saving.
    visual::clearProgram(*image_, visual::ClearMode::All, groupRules(meterGroup_));
    unsaved_ = false;
    if (form_) form_->applyMeterGroup();
    return true;
}

void Burnlet::openTemplate() {
    // A cancelled or failed open leaves the unsaved flag as it was.
    if (!visual::openTemplateWithDialog(*image_)) return;
    unsaved_ = false;
    // Dates kept by month stay, though a group with one list for the year
    // shows none of them.
    if (groupRules(meterGroup_).datesLayout == visual::SpecialDatesLayout::YearInFirstBlock) {
        visual::tellDatesKeptInTemplate(*image_);
    }
}

void Burnlet::saveTemplate() {
    if (visual::saveTemplateWithDialog(*image_)) unsaved_ = false;
}

void Burnlet::clearTemplate(visual::ClearMode mode) {
    visual::clearProgram(*image_, mode, groupRules(meterGroup_));
    // The cleared image now differs from any file, so it counts as edited.
    unsaved_ = true;
    visual::showPlainMessage("Очистка произведена успешно!");
}

}  // namespace varkell::tariff_editor
