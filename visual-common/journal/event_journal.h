#pragma once
// The program event journal of a plug-in, kept by Journal/Audit.so in the
// program folder. Pages write one line after a read, a write or a failed
// device call, and the journal page lists the last hundred.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interfaces/audit_journal.h"
#include "platform/dynamic_library.h"

namespace varkell::visual {

// Where journal lines go; the plug-in's EventJournal, or a test's record.
class JournalSink {
public:
    virtual ~JournalSink() = default;
    // A Windows-1251 line; true when the journal took it.
    virtual bool addEvent(std::string_view line) = 0;
};

class EventJournal final : public JournalSink {
public:
    // Loads <programFolder>/Journal/Audit.so. False when it does not load.
    bool load(const std::string& programFolder);
    // Creates (or finds) the named journal. False when the library or its
    // _CreateJournal is missing: the plug-in then refuses the meter.
    bool create(const char* name);
    void unload();
    int32_t id() const { return id_; }

    // _WriteEvent with the text cut to 255 bytes; false when the export is
    // missing or the library did not take the line.
    bool addEvent(std::string_view line) override;
    // _ReadEvent of index 1..100; nullopt when the export is missing or the
    // library did not fill the event.
    std::optional<JournalEvent> readEvent(int32_t index) const;

private:
    platform::DynamicLibrary library_;
    int32_t id_ = 0;
};

// The lines of the journal (Windows-1251); the caption is the UTF-8 caption
// of the page, put between double quotes.
std::string readLine(std::string_view pageCaption);        // "Произведено чтение: "
std::string correctionLine(std::string_view pageCaption);  // "Произведена коррекция: "
std::string writeLine(std::string_view pageCaption);       // "Произведена запись: "
std::string deviceErrorLine(std::string_view errorText);   // "Библиотека устройства: " + cp1251 text

}  // namespace varkell::visual
