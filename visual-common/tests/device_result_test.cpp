// The device-result check: the message the user sees and the journal line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/device/device_result.h"
#include "visual-common/frame/progress.h"
#include "visual-common/tests/recorded_messages.h"

namespace {
// The messages the dialogs recorded, shared by every test here; each test clears it before it runs
// a check.
std::vector<varkell::visual::testing::RecordedMessage>& shown = varkell::visual::testing::recordedMessages();
}  // namespace

namespace varkell::visual {
namespace {

// Keeps each journal line it is given and reports every write as done.
struct RecordedJournal final : JournalSink {
    std::vector<std::string> lines;
    bool addEvent(std::string_view line) override {
        lines.emplace_back(line);
        return true;
    }
};

// Expected texts are compared in CP1251, the encoding in which the check's messages and journal
// lines come out.
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251Lossy(utf8); }

TEST(DeviceResultCheck, SuccessShowsNothing) {
    shown.clear();
    RecordedJournal journal;
    DeviceResultCheck check([](int32_t) { return std::string("x"); }, journal);
    // 255 is the result this test treats as success: true, with no message and no journal line.
    EXPECT_TRUE(check(255));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(journal.lines.empty());
}

TEST(DeviceResultCheck, FailureShowsTheLibraryTextAndJournalsIt) {
    shown.clear();
    RecordedJournal journal;
    DeviceResultCheck check(
        [](int32_t code) -> std::optional<std::string> {
            if (code == 36) return cp1251("Ошибка чтения.");
            return std::nullopt;
        },
        journal);
    EXPECT_FALSE(check(36));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, cp1251("Ошибка!"));
    EXPECT_EQ(shown[0].text, cp1251("Ошибка чтения."));
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(journal.lines[0], cp1251("Библиотека устройства: Ошибка чтения."));
}

TEST(DeviceResultCheck, LibraryWithoutTextsStillShowsTheCode) {
    shown.clear();
    RecordedJournal journal;
    // With an empty text function, the message falls back to the code number.
    DeviceResultCheck check({}, journal);
    EXPECT_FALSE(check(20));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, cp1251("Ошибка! Код ошибки: 20"));
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_EQ(journal.lines[0], cp1251("Библиотека устройства: Ошибка! Код ошибки: 20"));
}

// A failed call ends its operation: the failure step (the progress bar back
// to 0) runs before the message shows, and never for a success.
TEST(DeviceResultCheck, AFailureEndsTheProgressBeforeTheMessage) {
    shown.clear();
    RecordedJournal journal;
    int32_t cell = -1;
    Progress progress([] {});
    progress.setCell(&cell);
    std::size_t shownAtFailure = 99;
    // The failure step records how many messages were shown when it ran; 0 at the end proves it
    // ran before the message.
    DeviceResultCheck check({}, journal, [&] {
        shownAtFailure = shown.size();
        progress.abandon();
    });
    // The progress cell follows the position. A success leaves it at 63, and a failure's abandon
    // sets it and the total back to 0.
    progress.position(0);
    progress.position(63);
    EXPECT_TRUE(check(255));
    EXPECT_EQ(cell, 63);
    EXPECT_FALSE(check(36));
    EXPECT_EQ(cell, 0);
    EXPECT_EQ(progress.total(), 0.0);
    EXPECT_EQ(shownAtFailure, 0u);
    EXPECT_EQ(shown.size(), 1u);
}

TEST(JournalLines, PutThePageCaptionInQuotes) {
    EXPECT_EQ(readLine("Дата/время"), cp1251("Произведено чтение: \"Дата/время\""));
    EXPECT_EQ(correctionLine("Адрес счетчика"), cp1251("Произведена коррекция: \"Адрес счетчика\""));
    EXPECT_EQ(writeLine("Дата/время"), cp1251("Произведена запись: \"Дата/время\""));
}

}  // namespace
}  // namespace varkell::visual
