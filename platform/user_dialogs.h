#pragma once
// The one seam through which every library shows a message box or asks for a
// file name. A library never blocks on a user interface it does not have:
//
// - The program (or a test) that owns the user interface exports the C hook
//   `varkell_user_dialog_hook` (the executable is linked with
//   ENABLE_EXPORTS). Every library finds it with dlsym(RTLD_DEFAULT) at each
//   call, so all libraries of the process reach the same hook although each
//   has its own copy of this code.
// - Without a hook, the request is written to standard error and answered
//   with its default button (or no file name).
//
// Texts are NUL-terminated Windows-1251.

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" {

enum VarkellDialogKind : int32_t {
    VarkellMessageBox = 0,
    VarkellOpenFileDialog = 1,
    VarkellSaveFileDialog = 2,
};

enum VarkellMessageIcon : int32_t {
    VarkellIconNone = 0,
    VarkellIconInformation = 1,
    VarkellIconWarning = 2,
    VarkellIconError = 3,
    VarkellIconQuestion = 4,
};

enum VarkellMessageButtons : int32_t {
    VarkellButtonsOk = 0,
    VarkellButtonsOkCancel = 1,
    VarkellButtonsYesNo = 2,
    VarkellButtonsYesNoCancel = 3,
};

// Answers (also the default answers).
enum VarkellDialogAnswer : int32_t {
    VarkellAnswerOk = 1,
    VarkellAnswerCancel = 2,
    VarkellAnswerYes = 6,
    VarkellAnswerNo = 7,
};

struct VarkellDialogRequest {
    int32_t kind;            // VarkellDialogKind
    int32_t icon;            // VarkellMessageIcon (message boxes)
    int32_t buttons;         // VarkellMessageButtons (message boxes)
    int32_t defaultAnswer;   // answer when nobody is there to ask
    const char* caption;
    const char* text;        // message text, or the initial file name
    const char* filter;      // file dialogs: "Описание|*.ext|..." or null
    char* fileName;          // file dialogs: receives the chosen path
    size_t fileNameCapacity;
};

// Returns a VarkellDialogAnswer; for file dialogs VarkellAnswerOk when a file
// name was stored, VarkellAnswerCancel otherwise.
typedef int32_t (*VarkellUserDialogHook)(const VarkellDialogRequest* request);

// Told when a library has opened or saved a file the user chose (the path
// as the file system names it, UTF-8).
typedef void (*VarkellChosenFileUsedHook)(const char* utf8Path);
}

namespace varkell::platform {

inline constexpr const char* kUserDialogHookName = "varkell_user_dialog_hook";
inline constexpr const char* kChosenFileUsedHookName = "varkell_chosen_file_used_hook";

int32_t showUserDialog(const VarkellDialogRequest& request);

// Convenience forms (texts are Windows-1251).
int32_t showMessage(const std::string& caption, const std::string& text,
                    int32_t icon = VarkellIconNone, int32_t buttons = VarkellButtonsOk,
                    int32_t defaultAnswer = VarkellAnswerOk);
// The chosen path, or empty when cancelled or nobody is there to ask.
std::string askOpenFileName(const std::string& caption, const std::string& filter,
                            const std::string& initialName = {});
std::string askSaveFileName(const std::string& caption, const std::string& filter,
                            const std::string& initialName = {});

// The same questions for a library that opens or writes the chosen file: the
// path comes back as the file system names it (UTF-8), converted here once
// from the Windows-1251 the dialog hands over; empty when cancelled.
std::string askOpenFilePath(const std::string& caption, const std::string& filter,
                            const std::string& initialName = {});
std::string askSaveFilePath(const std::string& caption, const std::string& filter,
                            const std::string& initialName = {});

// After a file chosen in a dialog was opened or saved (`utf8Path`): the
// next dialog for its kind opens in its folder. A folder where the open or
// the save failed is not remembered (its files may be what made it fail).
// Without the program's hook (`varkell_chosen_file_used_hook`) nothing happens.
void tellChosenFileUsed(const std::string& utf8Path);

// Tells the user, in a plain message, where a file they asked for was saved
// (`utf8Path`), after `utf8Done` when that is not empty, and, when
// `noApplication`, that no program on the computer opened it.
void tellFileSaved(const std::string& utf8Done, const std::string& utf8Path, bool noApplication = false);

}  // namespace varkell::platform
