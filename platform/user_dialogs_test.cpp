// The dialog seam in a program that exports no hook: nobody is there to ask.
#include "platform/user_dialogs.h"

#include <gtest/gtest.h>

namespace varkell::platform {
namespace {

// Without a hook, showMessage writes "title: text" and a newline to standard error and returns the
// given default answer.
TEST(UserDialogsWithoutHook, MessageGoesToStandardErrorWithItsDefaultAnswer) {
    struct Case {
        int32_t buttons;
        int32_t defaultAnswer;
    };
    // Each default answer is paired with a different button set, some of them not among its
    // buttons, so the test shows the answer is handed back as given rather than derived from the
    // buttons.
    const Case cases[] = {
        {VarkellButtonsOk, VarkellAnswerOk},
        {VarkellButtonsYesNo, VarkellAnswerNo},
        {VarkellButtonsYesNoCancel, VarkellAnswerYes},
        {VarkellButtonsOkCancel, VarkellAnswerCancel},
    };
    for (const Case& c : cases) {
        // "Ошибка" / "Нет связи" in Windows-1251, written out in UTF-8.
        testing::internal::CaptureStderr();
        const int32_t answer = showMessage("\xCE\xF8\xE8\xE1\xEA\xE0", "\xCD\xE5\xF2 \xF1\xE2\xFF\xE7\xE8",
                                           VarkellIconError, c.buttons, c.defaultAnswer);
        // The expected output is UTF-8, not the bytes passed in, so the title and the text are
        // converted before they are printed.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ошибка: Нет связи\n");
        EXPECT_EQ(answer, c.defaultAnswer);
    }
}

TEST(UserDialogsWithoutHook, NullTextsAreEmpty) {
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.defaultAnswer = VarkellAnswerOk;
    testing::internal::CaptureStderr();
    EXPECT_EQ(showUserDialog(request), VarkellAnswerOk);
    // Null title and text print as empty strings, which leaves only the separator and the newline.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), ": \n");
}

TEST(UserDialogsWithoutHook, FileDialogsChooseNothing) {
    EXPECT_EQ(askOpenFileName("Open", "Files|*.pdf"), "");
    EXPECT_EQ(askSaveFileName("Save", "Files|*.pdf", "report.pdf"), "");

    // The buffer starts with text in it, so the test proves the dialog empties it rather than
    // leaving it untouched.
    char name[16] = "stale";
    VarkellDialogRequest request{};
    request.kind = VarkellSaveFileDialog;
    request.fileName = name;
    request.fileNameCapacity = sizeof name;
    // A file dialog without a hook answers Cancel.
    EXPECT_EQ(showUserDialog(request), VarkellAnswerCancel);
    EXPECT_STREQ(name, "");
}

}  // namespace
}  // namespace varkell::platform
