#pragma once
// Where the files of the user live: config.ini, the event journals and the
// meter journal cache. A program folder that is the user's own keeps them as
// it always did (config.ini beside the program, the journals in Journal/). A
// program folder of another user, or one this user cannot write (a
// system-wide install), holds nothing of the user's: the files go to the
// user's own folders, ${XDG_CONFIG_HOME:-~/.config}/Varkell/ and
// ${XDG_STATE_HOME:-~/.local/state}/Varkell/, so no user can read, replace or
// silence another's.

#include <sys/types.h>

#include <functional>
#include <string>

namespace varkell::platform {

struct UserPlaces {
    bool programFolderIsOwn = true;
    // config.ini lies here (with a trailing '/'); empty when there is nowhere
    // safe to keep it.
    std::string configFolder;
    // The journals and the journal cache lie here (with a trailing '/');
    // empty when there is nowhere safe to keep them.
    std::string stateFolder;
    // Why a per-user folder could not be used (Russian, UTF-8); empty when both could.
    std::string problem;
    // Told once at start (Russian, UTF-8): a per-user folder that group or
    // others could write was made private again, so what it holds may be
    // someone else's work. Empty when nothing was changed.
    std::string notice;
};

// Who asks and what the environment says: a seam for the tests.
struct UserPlaceSeams {
    uid_t user = 0;
    std::function<std::string(const char*)> environment;  // empty text: unset
    std::function<bool(const std::string&)> canWrite;      // may the user write this folder
};
UserPlaceSeams systemUserPlaceSeams();

// The program folder's own sub-folder for the journals.
inline constexpr const char* kJournalFolder = "Journal";

// The user's own settings folder, ${XDG_CONFIG_HOME:-~/.config}/Varkell/,
// under the rules below whatever the program folder is (the account store
// lies there): empty, with `problem` (Russian, UTF-8), when it is refused.
// `notice` receives the text to tell when the folder had to be made private
// again (UserPlaces::notice).
std::string userConfigFolder(const UserPlaceSeams& seams, std::string* problem,
                             std::string* notice = nullptr);

// The user's settings folder made private again, when it exists and group
// or others could write in it: the account store lies there whatever the
// program folder is. The text to tell (UserPlaces::notice), else empty.
// Nothing is created.
std::string userConfigFolderNotice(const UserPlaceSeams& seams);

// Decides whether the program folder is the user's own (owned by the user
// and writable by the user) and gives the folders accordingly. The per-user
// folders are created 0700 when missing; a link or a folder of another user
// in their place is never used (the answer is then empty, with `problem`).
UserPlaces userPlaces(const std::string& programFolder,
                      const UserPlaceSeams& seams = systemUserPlaceSeams());

}  // namespace varkell::platform
