/*
 * Routes every message box and file-name question through showUserDialog, which passes the request
 * to a hook looked up by name in the whole process. Without a hook, message boxes are printed to
 * standard error and answered with their default, and file dialogs are cancelled. For file dialogs
 * it clears the name buffer before the hook runs and accepts only an Ok answer with a non-empty,
 * NUL-terminated name. The convenience functions build a request from the caller's strings and a
 * local buffer that live for the call; the Path forms convert the Windows-1251 answer to UTF-8,
 * and two notifications report a file after it was used.
 */
#include "platform/user_dialogs.h"

#include "platform/cp1251.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace varkell::platform {
namespace {

// Looked up at every call: the hook may be registered after this library was
// loaded, and every library of the process must reach the same one.
VarkellUserDialogHook findHook() {
    return reinterpret_cast<VarkellUserDialogHook>(dlsym(RTLD_DEFAULT, kUserDialogHookName));
}

// Terminals and logs on Linux read UTF-8, so the Windows-1251 texts are
// written in that form.
void writeToStandardError(const char* caption, const char* text) {
    // Null pointers become empty text, so a request with no caption still prints as ": text".
    const std::string line =
        cp1251ToUtf8(caption ? caption : "") + ": " + cp1251ToUtf8(text ? text : "") + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Each file question lends the hook a buffer of this size; a name that leaves no room for its NUL
// is refused as a cancel.
constexpr std::size_t kFileNameCapacity = 4096;

std::string askFileName(int32_t kind, const std::string& caption, const std::string& filter,
                        const std::string& initialName) {
    // Zero-filled, so the buffer already reads as an empty string even if the hook writes nothing.
    std::vector<char> fileName(kFileNameCapacity, '\0');
    VarkellDialogRequest request{};
    request.kind = kind;
    request.defaultAnswer = VarkellAnswerCancel;
    request.caption = caption.c_str();
    request.text = initialName.c_str();
    request.filter = filter.c_str();
    request.fileName = fileName.data();
    request.fileNameCapacity = fileName.size();
    // showUserDialog has already turned an unusable name into Cancel, so an empty string is the
    // only way "no file" comes back.
    if (showUserDialog(request) != VarkellAnswerOk) return {};
    // Reads up to the first NUL, which showUserDialog has checked lies inside the buffer.
    return std::string(fileName.data());
}

}  // namespace

int32_t showUserDialog(const VarkellDialogRequest& request) {
    const bool isFileDialog = request.kind == VarkellOpenFileDialog ||
                              request.kind == VarkellSaveFileDialog;
    if (isFileDialog && request.fileName != nullptr && request.fileNameCapacity > 0) {
        // Cleared before the hook, so a hook that answers Ok without writing leaves an empty name,
        // which is refused below.
        request.fileName[0] = '\0';
    }

    if (VarkellUserDialogHook hook = findHook()) {
        const int32_t answer = hook(&request);
        // Message-box answers are returned as the hook gave them, unchecked.
        if (!isFileDialog) return answer;
        // A file name counts only when it is really there and terminated.
        if (answer != VarkellAnswerOk || request.fileName == nullptr ||
            request.fileNameCapacity == 0) {
            return VarkellAnswerCancel;
        }
        const bool terminated =
            std::memchr(request.fileName, '\0', request.fileNameCapacity) != nullptr;
        // memchr scans the whole capacity: a 4096-byte buffer filled with 'a' has no NUL and is
        // refused; the first byte is then cleared so the caller reads an empty name.
        if (!terminated || request.fileName[0] == '\0') {
            request.fileName[0] = '\0';
            return VarkellAnswerCancel;
        }
        return VarkellAnswerOk;
    }

    // Nobody to ask.
    if (isFileDialog) return VarkellAnswerCancel;
    writeToStandardError(request.caption, request.text);
    return request.defaultAnswer;
}

int32_t showMessage(const std::string& caption, const std::string& text, int32_t icon,
                    int32_t buttons, int32_t defaultAnswer) {
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    request.caption = caption.c_str();
    request.text = text.c_str();
    return showUserDialog(request);
}

std::string askOpenFileName(const std::string& caption, const std::string& filter,
                            const std::string& initialName) {
    return askFileName(VarkellOpenFileDialog, caption, filter, initialName);
}

std::string askSaveFileName(const std::string& caption, const std::string& filter,
                            const std::string& initialName) {
    return askFileName(VarkellSaveFileDialog, caption, filter, initialName);
}

std::string askOpenFilePath(const std::string& caption, const std::string& filter,
                            const std::string& initialName) {
    const std::string chosen = askOpenFileName(caption, filter, initialName);
    // An empty answer is returned as is, so a cancel is never converted.
    return chosen.empty() ? chosen : cp1251ToUtf8(chosen);
}

std::string askSaveFilePath(const std::string& caption, const std::string& filter,
                            const std::string& initialName) {
    const std::string chosen = askSaveFileName(caption, filter, initialName);
    return chosen.empty() ? chosen : cp1251ToUtf8(chosen);
}

void tellChosenFileUsed(const std::string& utf8Path) {
    auto hook = reinterpret_cast<VarkellChosenFileUsedHook>(dlsym(RTLD_DEFAULT, kChosenFileUsedHookName));
    // Looked up at each call like the dialog hook; an empty path is not passed on.
    if (hook != nullptr && !utf8Path.empty()) hook(utf8Path.c_str());
}

void tellFileSaved(const std::string& utf8Done, const std::string& utf8Path, bool noApplication) {
    std::string text = utf8Done.empty() ? std::string() : utf8Done + "\n";
    text += "Файл сохранен:\n" + utf8Path;
    if (noApplication) text += "\nПрограмма для открытия файлов этого типа не найдена.";
    // showMessage takes Windows-1251, so the UTF-8 text is converted once here and shown with no
    // caption, no icon and an Ok button.
    showMessage("", utf8ToCp1251Lossy(text));
}

}  // namespace varkell::platform
