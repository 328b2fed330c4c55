#include "visual-nr/tests/page_test_services.h"

#include "platform/user_dialogs.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::nr_visual::testing {

namespace {
// The newest FakeMeter built. The callback registered in its constructor reads through this
// pointer, so the calls of only the newest instance are reported, and an empty string is returned
// while none exists.
FakeMeter* lastFake = nullptr;
}  // namespace

PageTestServices::PageTestServices(const std::string& devicePath, const std::string& protocolPath)
    : check_([this](int32_t code) { return device_.errorText(code); }, *this) {
    device_.load(devicePath.c_str(), protocolPath.c_str());
}

FakeMeter::FakeMeter(const std::string& path) : library_(platform::DynamicLibrary::open(path)) {
    lastFake = this;
    recordCallsWith([] { return lastFake != nullptr ? lastFake->calls() : std::string(); });
}

void FakeMeter::reset() const { library_->resolve(fake_meter::kResetCalls)(); }

std::string FakeMeter::calls() const { return library_->resolve(fake_meter::kCalls)(); }

void FakeMeter::setResult(const char* exportName, uint8_t result) const {
    library_->resolve(fake_meter::kSetResult)(exportName, result);
}

void FakeMeter::setRead(const char* exportName, const void* bytes, std::size_t size) const {
    // The byte count is narrowed to int32_t for the export's signature.
    library_->resolve(fake_meter::kSetRead)(exportName, static_cast<const uint8_t*>(bytes),
                                            static_cast<int32_t>(size));
}

bool click(QWidget* page, const char* name) {
    auto* button = page->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // A missing button returns false instead of failing, so the caller decides whether that is an
    // error.
    if (button == nullptr) return false;
    button->click();
    return true;
}

void PageTest::SetUp() {
    // Creates the Qt application before any page widget exists.
    visual::testing::application();
    ASSERT_TRUE(services.loaded());
    fake.reset();
    clearDialogs();
}

// The context grows with the pages; an entry names only what these pages read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
PageContext PageTest::entry() const {
    // User level 3 matches the services' default level.
    return PageContext{.meter = services.description, .userLevel = 3, .device = &services.device()};
}
#pragma GCC diagnostic pop

std::string PageTest::lastMessage() const {
    // Returns the text of the newest shown message, or an empty string when none was shown.
    return shownMessages().empty() ? std::string() : shownMessages().back().text;
}

}  // namespace varkell::nr_visual::testing

