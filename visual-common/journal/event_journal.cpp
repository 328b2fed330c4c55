/*
 * Wraps an audit library loaded at run time: load opens it, create asks it for a journal id, and
 * addEvent and readEvent pass that id to its exports, which are looked up again on every call. The
 * free functions build the Windows-1251 lines that pages hand to addEvent.
 */
#include "visual-common/journal/event_journal.h"

#include <array>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"

namespace varkell::visual {

bool EventJournal::load(const std::string& programFolder) {
    // Unloading first means a failed load leaves no library and a zero id behind.
    unload();
    if (programFolder.empty()) return false;
    auto loaded = platform::DynamicLibrary::open(
        platform::joinPath(programFolder, "Journal", "Audit.so"));
    if (!loaded) return false;
    library_ = std::move(*loaded);
    return true;
}

bool EventJournal::create(const char* name) {
    // The call returns true once the export exists, whatever id the library gives back.
    id_ = 0;
    auto* createJournal = library_.isLoaded() ? library_.resolve(audit_api::kCreateJournal) : nullptr;
    if (createJournal == nullptr) return false;
    id_ = createJournal(name);
    return true;
}

void EventJournal::unload() {
    id_ = 0;
    library_.close();
}

bool EventJournal::addEvent(std::string_view line) {
    auto* writeEvent = library_.isLoaded() ? library_.resolve(audit_api::kWriteEvent) : nullptr;
    if (writeEvent == nullptr) return false;
    // The buffer is zero-filled and one byte longer than the longest event text.
    std::array<char, audit_api::kMaxEventText + 1> text{};
    platform::copyToField(text.data(), text.size(), line);
    return writeEvent(id_, text.data()) == kResultOk;
}

std::optional<JournalEvent> EventJournal::readEvent(int32_t index) const {
    auto* readEvent = library_.isLoaded() ? library_.resolve(audit_api::kReadEvent) : nullptr;
    if (readEvent == nullptr) return std::nullopt;
    JournalEvent event{};
    if (readEvent(id_, index, &event) != kResultOk) return std::nullopt;
    // The library's text may fill the whole field, so its last byte is forced to end the string.
    event.Text[sizeof event.Text - 1] = '\0';
    return event;
}

namespace {

std::string quotedLine(std::string_view head, std::string_view caption) {
    std::string line(head);
    line += '"';
    line += caption;
    line += '"';
    // The whole line, quotes included, is converted, so readLine("Счетчик 1") gives Произведено
    // чтение: "Счетчик 1" in Windows-1251.
    return platform::utf8ToCp1251Lossy(line);
}

}  // namespace

std::string readLine(std::string_view pageCaption) {
    return quotedLine("Произведено чтение: ", pageCaption);
}

std::string correctionLine(std::string_view pageCaption) {
    return quotedLine("Произведена коррекция: ", pageCaption);
}

std::string writeLine(std::string_view pageCaption) {
    return quotedLine("Произведена запись: ", pageCaption);
}

std::string deviceErrorLine(std::string_view errorText) {
    // Only the prefix is converted; the error text is appended byte for byte.
    return platform::utf8ToCp1251Lossy("Библиотека устройства: ") + std::string(errorText);
}

}  // namespace varkell::visual
