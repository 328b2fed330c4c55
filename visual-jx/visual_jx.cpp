#include "visual-jx/visual_jx.h"

#include <QCoreApplication>

#include <cstring>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/values/clock_math.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/frame/menu_icons.h"
#include "visual-common/frame/menu_packer.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/controls/write_controls.h"
#include "visual-jx/form_visual.h"
#include "visual-jx/jx_reports.h"
#include "visual-jx/menu_rules.h"
#include "visual-jx/tariff_link.h"

namespace varkell::jx_visual {

namespace {

constexpr int32_t kDone = kResultOk;
constexpr int32_t kRefused = 0;

void setVisibleIfPresent(QWidget* root, const char* name, bool visible) {
    if (root == nullptr) return;
    if (auto* widget = root->findChild<QWidget*>(QString::fromLatin1(name))) widget->setVisible(visible);
}

}  // namespace

VisualJx::VisualJx(const Generation& generation, std::string programFolder)
    : generation_(generation),
      programFolder_(std::move(programFolder)),
      check_([this](int32_t code) { return device_.errorText(code); }, journal_, [this] { progress_.abandon(); }),
      clock_(monotonic_),
      pages_(makePageTable(generation)),
      store_(std::make_unique<TMeterDevice>()) {}

VisualJx::~VisualJx() { destroyForm(); }

FormVisual* VisualJx::form() const { return form_.data(); }

std::string_view VisualJx::activePageCaption() const {
    const std::optional<PageId> shown = form_ ? pageAt(generation_, form_->activePage()) : std::nullopt;
    const PageId page = shown.value_or(PageId::SettingsReport);
    // One page serves the three day types; a line names the day the user is on.
    if (page == PageId::TariffDay) return tariffDayCaption(tariffDayType_);
    return pageCaption(generation_, page);
}

void VisualJx::journalRead() { addEventJournal(visual::readLine(activePageCaption())); }

void VisualJx::journalCorrection() { addEventJournal(visual::correctionLine(activePageCaption())); }

bool VisualJx::operationRunning() { return visual::OperationScope::isRunning(); }

void VisualJx::destroyForm() {
    // Without an application object the host's widgets are gone, and the form with them.
    if (form_ && QCoreApplication::instance() != nullptr) delete form_.data();
    form_ = nullptr;
}

// A library the host kept loaded must not carry the last meter's store,
// menu masks or level into the next binding.
void VisualJx::resetState() {
    destroyForm();
    host_.detach();
    progress_.setCell(nullptr);
    progress_.reset();
    device_.unload();
    journal_.unload();
    pages_ = makePageTable(generation_);
    clock_.set(0.0);
    userLevel_ = 0;
    tariffDayType_ = DayType::Special;
    std::memset(static_cast<void*>(store_.get()), 0, sizeof(TMeterDevice));
}

int32_t VisualJx::setNameDeviceDll(const char* devicePath, const char* protocolPath) {
    resetState();
    if (!device_.load(devicePath, protocolPath)) return kRefused;
    // The journal comes first so that a failed description read is journalled too.
    const bool journalReady = journal_.load(programFolder_) && journal_.create(generation_.journalName);

    auto* getDescription = device_.find(device_api::jx6::kGetMeterDescription);
    if (getDescription == nullptr) return kRefused;
    if (!check_(getDescription(&store_->Description))) return kRefused;
    const DateTime clock = store_->Description.LastClock;
    // A JX6 meter whose clock is no date-time is not served; a JX4 meter is,
    // with its clock unknown until the first clock read or write.
    if (generation_.isJx6() && !visual::isValidMeterClock(clock)) return kRefused;
    clock_.set(visual::isValidMeterClock(clock) ? clock : 0.0);
    // Every connection starts with one 00:00 point of tariff 1 a day and no special dates.
    visual::clearProgram(store_->Tariff, visual::ClearMode::All, tariffRules(generation_));
    return journalReady ? kDone : kRefused;
}

int32_t VisualJx::connectVisualDll(const VisualConnectBlock* block) {
    if (block == nullptr || form_) return kRefused;
    host_.attach(*block);
    progress_.setCell(host_.progressCell());
    form_ = new FormVisual(*this, host_.pageArea());
    form_->move(0, 0);
    QObject::connect(form_->clockTimer(), &QTimer::timeout, form_, [this] { tick(); });
    form_->show();
    form_->startClock(clock_);
    return kDone;
}

int32_t VisualJx::windowResize(int32_t height, int32_t width) {
    if (form_) form_->resizeArea(height, width);
    return kDone;
}

void VisualJx::findButton(uint8_t level) {
    visual::applyWriteControlRule(form_, level);
    // The seal reset changes the meter like any "Write" control does.
    if (!form_) return;
    if (auto* seal = form_->findChild<QWidget*>(QStringLiteral("Button44"))) {
        seal->setEnabled(visual::writeControlsEnabled(level));
    }
}

void VisualJx::setMenu() {
    findButton(userLevel_);
    applyMenuRules(generation_, pages_, store_->Description, userLevel_);
    if (generation_.isJx6()) setVisibleIfPresent(form_, "GroupBox51", userLevel_ > 2);
    setVisibleIfPresent(form_, "RadioGroup2", userLevel_ >= 3);
    host_.requestMenuRebuild();
}

int32_t VisualJx::loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images) {
    // The rules see the level of the previous load; the rebuild they ask the
    // host for brings the new level to them.
    setMenu();
    userLevel_ = userLevel;
    findButton(userLevel_);
    if (table != nullptr) {
        visual::packMenu(pages_, userLevel_, visual::kOfferedAlways, *table, images, visual::menuIconPng);
    }
    return kDone;
}

