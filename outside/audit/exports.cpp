// Journal/Audit.so: the event journals of the visualization plug-ins, kept in
// the folder this library lies in when the program folder is the user's own,
// else in the user's own state folder (never the working directory).

#include "interfaces/audit_journal.h"
#include "outside/audit/journal_store.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/dynamic_library.h"
#include "platform/user_places.h"
#include "platform/user_dialogs.h"

namespace {

const char kAnchor = 0;  // an address inside this library, for dladdr

// The user hears why a journal keeps no events, as for the account store.
void tellRefusal(const std::string& problem) {
    using namespace varkell::platform;
    showMessage(utf8ToCp1251Lossy("Ошибка!"),
                utf8ToCp1251Lossy(problem + "\nСобытия этого журнала не записываются."),
                VarkellIconError);
}

varkell::audit::JournalStore& store() {
    static varkell::audit::JournalStore instance(
        varkell::platform::userPlaces(varkell::platform::programFolderOfLibrary(&kAnchor)).stateFolder,
        varkell::platform::localNow, {}, tellRefusal);
    return instance;
}

constexpr uint8_t kDone = varkell::kResultOk;
constexpr uint8_t kNotDone = 0;

}  // namespace

// No exception may leave the library; a failure is an answer like any other.
VARKELL_EXPORT int32_t _CreateJournal(const char* name) {
    try {
        return store().create(name);
    } catch (...) {
        return 0;
    }
}
VARKELL_CHECK_EXPORT(varkell::audit_api::kCreateJournal, _CreateJournal);

VARKELL_EXPORT uint8_t _WriteEvent(int32_t journal, const char* text) {
    try {
        return store().write(journal, text) ? kDone : kNotDone;
    } catch (...) {
        return kNotDone;
    }
}
VARKELL_CHECK_EXPORT(varkell::audit_api::kWriteEvent, _WriteEvent);

VARKELL_EXPORT uint8_t _ReadEvent(int32_t journal, int32_t index, varkell::JournalEvent* event) {
    try {
        return store().read(journal, index, event) ? kDone : kNotDone;
    } catch (...) {
        return kNotDone;
    }
}
VARKELL_CHECK_EXPORT(varkell::audit_api::kReadEvent, _ReadEvent);
