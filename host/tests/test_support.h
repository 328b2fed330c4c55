#pragma once
// Shared by the host's tests: a temporary program folder stocked with fake
// libraries, the call log they write, and the answered message boxes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/user_gate.h"

namespace varkell::host {
class TForm1;
}

namespace varkell::host::test {

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // The folder, with a trailing '/'.
    const std::string& path() const { return path_; }
    // Copies fake `fake` (file name without .so) to <folder>/<subFolder>/<name>.
    void addFake(const std::string& fake, const std::string& subFolder, const std::string& name);
    // The fake channel, a device that asks for no address, a protocol and a
    // plug-in: a program that starts and connects without asking anything.
    void addQuietLibraries();
    // Copies any file into the folder.
    void addFile(const std::string& source, const std::string& subFolder, const std::string& name);
    std::string file(const std::string& subFolder, const std::string& name) const;

    // The calls the fakes logged since the last clear, one per line.
    std::vector<std::string> log() const;
    void clearLog() const;
    // Lines of the log that start with `prefix`.
    std::vector<std::string> logLines(const std::string& prefix) const;

private:
    std::string path_;
    std::string logPath_;
};

// True while the library at this path is loaded in the process.
bool isLoaded(const std::string& path);

struct ShownMessage {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
};
// Message boxes shown through the dialog seam since the last clear.
std::vector<ShownMessage>& shownMessages();
// The answer the next message boxes get (VarkellAnswerOk by default).
void setMessageAnswer(int answer);
// The name the next file dialogs choose (empty: they choose none).
void setFileAnswer(std::string path);
// The next message box is the program's real one (recorded all the same);
// the test answers it with the widgets.
void showNextMessageForReal();
// While set, every message box and file dialog is the program's real one
// (recorded all the same), for tests that answer them with the widgets.
void showDialogsForReal(bool real);

// Makes sure a QApplication exists (offscreen), and points the account store
// at a temporary file, so that no test ever reaches the real one.
void ensureApplication();
const std::string& safeUsersFile();

// Answers the login and counts the calls, in place of users.so.
class FakeUserGate final : public UserGate {
public:
    FakeUserGate(int32_t result = kAccessAccepted, uint8_t level = kLevelSupervisor)
        : result(result), level(level) {}
    int32_t accessDialogBox(void* mainWindow, const char* title, UserAccess* access) override;
    void showSetting(void* application, void* mainWindow) override { ++settingsShown; }

    int32_t result;
    uint8_t level;
    int logins = 0;
    int settingsShown = 0;
    std::string lastTitle;
    UserAccess lastAccess{};  // as the host filled it
    std::function<void()> onLogin;  // runs while the login "shows"
};

// Puts a fake gate into the window; it lives as long as the window.
FakeUserGate* installUserGate(TForm1& window, int32_t result = kAccessAccepted,
                              uint8_t level = kLevelSupervisor);

}  // namespace varkell::host::test