void VisualJx::pageOpen(int index) {
    if (!form_) return;
    if (JxPage* page = form_->page(index)) page->prepare();
}

int32_t VisualJx::openMenuPage(const char* caption) {
    // A page does not change under an operation that is still running.
    if (operationRunning()) return kRefused;
    const std::optional<PageRequest> request =
        (form_ && caption != nullptr) ? findPage(generation_, caption) : std::nullopt;
    if (!request) {
        platform::showMessage("", platform::cp1251Literal("Раздел не найден"), VarkellIconError,
                              VarkellButtonsOk, VarkellAnswerOk);
        return kRefused;
    }
    if (request->dayType) tariffDayType_ = *request->dayType;
    pageOpen(request->index);
    form_->setActivePage(request->index);
    return kDone;
}

void VisualJx::setMeterClock(DateTime value) {
    clock_.set(value);
    if (form_) form_->clockSet();
    store_->Description.LastClock = value;
    host_.setMeterClock(value);
}

void VisualJx::followMeterClock(DateTime value) {
    clock_.follow(value);
    if (form_) form_->clockSet();
    store_->Description.LastClock = value;
    host_.setMeterClock(value);
}

void VisualJx::tick() {
    host_.setMeterClock(clock_.now());
    const auto dateTimePage = pageIndex(generation_, PageId::DateTime);
    if (form_ && dateTimePage && form_->activePage() == *dateTimePage) pageOpen(*dateTimePage);
}

uint8_t VisualJx::disconnectVisualDll() {
    if (form_) {
        form_->stopClock();
        form_->releaseBrowser();
    }
    return kResultOk;
}

uint8_t VisualJx::getHelpFile(char* buffer) const {
    if (buffer == nullptr) return device_api::kWriteFailed;
    platform::copyToField(buffer, kLibraryNameSize, platform::utf8ToCp1251Lossy(generation_.helpTopic));
    return kResultOk;
}

uint8_t VisualJx::fillOtchetMeter() { return makeSettingsReport(*this, ReportTarget::Print); }

}  // namespace varkell::jx_visual
