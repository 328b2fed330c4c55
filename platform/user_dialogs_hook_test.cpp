// The dialog seam in a program that exports the hook, as the host does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "interfaces/export.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace {

// Copies of the last request's fields, taken inside the hook because the strings belong to the
// caller; null pointers are recorded as "<null>" to tell them from empty text.
struct SeenRequest {
    int32_t kind = -1, icon = -1, buttons = -1, defaultAnswer = -1;
    std::string caption, text, filter;
    std::size_t fileNameCapacity = 0;
    int calls = 0;
};

// Reset by SetUp, so calls counts the hook's invocations within one test.
SeenRequest seen;
// What the hook does with a request; set by each test.
std::function<int32_t(const VarkellDialogRequest&)> answerWith;

}  // namespace

// Defined outside every namespace with C linkage semantics of the hook type, so the library's
// dlsym lookup under kUserDialogHookName finds it in the test executable.
VARKELL_EXPORT int32_t varkell_user_dialog_hook(const VarkellDialogRequest* request) {
    seen.kind = request->kind;
    seen.icon = request->icon;
    seen.buttons = request->buttons;
    seen.defaultAnswer = request->defaultAnswer;
    seen.caption = request->caption ? request->caption : "<null>";
    seen.text = request->text ? request->text : "<null>";
    seen.filter = request->filter ? request->filter : "<null>";
    seen.fileNameCapacity = request->fileNameCapacity;
    ++seen.calls;
    // Each test must set answerWith before any dialog; calling an empty std::function throws
    // bad_function_call.
    return answerWith(*request);
}
// Breaks the build if the exported function's type drifts from the hook type the library casts to.
static_assert(std::is_same_v<decltype(&varkell_user_dialog_hook), VarkellUserDialogHook>);

