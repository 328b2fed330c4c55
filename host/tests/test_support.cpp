/*
 * Gives the host's tests a throw-away program folder under /tmp and the fake libraries copied into
 * it. It also reads the call log that the fakes write to the file named by VARKELL_FAKE_LOG. A
 * hook with C linkage takes the dialog requests that reach it, records caption and text as UTF-8,
 * and answers them from state the tests set beforehand, or hands them to the real Qt dialog.
 * ensureApplication must run before any window is built: it points the account store at a
 * per-process temporary file and creates the QApplication once.
 */
#include "host/tests/test_support.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>

#include <QApplication>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>

#include "host/main_window.h"
#include "platform/cp1251.h"
#include "platform/qt_russian.h"
#include "platform/qt_user_dialogs.h"
#include "platform/user_dialogs.h"

namespace varkell::host::test {
namespace {

// The setters below write these answers and varkell_user_dialog_hook reads them. They persist from
// test to test in one process, so a fixture resets what it relies on, as TimeSyncTest does with
// messageAnswer.
int messageAnswer = VarkellAnswerOk;
std::string fileAnswer;
bool nextMessageForReal = false;
bool dialogsForReal = false;

}  // namespace

ProgramFolder::ProgramFolder() {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array; the trailing
    // '/' lets path() and file() join names by plain concatenation.
    char pattern[] = "/tmp/varkell-host-XXXXXX";
    path_ = std::string(mkdtemp(pattern)) + "/";
    for (const char* folder : {"Device", "Protocol", "Visual", "COMM", "help"})
        std::filesystem::create_directories(path_ + folder);
    logPath_ = path_ + "calls.log";
    // Overwritten each time, so the log follows the newest ProgramFolder in the process.
    setenv("VARKELL_FAKE_LOG", logPath_.c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    // The error_code overload keeps remove_all from throwing out of a destructor; a failed removal
    // is ignored.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
}

void ProgramFolder::addFake(const std::string& fake, const std::string& subFolder,
                            const std::string& name) {
    // HOST_FAKES_DIR is a macro not defined in this file; e.g. addFake("QuietDev", "Device",
    // "QuietDev.so") copies <HOST_FAKES_DIR>/QuietDev.so to <folder>/Device/QuietDev.so.
    addFile(std::string(HOST_FAKES_DIR) + "/" + fake + ".so", subFolder, name);
}

void ProgramFolder::addQuietLibraries() {
    addFake("FakeComm", "COMM", "Cablink.so");
    addFake("QuietDev", "Device", "QuietDev.so");
    addFake("AlphaProto", "Protocol", "AlphaProto.so");
    addFake("FakeVisual", "Visual", "FakeVisual.so");
}

void ProgramFolder::addFile(const std::string& source, const std::string& subFolder,
                            const std::string& name) {
    // overwrite_existing lets a test replace a library already placed; the sub-folder must already
    // exist, as the five the constructor makes do.
    std::filesystem::copy_file(source, file(subFolder, name),
                               std::filesystem::copy_options::overwrite_existing);
}

std::string ProgramFolder::file(const std::string& subFolder, const std::string& name) const {
    // An empty subFolder addresses the folder itself: file("", "config.ini") gives
    // <folder>config.ini, because path_ already ends in '/'.
    return subFolder.empty() ? path_ + name : path_ + subFolder + "/" + name;
}

std::vector<std::string> ProgramFolder::log() const {
    std::vector<std::string> lines;
    std::ifstream in(logPath_);
    // A missing log file leaves the stream failed, so the result is simply empty.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Opening with trunc empties or creates the file; the temporary stream closes at the end of the
// statement.
void ProgramFolder::clearLog() const { std::ofstream(logPath_, std::ios::trunc); }

std::vector<std::string> ProgramFolder::logLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : log())
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

bool isLoaded(const std::string& path) {
    // RTLD_NOLOAD returns a handle only when the library is already mapped and never loads it;
    // that handle raises the reference count, so it is closed again.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

std::vector<ShownMessage>& shownMessages() {
    // A function-local static built on first use and shared by all tests; it empties only when a
    // test calls clear().
    static std::vector<ShownMessage> messages;
    return messages;
}

void setMessageAnswer(int answer) { messageAnswer = answer; }
void setFileAnswer(std::string path) { fileAnswer = std::move(path); }
void showNextMessageForReal() { nextMessageForReal = true; }
void showDialogsForReal(bool real) { dialogsForReal = real; }

const std::string& safeUsersFile() {
    // A plain array: it outlives every static object, so the clean-up at
    // exit can still read it. Each test process makes one folder and none
    // may outlive the process.
    static char folder[] = "/tmp/varkell-host-users-XXXXXX";
    static const std::string path = [] {
        // The lambda runs once per process; if mkdtemp fails, no clean-up is registered and the
        // path is empty.
        if (mkdtemp(folder) == nullptr) return std::string();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return std::string(folder) + "/users";
    }();
    return path;
}

void ensureApplication() {
    // An existing VARKELL_USERS_FILE is left as it is.
    if (std::getenv("VARKELL_USERS_FILE") == nullptr)
        setenv("VARKELL_USERS_FILE", safeUsersFile().c_str(), 1);
    if (QApplication::instance() != nullptr) return;
    // QApplication keeps references to argc and argv for its whole life, so they are statics
    // rather than locals.
    static int argc = 1;
    static char name[] = "host_test";
    static char* argv[] = {name, nullptr};
    // Never deleted, so the application lasts for the rest of the process.
    new QApplication(argc, argv);
    // As the program does at start-up.
    platform::installRussianInterface();
}

int32_t FakeUserGate::accessDialogBox(void*, const char* title, UserAccess* access) {
    // onLogin runs after the count is raised. access must point to a valid UserAccess: it is
    // copied and, on acceptance, written.
    ++logins;
    if (onLogin) onLogin();
    lastTitle = title ? title : "";
    lastAccess = *access;
    // Only an accepted login gets the configured level; any other result leaves Level as the host
    // filled it.
    if (result == kAccessAccepted) access->Level = level;
    return result;
}

FakeUserGate* installUserGate(TForm1& window, int32_t result, uint8_t level) {
    // The window takes ownership; the returned raw pointer is valid only while the window keeps
    // the gate.
    auto gate = std::make_unique<FakeUserGate>(result, level);
    FakeUserGate* raw = gate.get();
    window.setUserGate(std::move(gate));
    return raw;
}

}  // namespace varkell::host::test

// The tests answer every message box themselves.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    using varkell::platform::cp1251ToUtf8;
    // Every request is recorded first, whichever way it is answered, so tests see messages even
    // when the real dialog shows; a null caption or text becomes an empty string.
    varkell::host::test::shownMessages().push_back(
        {cp1251ToUtf8(request->caption ? request->caption : ""),
         cp1251ToUtf8(request->text ? request->text : "")});
    // Precedence: all-real mode, then a one-shot real message box, then a chosen file name, then
    // the preset message answer.
    if (varkell::host::test::dialogsForReal) return varkell::platform::showQtUserDialog(request);
    // The flag is cleared before showing, so only one message box goes to the real dialog; file
    // dialogs leave it set.
    if (request->kind == VarkellMessageBox && varkell::host::test::nextMessageForReal) {
        varkell::host::test::nextMessageForReal = false;
        return varkell::platform::showQtUserDialog(request);
    }
    const std::string& file = varkell::host::test::fileAnswer;
    // The copy needs room for the terminator: a 10-byte name needs a capacity of at least 11. With
    // no chosen name or too small a buffer, a file dialog falls through and gets messageAnswer.
    if (request->kind != VarkellMessageBox && !file.empty() && request->fileName != nullptr &&
        request->fileNameCapacity > file.size()) {
        std::memcpy(request->fileName, file.c_str(), file.size() + 1);
        return VarkellAnswerOk;
    }
    return varkell::host::test::messageAnswer;
}
