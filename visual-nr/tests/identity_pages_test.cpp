// The identity, clock and coefficient pages against the fake device library
// that records its calls: typed values are checked before anything is sent,
// successful writes update the plug-in's copies and the journal.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "interfaces/device_library.h"
#include "platform/date_time.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/pages/clock_correction_page.h"
#include "visual-nr/pages/date_time_page.h"
#include "visual-nr/pages/meter_address_page.h"
#include "visual-nr/pages/meter_password_page.h"
#include "visual-nr/pages/number_text_pages.h"
#include "visual-nr/pages/ratio_pages.h"
#include "visual-nr/tests/page_test_services.h"

namespace varkell::nr_visual {
namespace {

using testing::click;
using testing::shownMessages;

class IdentityPages : public testing::PageTest {
protected:
    // The name must match a QLineEdit on the page, because findChild's result is used without a
    // check. The text is decoded as UTF-8, so Cyrillic and other non-Latin characters reach the
    // edit intact.
    void type(QWidget* page, const char* edit, const char* text) {
        page->findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QString::fromUtf8(text));
    }
};

// Each case opens a fresh page after emptying the fake's call record, the shown messages and the
// journal, so no case sees another's calls. The cases cover the empty edit, both ends of 1..65534,
// one past each end, and a leading zero. "0123" is sent as 123, so the text becomes a number
// before it is sent.
TEST_F(IdentityPages, AddressIsSentOnlyWithinItsRange) {
    struct Case {
        const char* typed;
        // An empty string means that no call reaches the device library.
        const char* sent;  // empty: refused
    };
    const Case cases[] = {{"", ""}, {"0", ""}, {"1", "_WriteAddresMetter 1\n"},
                          {"65534", "_WriteAddresMetter 65534\n"}, {"65535", ""},
                          {"0123", "_WriteAddresMetter 123\n"}};
    for (const Case& c : cases) {
        fake.reset();
        shownMessages().clear();
        services.journal.clear();
        auto page = open<MeterAddressPage>();
        type(page.get(), "Edit16", c.typed);
        ASSERT_TRUE(click(page.get(), "WriteButton1"));
        EXPECT_EQ(fake.calls(), c.sent) << c.typed;
        // Refused and sent cases are told apart by the first character of the expected call text.
        if (*c.sent == '\0') {
            EXPECT_EQ(lastMessage(), "Адрес счетчика должен быть задан в интервале от 1 до 65534") << c.typed;
            EXPECT_EQ(shownMessages().back().caption, "Ошибка!");
            // A refused address adds nothing to the journal.
            EXPECT_TRUE(services.journal.empty());
        } else {
            EXPECT_EQ(lastMessage(), "Запись произведена успешно! Адрес счетчика изменен!");
            // After a successful write, the description's address equals the new address held in
            // the store.
            EXPECT_EQ(services.description.MeterAddress, services.store().NewAddress);
            EXPECT_EQ(services.journal, (std::vector<std::string>{"Произведена коррекция: \"Адрес счетчика\""}));
        }
    }
}

// visual::OperationScope marks an operation as running while it lives. A click inside its block
// must neither call the library nor report progress. The same click after the block ends sends the
// write, and progress goes from 0 to 100.
TEST_F(IdentityPages, NothingStartsWhileAnotherOperationRuns) {
    auto page = open<MeterAddressPage>();
    type(page.get(), "Edit16", "5");
    {
        visual::OperationScope running;
        ASSERT_TRUE(click(page.get(), "WriteButton1"));
    }
    EXPECT_EQ(fake.calls(), "");
    EXPECT_TRUE(services.progress.empty());
    ASSERT_TRUE(click(page.get(), "WriteButton1"));
    EXPECT_EQ(fake.calls(), "_WriteAddresMetter 5\n");
    EXPECT_EQ(services.progress, (std::vector<double>{0, 100}));
}

// The same six typed values run against three coefficient pages. Each page is described by its
// factory, edit, button, library export, refusal message and the description field it writes. The
// description is reset before each case, so a refused write must leave that field at 0.
TEST_F(IdentityPages, CoefficientsAreSentOnlyWithinOneTo255) {
    struct Case {
        const char* typed;
        bool sent;
    };
    const Case cases[] = {{"", false}, {"0", false}, {"1", true}, {"255", true}, {"256", false}, {"0255", true}};
    struct PageCase {
        std::function<std::unique_ptr<NrPage>()> make;
        const char *edit, *button, *exportName, *message;
        // Selects which byte of MeterDescriptionNr the page is expected to update: KT, KD or KK.
        uint8_t MeterDescriptionNr::*field;
    };
    const PageCase pages[] = {
        {[this] { return open<TransformationRatioPage>(); }, "Edit11", "WriteButton10", "_WriteKT",
         "Коэффициент трансформации должен быть задан в интервале от 1 до 255", &MeterDescriptionNr::KT},
        {[this] { return open<DivisionRatioPage>(); }, "Edit10", "WriteButton11", "_WriteKD",
         "Коэффициент деления должен быть задан в интервале от 1 до 255", &MeterDescriptionNr::KD},
        {[this] { return open<CorrectionRatioPage>(); }, "Edit3", "Button12", "_WriteKK",
         "Коэффициент коррекции должен быть задан в интервале от 1 до 255", &MeterDescriptionNr::KK},
    };
    for (const PageCase& p : pages) {
        for (const Case& c : cases) {
            fake.reset();
            services.description = {};
            auto page = p.make();
            type(page.get(), p.edit, c.typed);
            ASSERT_TRUE(click(page.get(), p.button));
            // toInt gives 0 for an empty text, so refused cases expect a zero field. For "0255" it
            // gives 255, the value expected in the call and the field.
            const int value = QString::fromLatin1(c.typed).toInt();
            EXPECT_EQ(fake.calls(), c.sent ? std::string(p.exportName) + " " + std::to_string(value) + "\n" : "")
                << p.exportName << " " << c.typed;
            EXPECT_EQ(services.description.*p.field, c.sent ? value : 0);
            EXPECT_EQ(lastMessage(), c.sent ? "Запись произведена успешно!" : p.message);
        }
    }
}

TEST_F(IdentityPages, CoefficientReadsShowTheByteAndKeepKdAndKk) {
    const uint8_t value = 7;
    fake.setRead("_ReadKD", value);
    fake.setRead("_ReadKT", value);
    auto division = open<DivisionRatioPage>();
    ASSERT_TRUE(click(division.get(), "Button6"));
    EXPECT_EQ(division->findChild<QLineEdit*>("Edit10")->text(), "7");
    EXPECT_EQ(services.description.KD, 7);
    EXPECT_EQ(services.journal.back(), "Произведено чтение: \"Коэффициент деления\"");
    auto transformation = open<TransformationRatioPage>();
    ASSERT_TRUE(click(transformation.get(), "Button56"));
    EXPECT_EQ(transformation->findChild<QLineEdit*>("Edit11")->text(), "7");
    EXPECT_EQ(services.description.KT, 0);
}

// The fake answers the KD write with device_api::kWriteFailed. The description keeps its earlier
// 3, an error box is shown, and the only journal line starts with the library's error prefix.
TEST_F(IdentityPages, FailedWriteLeavesTheCopiesAndWritesTheErrorLine) {
    fake.setResult("_WriteKD", device_api::kWriteFailed);
    services.description.KD = 3;
    auto page = open<DivisionRatioPage>();
    type(page.get(), "Edit10", "9");
    ASSERT_TRUE(click(page.get(), "WriteButton11"));
    EXPECT_EQ(services.description.KD, 3);
    EXPECT_EQ(shownMessages().back().caption, "Ошибка!");
    ASSERT_EQ(services.journal.size(), 1u);
    // rfind from position 0 returns 0 only when the line begins with the prefix.
    EXPECT_EQ(services.journal[0].rfind("Библиотека устройства: ", 0), 0u);
}

// The password pairs: (page edits, button, password number).
struct PasswordPair {
    const char *first, *second, *button;
    int number;
};
// Each entry holds the two edits the password is typed into, the button that writes it, and the
// number expected as the first argument of _WritePasswordEnergyMetter. The second button's name is
// used exactly as the page spells it.
const PasswordPair kPairs[] = {{"Edit19", "Edit20", "WriteButton50", 2},
                               {"Edit17", "Edit18", "WirteButton40", 0},
                               {"Edit5", "Edit6", "WriteButton7", 1}};

// For each pair the page must read the setting, set 150 to 1, write the password, and set 150 back
// to 3, in that order. The success box must appear only after all four calls, because callsBefore
// holds the fake's record at the moment the box was shown.
TEST_F(IdentityPages, PasswordIsSentOnceBetweenTheProtocolSettingsCalls) {
    for (const PasswordPair& pair : kPairs) {
        fake.reset();
        shownMessages().clear();
        auto page = open<MeterPasswordPage>();
        // Only the first edit of each pair is checked for masked echo.
        EXPECT_EQ(page->findChild<QLineEdit*>(pair.first)->echoMode(), QLineEdit::Password);
        type(page.get(), pair.first, "444444");
        type(page.get(), pair.second, "444444");
        ASSERT_TRUE(click(page.get(), pair.button));
        EXPECT_EQ(fake.calls(), "_GetSetting\n_SetSetting 150 1\n_WritePasswordEnergyMetter " +
                                    std::to_string(pair.number) + " 444444\n_SetSetting 150 3\n");
        // The typed password does not stay in the edits, nor in their undo history.
        for (const char* name : {pair.first, pair.second}) {
            auto* edit = page->findChild<QLineEdit*>(name);
            EXPECT_TRUE(edit->text().isEmpty());
            EXPECT_FALSE(edit->isUndoAvailable());
            // undo is still called, to show that the text cannot be brought back even by forcing
            // it.
            edit->undo();
            EXPECT_TRUE(edit->text().isEmpty());
        }
        EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
        EXPECT_EQ(shownMessages().back().callsBefore, fake.calls());
    }
}

// A failed password write still restores setting 150 to 3. The single error box appears only after
// that, as its callsBefore shows the whole sequence.
TEST_F(IdentityPages, AttemptsComeBackBeforeTheErrorIsShown) {
    fake.setResult("_WritePasswordEnergyMetter", device_api::kWriteFailed);
    auto page = open<MeterPasswordPage>();
    type(page.get(), "Edit5", "5");
    type(page.get(), "Edit6", "5");
    ASSERT_TRUE(click(page.get(), "WriteButton7"));
    const std::string expected = "_GetSetting\n_SetSetting 150 1\n_WritePasswordEnergyMetter 1 5\n_SetSetting 150 3\n";
    EXPECT_EQ(fake.calls(), expected);
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages()[0].callsBefore, expected);
}

