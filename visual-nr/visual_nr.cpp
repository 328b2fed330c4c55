/*
 * Implements the plug-in's exports over one VisualNr object. setNameDeviceDll clears all state,
 * binds the device and protocol libraries and the journal, reads the meter description, and starts
 * the running clock from it. connectVisualDll then builds the form in the host's page area.
 * loadVisualMenu applies the menu rules and packs the page table for the user level. openMenuPage
 * finds a page by caption, prepares it with a fresh PageContext and makes it active. The form is
 * held by a QPointer, so it reads as null once Qt has deleted it.
 */
#include "visual-nr/visual_nr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>

#include <cstring>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/frame/menu_icons.h"
#include "visual-common/frame/menu_packer.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr/menu_rules.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/report_reads.h"
#include "visual-nr/tariff_transfer.h"
#include "visual-nr/pages/description_page.h"
#include "visual-nr/pages/energy_pages.h"
#include "visual-nr/pages/tariff_day_page.h"

namespace varkell::nr_visual {

namespace {

// The int32_t results of the exports; a refusal is zero.
constexpr int32_t kDone = kResultOk;
constexpr int32_t kRefused = 0;
constexpr uint8_t kNoHelpFile = device_api::kWriteFailed;  // 35
constexpr uint8_t kReportNotProduced = device_api::kReadFailed;  // 36

// A null root, or a name that matches no widget under it, changes nothing.
void setVisibleIfPresent(QWidget* root, const char* name, bool visible) {
    if (root == nullptr) return;
    if (auto* widget = root->findChild<QWidget*>(QString::fromLatin1(name))) widget->setVisible(visible);
}

}  // namespace

// The header declares device_ and journal_ before check_, monotonic_ before clock_, and
// programFolder_ and meter_ before reports_, so each member used here is already built.
VisualNr::VisualNr(std::string programFolder)
    : programFolder_(std::move(programFolder)),
      check_([this](int32_t code) { return device_.errorText(code); }, journal_, [this] { progress_.abandon(); }),
      clock_(monotonic_),
      pages_(makePageTable()),
      store_(std::make_unique<TMeterDevice>()),
      reports_(programFolder_, reportLink()) {}

VisualNr::~VisualNr() { destroyForm(); }

bool VisualNr::operationRunning() { return visual::OperationScope::isRunning(); }

void VisualNr::destroyForm() {
    // Without an application object the host's widgets are gone, and the form
    // with them.
    if (form_ && QCoreApplication::instance() != nullptr) delete form_.data();
    // A cleared pointer is what lets connectVisualDll build a new form.
    form_ = nullptr;
}

// Everything a binding may depend on starts afresh: a plug-in library the
// host kept loaded must not carry the last meter's masks or values.
void VisualNr::resetState() {
    // The form goes first, then the host link and progress cell it used, and only then the
    // libraries.
    destroyForm();
    host_.detach();
    progress_.setCell(nullptr);
    progress_.reset();
    device_.unload();
    journal_.unload();
    // A fresh table drops the bind rules applied for the previous meter.
    pages_ = makePageTable();
    meter_ = MeterDescriptionNr{};
    clock_.set(0.0);
    userLevel_ = 0;
    std::memset(store_.get(), 0, sizeof(TMeterDevice));
    lists_ = EnergyLists{};
}

// The result is kRefused when the device libraries fail to load, the description entry is missing,
// or its read fails. It is also kRefused when the journal fails, even though the description was
// then read and bound.
int32_t VisualNr::setNameDeviceDll(const char* devicePath, const char* protocolPath) {
    resetState();
    if (!device_.load(devicePath, protocolPath)) return kRefused;
    // The journal comes first so that a failed description read is journalled too.
    const bool journalReady = journal_.load(programFolder_) && journal_.create(kEventJournalName);

    auto* getDescription = device_.find(device_api::nr::kGetMeterDescription);
    if (getDescription == nullptr) return kRefused;
    MeterDescriptionNr description{};
    // A failed read leaves meter_, the clock and the page table as resetState left them.
    if (!check_(getDescription(&description))) return kRefused;
    meter_ = description;
    // The running clock starts from the meter's own clock value.
    clock_.set(meter_.MeterClock);
    applyBindRules(pages_, meter_);
    return journalReady ? kDone : kRefused;
}

int32_t VisualNr::connectVisualDll(const VisualConnectBlock* block) {
    // A second connect is refused while a form exists; a new setNameDeviceDll destroys the form
    // first.
    if (block == nullptr || form_) return kRefused;
    host_.attach(*block);
    progress_.setCell(host_.progressCell());
    form_ = new FormVisual(host_.pageArea());
    form_->move(0, 0);
    form_->attachServices(this);
    // With form_ as the context, the connection ends when the form is deleted.
    QObject::connect(form_->clockTimer(), &QTimer::timeout, form_, [this] { tick(); });
    form_->show();
    form_->startClock(clock_);
    return kDone;
}

int32_t VisualNr::windowResize(int32_t height, int32_t width) {
    // Without a form the size is ignored, yet the export still reports done.
    if (form_) form_->resizeArea(height, width);
    return kDone;
}

void VisualNr::findButton(uint8_t level) { visual::applyWriteControlRule(form_, level); }

// Two group boxes are hidden for core type 2 unless the model is 4. GroupBox51 shows only above
// level 2: level 3 shows it, level 2 hides it.
void VisualNr::setMenu() {
    findButton(userLevel_);
    applyMenuRules(pages_, meter_);
    const bool core2 = meter_.Identity.CoreType == 2;
    if (core2 && meter_.Identity.Model != 4) {
        setVisibleIfPresent(form_, "GroupBox81", false);
        setVisibleIfPresent(form_, "GroupBox82", false);
    }
    setVisibleIfPresent(form_, "GroupBox51", userLevel_ > 2);
    host_.requestMenuRebuild();
    if (form_) form_->setActivePage(kInformationPage);
}

int32_t VisualNr::loadVisualMenu(uint8_t userLevel, VisualMenuTable* table, const PageImageList* images) {
    // The rules see the level of the previous load; the rebuild they ask the
    // host for brings the new level to them.
    setMenu();
    // For example, a load at level 3 after level 1 runs the menu rules with 1, then sets 3 for the
    // write controls at once.
    userLevel_ = userLevel;
    findButton(userLevel_);
    // With a null table only the level and the write controls change.
    if (table != nullptr) {
        visual::packMenu(pages_, userLevel_, meter_.Identity.CoreType, *table, images,
                         visual::menuIconPng);
    }
    return kDone;
}

TariffLink VisualNr::tariffLink() { return nr_visual::tariffLink(*this); }

// This runs in the constructor, before any form exists, so each lambda tests form_ when it is
// called.
ReportLink VisualNr::reportLink() {
    ReportLink link;
    link.meter = &meter_;
    link.meterClock = [this] { return clock_.now(); };
    link.check = [this](uint8_t result) { return check_(result); };
    link.progress = [this](double x) { progress_.position(x); };
    // The numbers, the coefficient and the program are read again by the
    // "Считать" of their pages, so that those pages, the journal and the
    // messages follow as after a click; before the form exists, directly.
    const ReportReads direct = deviceReportReads(device_, link.check, meter_);
    link.reads.readTariffEnergy = direct.readTariffEnergy;
    // direct is captured by value, so its reads live as long as the link.
    link.reads.refreshNumbers = [this, direct] {
        if (form_) {
            form_->readNumbersForReport();
        } else {
            direct.refreshNumbers();
        }
    };
    link.reads.readKt = [this, direct] { return form_ ? form_->readKtForReport() : direct.readKt(); };
    // The settings report reads the meter's program into its own image, never
    // into the one the tariff pages edit.
    link.reads.readProgram = [this](visual::TarifTemplateFile& image) {
        return form_ ? form_->readProgramForReport(image) : readTariffProgram(tariffLink(), image);
    };
    return link;
}

void VisualNr::setMeterClock(DateTime value) {
    // set replaces the running value; followMeterClock differs only in using follow. Both notify
    // the form and the host.
    clock_.set(value);
    if (form_) form_->clockSet();
    host_.setMeterClock(value);
}

void VisualNr::followMeterClock(DateTime value) {
    clock_.follow(value);
    if (form_) form_->clockSet();
    host_.setMeterClock(value);
}

DateTime VisualNr::computerClock() const { return visual::fromQDateTime(QDateTime::currentDateTime()); }

void VisualNr::clearTariffMarks() {
    if (form_ == nullptr) return;
    // The cast yields null when that page is not a CurrentEnergyPage, and then nothing is cleared.
    if (auto* current = dynamic_cast<CurrentEnergyPage*>(form_->page(kCurrentEnergyPage))) current->clearTariffMarks();
}

// Built on each page open: meterClock and computerClock are fixed at that moment, while the clock
// and progress lambdas read live values.
PageContext VisualNr::pageContext() {
    return PageContext{
        .meter = meter_,
        .meterClock = clock_.now(),
        .computerClock = computerClock(),
        .userLevel = userLevel_,
        .programFolder = programFolder_,
        .device = &device_,
        .checkResult = [this](uint8_t result) { return check_(result); },
        .journal = &journal_,
        .form = form_.data(),
        .tariff = &store_->Tariff,
        .progress = [this](double x) { progress_.position(x); },
        .progressWithoutPump = [this](double x) { progress_.positionWithoutPump(x); },
        .store = store_.get(),
        .lists = &lists_,
        .clock = [this] { return clock_.now(); },
        .setClock = [this](DateTime value) { followMeterClock(value); },
        .setFactoryNumber =
            [this](const char* text) {
                // A null text is stored as an empty field, bounded by the field's size.
                platform::copyToField(meter_.FactoryNumber, sizeof(meter_.FactoryNumber),
                                      text != nullptr ? text : "");
            },
        .reports = &reports_,
    };
}

void VisualNr::pageOpen(int index) {
    if (!form_) return;
    // A page index with no page is ignored.
    if (NrPage* page = form_->page(index)) page->prepare(pageContext());
}

int32_t VisualNr::openMenuPage(const char* caption) {
    // A page does not change under an operation that is still running.
    if (operationRunning()) return kRefused;
    // findPage runs only with a form and a caption.
    const std::optional<PageRequest> request =
        (form_ && caption != nullptr) ? findPage(caption) : std::nullopt;
    if (!request) {
        platform::showMessage("", platform::cp1251Literal("Раздел не найден"), VarkellIconError,
                              VarkellButtonsOk, VarkellAnswerOk);
        // The form is hidden so no earlier page stays on view after a failed lookup.
        if (form_) form_->hide();
        return kRefused;
    }
    // A day-type request loads the day editor from the stored tariff before the page is prepared.
    if (request->dayType) {
        form_->tariffDayPage()->openForDayType(*request->dayType, store_->Tariff, editorTariffs(meter_));
    }
    pageOpen(request->index);
    form_->setActivePage(request->index);
    return kDone;
}

void VisualNr::tick() {
    host_.setMeterClock(clock_.now());
    // On each timer tick, only the date and time page is prepared again, so it keeps showing the
    // running clock.
    if (form_ && form_->activePage() == kDateTimePage) pageOpen(kDateTimePage);
}

// Reads and the clock stop but the form is kept; the result is always kResultOk.
uint8_t VisualNr::disconnectVisualDll() {
    if (form_) {
        form_->stopReads();
        form_->stopClock();
        if (DescriptionPage* description = form_->descriptionPage()) description->destroyBrowser();
    }
    return kResultOk;
}

uint8_t VisualNr::getHelpFile(char* buffer) const {
    const std::string topic = helpTopic(meter_);
    // The copy is bounded by kLibraryNameSize.
    if (buffer == nullptr || topic.empty()) return kNoHelpFile;
    platform::copyToField(buffer, kLibraryNameSize, topic);
    return kResultOk;
}

uint8_t VisualNr::fillOtchetMeter() {
    // No report starts while a report or a page operation is still running.
    if (reports_.running() || operationRunning()) return kReportNotProduced;
    return reports_.makeOtchet(ReportTarget::Print);
}

}  // namespace varkell::nr_visual
