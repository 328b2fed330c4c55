/*
 * Runs the NR530 plug-in's exports. setNameDeviceDll clears every earlier binding, loads the
 * device library and reads the converter's description, splitting the search login off from the
 * identity the pages show. connectVisualDll builds the form in the host's page area and hands that
 * login to the authorization page. loadVisualMenu and setMenu pack the menu from the user level
 * and the authorized_ mark, which authorized() sets once the converter accepts a login.
 * openMenuPage refuses pages up to kLastAuthorizedPage until then, and refuses every page while an
 * operation runs.
 */
#include "visual-nr530/visual_nr530.h"

#include <QCoreApplication>
#include <QDateTime>

#include <cstring>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/frame/menu_icons.h"
#include "visual-common/frame/menu_packer.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr530/page_catalog.h"
#include "visual-nr530/pages/authorization_page.h"
#include "visual-nr530/pages/description_page.h"

namespace varkell::nr530_visual {

namespace {

// Exports return kResultOk on success and 0 when they decline.
constexpr int32_t kDone = kResultOk;
constexpr int32_t kRefused = 0;
constexpr const char* kHelpTopic = "HELP NR530";

}  // namespace

// check_ gets the device's error text for a result code, writes to the no-op journal and is given
// a callback that abandons the progress bar. clock_ runs on monotonic_, which is declared before
// it.
VisualNr530::VisualNr530(std::string programFolder)
    : programFolder_(std::move(programFolder)),
      check_([this](int32_t code) { return device_.errorText(code); }, journal_, [this] { progress_.abandon(); }),
      clock_(monotonic_),
      pages_(makePageTable()) {}

VisualNr530::~VisualNr530() { destroyForm(); }

bool VisualNr530::operationRunning() { return visual::OperationScope::isRunning(); }

void VisualNr530::destroyForm() {
    // The form is deleted only while a Qt application instance still exists. Otherwise the pointer
    // is only cleared.
    if (form_ && QCoreApplication::instance() != nullptr) delete form_.data();
    form_ = nullptr;
}

// A plug-in the host kept loaded starts every binding afresh: a new
// connection needs a new authorization.
void VisualNr530::resetState() {
    destroyForm();
    host_.detach();
    progress_.setCell(nullptr);
    progress_.reset();
    device_.unload();
    pages_ = makePageTable();
    converter_ = ConverterConnectBlock{};
    // explicit_bzero wipes the saved password in a way the compiler may not drop as a dead store.
    explicit_bzero(&searchLogin_, sizeof searchLogin_);
    authorized_ = false;
    userLevel_ = 0;
}

// protocolPath is not used. Each refusal leaves the plug-in in the state resetState made, with no
// identity and no authorization.
int32_t VisualNr530::setNameDeviceDll(const char* devicePath, const char*) {
    resetState();
    if (!device_.loadDevice(devicePath)) return kRefused;
    auto* describe = device_.find(device_api::nr530::kGetDeviceDescription);
    if (describe == nullptr) return kRefused;
    if (!check_(describe(&converter_))) return kRefused;
    // What the search was given comes with the description once: it goes to
    // the authorization page, not into the identity the pages show.
    std::memcpy(searchLogin_.Password, converter_.Password, sizeof searchLogin_.Password);
    searchLogin_.NetworkAddress = converter_.NetworkAddress;
    explicit_bzero(converter_.Password, sizeof converter_.Password);
    converter_.NetworkAddress = 0;
    // authorized_ is false after the reset, so only the authorization page is offered here.
    offerAuthorizedPages(pages_, authorized_);
    // The running clock starts from the local date and time at binding.
    clock_.set(visual::fromQDateTime(QDateTime::currentDateTime()));
    return kDone;
}

int32_t VisualNr530::connectVisualDll(const VisualConnectBlock* block) {
    // A second connect is refused while a form exists. Only resetState or the form's destruction
    // allows a new one.
    if (block == nullptr || form_) return kRefused;
    host_.attach(*block);
    progress_.setCell(host_.progressCell());
    form_ = new FormNr530(*this, host_.pageArea());
    form_->move(0, 0);
    // Each tick of the form's timer sends the running clock's current time to the host's meter
    // clock.
    QObject::connect(form_->clockTimer(), &QTimer::timeout, form_, [this] { host_.setMeterClock(clock_.now()); });
    visual::applyWriteControlRule(form_, userLevel_);
    form_->authorizationPage()->offerLogin(searchLogin_);
    // Once the page holds the login, the plug-in keeps no copy of the password.
    explicit_bzero(&searchLogin_, sizeof searchLogin_);
    form_->setActivePage(kAuthorizationPage);
    form_->startClock(clock_);
    return kDone;
}

// A resize before the form exists is ignored but still reports success.
int32_t VisualNr530::windowResize(int32_t height, int32_t width) {
    if (form_) form_->resizeArea(height, width);
    return kDone;
}

void VisualNr530::setMenu() {
    visual::applyWriteControlRule(form_, userLevel_);
    if (authorized_) offerAuthorizedPages(pages_, true);
    host_.requestMenuRebuild();
}

void VisualNr530::authorized(const ConverterConnectBlock& description) {
    // Only an authorization the converter accepted opens the other pages.
    authorized_ = true;
    // The mark is set before setMenu, so the rebuilt menu offers every page.
    setMenu();
    converter_ = description;
}

int32_t VisualNr530::loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images) {
    userLevel_ = userLevel;
    visual::applyWriteControlRule(form_, userLevel_);
    offerAuthorizedPages(pages_, authorized_);
    if (table != nullptr) {
        // With a null table, the level and page offers are still updated, but no menu is packed.
        visual::packMenu(pages_, userLevel_, visual::kOfferedAlways, *table, images, visual::menuIconPng);
    }
    return kDone;
}

int32_t VisualNr530::openMenuPage(const char* caption) {
    if (operationRunning()) return kRefused;
    const std::optional<int> index = (form_ && caption != nullptr) ? findPage(caption) : std::nullopt;
    if (!index) {
        platform::showMessage("", platform::cp1251Literal("Раздел не найден"), VarkellIconError,
                              VarkellButtonsOk, VarkellAnswerOk);
        return kRefused;
    }
    // A page the menu does not offer yet stays closed.
    if (*index <= kLastAuthorizedPage && !authorized_) return kRefused;
    // The page is prepared before it becomes the active one.
    form_->page(*index)->prepare();
    form_->setActivePage(*index);
    return kDone;
}

// The form is kept: only its clock is stopped and the description page's browser destroyed. The
// result is always kResultOk.
uint8_t VisualNr530::disconnectVisualDll() {
    if (form_) {
        form_->stopClock();
        if (DescriptionPage* description = form_->descriptionPage()) description->destroyBrowser();
    }
    return kResultOk;
}

uint8_t VisualNr530::getHelpFile(char* buffer) const {
    if (buffer == nullptr) return kRefused;
    // The topic is copied bounded by kLibraryNameSize, so the host's buffer must hold that many
    // bytes.
    platform::copyToField(buffer, kLibraryNameSize, kHelpTopic);
    return kResultOk;
}

}  // namespace varkell::nr530_visual