// A second services object loads FAKE_METER_BARE beside FAKE_METER, and the page is built and
// attached directly instead of through open. The setting is switched to 1 and back to 3 with no
// password write between them, and no message appears.
TEST_F(IdentityPages, AttemptsComeBackWhenThePasswordExportIsMissing) {
    testing::PageTestServices bare(FAKE_METER_BARE, FAKE_METER);
    ASSERT_TRUE(bare.loaded());
    MeterPasswordPage page;
    page.attachServices(&bare);
    type(&page, "Edit17", "123");
    type(&page, "Edit18", "123");
    ASSERT_TRUE(click(&page, "WirteButton40"));
    EXPECT_EQ(fake.calls(), "_GetSetting\n_SetSetting 150 1\n_SetSetting 150 3\n");
    EXPECT_TRUE(shownMessages().empty());
}

// An empty or zero password fails the 1..999999999 range even when both edits agree. "0123"
// against "123" is refused as a mismatch, so the edits are compared as text, not as numbers. No
// case makes any library call, not even the setting calls.
TEST_F(IdentityPages, RefusedPasswordsSendNothing) {
    struct Case {
        const char *first, *second, *message;
    };
    const Case cases[] = {
        {"", "1", "Пароль счетчика должен быть задан в интервале от 1 до 999999999"},
        {"0", "0", "Пароль счетчика должен быть задан в интервале от 1 до 999999999"},
        {"0123", "123", "Несовпадение введенного пароля!"},
        {"12", "13", "Несовпадение введенного пароля!"},
    };
    for (const Case& c : cases) {
        fake.reset();
        auto page = open<MeterPasswordPage>();
        type(page.get(), "Edit19", c.first);
        type(page.get(), "Edit20", c.second);
        ASSERT_TRUE(click(page.get(), "WriteButton50"));
        EXPECT_EQ(fake.calls(), "") << c.first << "/" << c.second;
        EXPECT_EQ(lastMessage(), c.message);
    }
}