namespace varkell::platform {
namespace {

class UserDialogHookTest : public ::testing::Test {
protected:
    void SetUp() override { seen = SeenRequest{}; }
};

TEST_F(UserDialogHookTest, MessageReachesTheHookAndItsAnswerComesBack) {
    answerWith = [](const VarkellDialogRequest&) { return VarkellAnswerYes; };
    // Without a hook the message would be written to standard error, so empty captured output
    // proves the hook path was taken.
    testing::internal::CaptureStderr();
    const int32_t answer = showMessage("\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5", "\xC2\xFB\xE9\xF2\xE8?",
                                       VarkellIconQuestion, VarkellButtonsYesNo, VarkellAnswerNo);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // the hook answered, nothing printed
    EXPECT_EQ(answer, VarkellAnswerYes);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.kind, VarkellMessageBox);
    EXPECT_EQ(seen.icon, VarkellIconQuestion);
    EXPECT_EQ(seen.buttons, VarkellButtonsYesNo);
    EXPECT_EQ(seen.defaultAnswer, VarkellAnswerNo);
    EXPECT_EQ(seen.caption, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5");
    EXPECT_EQ(seen.text, "\xC2\xFB\xE9\xF2\xE8?");
}

TEST_F(UserDialogHookTest, ChosenFileNameComesBack) {
    answerWith = [](const VarkellDialogRequest& request) {
        // Writes into the buffer showUserDialog cleared; askSaveFileName returns the bytes
        // unchanged.
        std::strcpy(request.fileName, "/tmp/\xEE\xF2\xF7\xE5\xF2.pdf");
        return VarkellAnswerOk;
    };
    EXPECT_EQ(askSaveFileName("Save", "\xD4\xE0\xE9\xEB|*.pdf", "report.pdf"),
              "/tmp/\xEE\xF2\xF7\xE5\xF2.pdf");
    EXPECT_EQ(seen.kind, VarkellSaveFileDialog);
    EXPECT_EQ(seen.filter, "\xD4\xE0\xE9\xEB|*.pdf");
    EXPECT_EQ(seen.text, "report.pdf");
    // Only a lower bound on the lent capacity is checked.
    EXPECT_GE(seen.fileNameCapacity, 4096u);

    EXPECT_EQ(askOpenFileName("Open", "x|*.x"), "/tmp/\xEE\xF2\xF7\xE5\xF2.pdf");
    EXPECT_EQ(seen.kind, VarkellOpenFileDialog);
}

// A library opens the chosen file by its UTF-8 name, the one Linux knows.
TEST_F(UserDialogHookTest, ChosenPathComesBackAsTheFileSystemNamesIt) {
    answerWith = [](const VarkellDialogRequest& request) {
        std::strcpy(request.fileName, "/home/u/\xC4\xEE\xEA\xF3\xEC\xE5\xED\xF2\xFB/\xE7\xE8\xEC\xE0.tp");
        return VarkellAnswerOk;
    };
    // The Path forms convert the hook's Windows-1251 bytes; the expected string is UTF-8 source
    // text.
    EXPECT_EQ(askOpenFilePath("", "x|*.tp"), "/home/u/Документы/зима.tp");
    EXPECT_EQ(seen.kind, VarkellOpenFileDialog);
    EXPECT_EQ(askSaveFilePath("", "x|*.tp", "a.tp"), "/home/u/Документы/зима.tp");
    EXPECT_EQ(seen.kind, VarkellSaveFileDialog);
    EXPECT_EQ(seen.text, "a.tp");
    answerWith = [](const VarkellDialogRequest&) { return VarkellAnswerCancel; };
    // A cancel gives empty from both Path forms, with nothing converted.
    EXPECT_EQ(askOpenFilePath("", "x|*.tp"), "");
    EXPECT_EQ(askSaveFilePath("", "x|*.tp"), "");
}

// A plain message: no caption, no icon, and the file's path in full.
TEST_F(UserDialogHookTest, ASavedFileIsToldWithItsPath) {
    // Echoing the default answer makes the hook behave as if nobody were there to ask.
    answerWith = [](const VarkellDialogRequest& request) { return request.defaultAnswer; };
    struct Case {
        const char* done;
        bool noApplication;
        std::string text;
    };
    const Case cases[] = {
        {"", false, "Файл сохранен:\n/home/u/Документы/отчет.odt"},
        {"Экспорт данных завершен!", false, "Экспорт данных завершен!\nФайл сохранен:\n/home/u/Документы/отчет.odt"},
        {"", true,
         "Файл сохранен:\n/home/u/Документы/отчет.odt\nПрограмма для открытия файлов этого типа не найдена."},
    };
    for (const Case& c : cases) {
        tellFileSaved(c.done, "/home/u/Документы/отчет.odt", c.noApplication);
        EXPECT_EQ(seen.kind, VarkellMessageBox);
        EXPECT_EQ(seen.caption, "");
        EXPECT_EQ(seen.icon, VarkellIconNone);
        EXPECT_EQ(seen.buttons, VarkellButtonsOk);
        // The hook receives Windows-1251, so its text is converted back before comparing with the
        // UTF-8 expectation.
        EXPECT_EQ(cp1251ToUtf8(seen.text), c.text);
    }
}

TEST_F(UserDialogHookTest, NoUsableFileNameMeansCancel) {
    // Each hook answers in a way showUserDialog must turn into Cancel, so askOpenFileName returns
    // empty for all four.
    const std::function<int32_t(const VarkellDialogRequest&)> hooks[] = {
        [](const VarkellDialogRequest&) { return VarkellAnswerCancel; },
        [](const VarkellDialogRequest&) { return VarkellAnswerOk; },  // but wrote nothing
        [](const VarkellDialogRequest& request) {  // wrote, then cancelled
            std::strcpy(request.fileName, "/tmp/x");
            return VarkellAnswerCancel;
        },
        [](const VarkellDialogRequest& request) {  // filled the buffer with no end
            // Fills every byte, including the last, leaving no NUL anywhere in the buffer.
            std::memset(request.fileName, 'a', request.fileNameCapacity);
            return VarkellAnswerOk;
        },
    };
    for (const auto& hook : hooks) {
        answerWith = hook;
        EXPECT_EQ(askOpenFileName("Open", "x|*.x"), "");
    }
}

}  // namespace
}  // namespace varkell::platform