// The meter clock starts at 17.05.2024 10:20:30. Writing 08:00:05 keeps the date, and writing
// 02.01.2025 then keeps 08:00:05. The time is sent as seconds since midnight, 8*3600+5 = 28805.
// The date is sent as its whole-day part times 86400.
TEST_F(IdentityPages, ClockWritesKeepTheOtherPart) {
    const DateTime clock = *platform::makeDateTime({2024, 5, 17, 10, 20, 30, 0});
    auto page = open<DateTimePage>();
    services.clock = clock;
    page->findChild<visual::TimeEdit*>("DateTimePicker1")->setTime(QTime(8, 0, 5));
    ASSERT_TRUE(click(page.get(), "WriteButton4"));
    EXPECT_EQ(visual::toQDateTime(services.clock), QDateTime(QDate(2024, 5, 17), QTime(8, 0, 5)));
    page->findChild<visual::FullDateEdit*>("DateTimePicker2")->setDate(QDate(2025, 1, 2));
    ASSERT_TRUE(click(page.get(), "WriteButton6"));
    EXPECT_EQ(visual::toQDateTime(services.clock), QDateTime(QDate(2025, 1, 2), QTime(8, 0, 5)));
    EXPECT_EQ(fake.calls(), "_WriteDateTime 2 28805\n_WriteDateTime 1 " +
                                std::to_string(static_cast<int64_t>(platform::datePart(services.clock) * 86400)) +
                                "\n");
    // The time and date writes write no journal line; the computer-time write does.
    EXPECT_TRUE(services.journal.empty());
    // The computer-time write copies services.computerNow into the meter clock. It is the only one
    // of the three clock writes that adds a journal line.
    services.computerNow = clock;
    ASSERT_TRUE(click(page.get(), "WriteButton2"));
    EXPECT_EQ(services.clock, clock);
    EXPECT_EQ(services.journal, (std::vector<std::string>{"Произведена запись: \"Дата/время\""}));
}

// One prepared read serves both buttons. Button3 sends _ReadDateTime 2 and shows the time. Button5
// sends _ReadDateTime 1 and shows the date.
TEST_F(IdentityPages, ClockReadsReplaceTheMeterClock) {
    const DateTime read = *platform::makeDateTime({2023, 3, 4, 5, 6, 7, 0});
    fake.setRead("_ReadDateTime", read);
    auto page = open<DateTimePage>();
    ASSERT_TRUE(click(page.get(), "Button3"));
    EXPECT_EQ(services.clock, read);
    EXPECT_EQ(page->findChild<visual::TimeEdit*>("DateTimePicker1")->time(), QTime(5, 6, 7));
    ASSERT_TRUE(click(page.get(), "Button5"));
    EXPECT_EQ(page->findChild<visual::FullDateEdit*>("DateTimePicker2")->date(), QDate(2023, 3, 4));
    EXPECT_EQ(fake.calls(), "_ReadDateTime 2\n_ReadDateTime 1\n");
}

// The subscriber text is sent as typed and copied into description.SubscriberNumber. The factory
// number read keeps its leading zeros in both the edit and the description, and the read is
// journaled.
TEST_F(IdentityPages, NumberTextsGoToTheMeterAndTheDescription) {
    auto subscriber = open<SubscriberNumberPage>();
    type(subscriber.get(), "Edit7", "A-17");
    ASSERT_TRUE(click(subscriber.get(), "WriteButton8"));
    EXPECT_EQ(fake.calls(), "_WriteAbonentNumber A-17\n");
    EXPECT_STREQ(services.description.SubscriberNumber, "A-17");
    const char factory[] = "0012345";
    // sizeof counts the terminating zero, so the fake gets 8 bytes for seven digits.
    fake.setRead("_ReadFactoryNumber", factory, sizeof factory);
    auto factoryPage = open<FactoryNumberPage>();
    ASSERT_TRUE(click(factoryPage.get(), "Button2"));
    EXPECT_EQ(factoryPage->findChild<QLineEdit*>("Edit8")->text(), "0012345");
    EXPECT_STREQ(services.description.FactoryNumber, "0012345");
    EXPECT_EQ(services.journal.back(), "Произведено чтение: \"Заводской номер\"");
}

// A character the meter's character set lacks would reach the meter as '?'
// while the write reports success: the text is refused before anything is
// sent, with the characters named.
TEST_F(IdentityPages, ANumberTextWithoutAMeterFormIsRefusedBeforeAnythingIsSent) {
    // One page serves both cases, so only the messages and the fake's record are cleared between
    // them.
    auto subscriber = open<SubscriberNumberPage>();
    const struct {
        const char* typed;
        const char* codes;
    } cases[] = {
        {"Müller-17", "U+00FC"},
        {"№ 5 \u20AC ✓", "U+2713"},  // № and € have a form; ✓ has none
    };
    for (const auto& c : cases) {
        shownMessages().clear();
        fake.reset();
        type(subscriber.get(), "Edit7", c.typed);
        ASSERT_TRUE(click(subscriber.get(), "WriteButton8"));
        EXPECT_EQ(fake.calls(), "") << c.typed;
        ASSERT_EQ(shownMessages().size(), 1u) << c.typed;
        EXPECT_EQ(shownMessages().back().caption, "Ошибка!");
        // The message must name the offending character by its U+XXXX code and state that nothing
        // was written.
        EXPECT_NE(lastMessage().find(c.codes), std::string::npos) << lastMessage();
        EXPECT_NE(lastMessage().find("ничего не записано"), std::string::npos) << lastMessage();
    }
}

// prepare with the entry context fills the period list with two rows. Code 1 selects row 1 in both
// lists, stores correction 0.3 and adds one journal line. Code 9 matches no row, clears both
// selections and adds no journal line.
TEST_F(IdentityPages, CorrectionCodeSelectsItsRowOrNothing) {
    auto page = open<ClockCorrectionPage>();
    const PageContext context = entry();
    page->prepare(context);
    auto* periods = page->findChild<QComboBox*>("ComboBox1");
    auto* corrections = page->findChild<QComboBox*>("ComboBox2");
    ASSERT_EQ(periods->count(), 2);

    const uint8_t known = 1;
    fake.setRead("_ReadClockCorrection", known);
    ASSERT_TRUE(click(page.get(), "Button7"));
    EXPECT_EQ(periods->currentIndex(), 1);
    EXPECT_EQ(corrections->currentIndex(), 1);
    EXPECT_DOUBLE_EQ(services.store().Correction, 0.3);
    EXPECT_EQ(services.journal.size(), 1u);

    const uint8_t unknown = 9;
    fake.setRead("_ReadClockCorrection", unknown);
    ASSERT_TRUE(click(page.get(), "Button7"));
    EXPECT_EQ(periods->currentIndex(), -1);
    EXPECT_EQ(corrections->currentIndex(), -1);
    EXPECT_EQ(services.journal.size(), 1u);

    // Without a selection nothing is written; the first list leads the second.
    ASSERT_TRUE(click(page.get(), "WriteButton12"));
    // The write with nothing selected shows an error, and the final call list shows it sent
    // nothing.
    EXPECT_EQ(shownMessages().back().caption, "Ошибка!");
    // Choosing period 0 also moves the correction list to row 0.
    periods->setCurrentIndex(0);
    EXPECT_EQ(corrections->currentIndex(), 0);
    ASSERT_TRUE(click(page.get(), "WriteButton12"));
    // Button53 switches the correction mode on, which is sent as _TimeCorrectionModeOnOff 1 and
    // kept in description.Config.ClockCorrectionMode.
    ASSERT_TRUE(click(page.get(), "Button53"));
    EXPECT_EQ(fake.calls(), "_ReadClockCorrection\n_ReadClockCorrection\n_WriteClockCorrection 0\n"
                            "_TimeCorrectionModeOnOff 1\n");
    EXPECT_EQ(services.description.Config.ClockCorrectionMode, 1);
}

}  // namespace
}  // namespace varkell::nr_visual
