// The configuration and service pages against the fake device library that
// records its calls: each write sends its control's value, mirrors it into
// its configuration byte, and puts the control back when the meter refuses.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include <functional>

#include "interfaces/device_library.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/pages/configuration_page.h"
#include "visual-nr/pages/display_items_page.h"
#include "visual-nr/pages/service_commands_page.h"
#include "visual-nr/pages/settings_pages.h"
#include "visual-nr/tests/page_test_services.h"

namespace varkell::nr_visual {
namespace {

using testing::click;
using testing::shownMessages;

// Tests the configuration, service, battery, protection and display pages against the fake device
// library, which records each call it receives as one line of a log. Each test opens a page
// through the PageTest fixture, sets controls found by their object names, clicks buttons, and
// then compares the call log, the description bytes held by services, the journal and the last
// message. The configuration writes come from one table that runs twice: once with the meter
// accepting each write and once with it refusing. Radio groups are found as QGroupBox children and
// cast to RadioGroup.
visual::RadioGroup* radioGroup(QWidget* page, const char* name) {
    return static_cast<visual::RadioGroup*>(page->findChild<QGroupBox*>(QString::fromLatin1(name)));
}
QCheckBox* checkBox(QWidget* page, const char* name) {
    return page->findChild<QCheckBox*>(QString::fromLatin1(name));
}

class SettingsPages : public testing::PageTest {
protected:
    // The configuration page as its entry prepares it from the description.
    std::unique_ptr<ConfigurationPage> preparedPage() {
        auto page = open<ConfigurationPage>();
        // Prepare fills the controls from the entry's description, so services.description has to
        // be set before the page is prepared.
        page->prepare(entry());
        return page;
    }
};

// One configuration write: how the control is set, what it shows in the
// terms of its byte, the call it makes and the byte it mirrors.
struct ConfigurationWrite {
    const char* button;
    const char* exportName;
    // Moves the control away from the value that configuredMeter gave its byte.
    std::function<void(QWidget*)> set;
    // Reads the control back in the terms of its byte, so that it can be compared with the byte
    // directly.
    std::function<int(QWidget*)> shown;
    const char* call;
    // Pointer to the member of FullMeterConfig that the write mirrors into.
    uint8_t FullMeterConfig::*byte;
    int byteValue;
};

std::function<void(QWidget*)> selectItem(const char* list, int index) {
    return [=](QWidget* page) { radioGroup(page, list)->setItemIndex(index); };
}
std::function<int(QWidget*)> itemOf(const char* list, int offset = 0) {
    // The offset turns an item index into a byte value: RadioGroup5 item 0 stands for 5 and item
    // 15 for 20.
    return [=](QWidget* page) { return radioGroup(page, list)->itemIndex() + offset; };
}
std::function<void(QWidget*)> tick(const char* box) {
    return [=](QWidget* page) { checkBox(page, box)->setChecked(true); };
}
std::function<int(QWidget*)> flagOf(const char* box) {
    return [=](QWidget* page) { return checkBox(page, box)->isChecked() ? 1 : 0; };
}

const std::vector<ConfigurationWrite>& configurationWrites() {
    // A function-local static, so the table is built once and shared by both configuration tests.
    static const std::vector<ConfigurationWrite> writes = {
        {"WriteButton39", "_SetIndTime", selectItem("RadioGroup5", 0), itemOf("RadioGroup5", 5), "_SetIndTime 5\n",
         &FullMeterConfig::DisplayTime, 5},
        {"WriteButton39", "_SetIndTime", selectItem("RadioGroup5", 15), itemOf("RadioGroup5", 5),
         "_SetIndTime 20\n", &FullMeterConfig::DisplayTime, 20},
        {"WriteButton41", "_SetInterval", selectItem("RadioGroup3", 2), itemOf("RadioGroup3"), "_SetInterval 2\n",
         &FullMeterConfig::IntervalCode, 2},
        {"WriteButton34", "_ZimaLetoOnOff", tick("CheckBox3"), flagOf("CheckBox3"), "_ZimaLetoOnOff 1\n",
         &FullMeterConfig::AutoSummerTime, 1},
        {"WriteButton38", "_WeekendOnOff", tick("CheckBox5"), flagOf("CheckBox5"), "_WeekendOnOff 1\n",
         &FullMeterConfig::WeekendTariffing, 1},
        {"WriteButton43", "_WriteUARTConfig", selectItem("RadioGroup6", 7), itemOf("RadioGroup6"),
         "_WriteUARTConfig 7 0\n", &FullMeterConfig::UartSpeedCode, 7},
        {"WriteButton36", "_ExternTarifOnOff", tick("CheckBox4"), flagOf("CheckBox4"),
         "_ExternTarifOnOff 1\n_ReadConfiguration\n", &FullMeterConfig::ExternalTariffing, 1},
        // The energy-sum permission is kind 1 and the power permission kind 2.
        {"WriteButton124", "_LimitLoadAllowOff", tick("CheckBox25"), flagOf("CheckBox25"),
         "_LimitLoadAllowOff 0 1\n", &FullMeterConfig::RelayOffOnEnergyLimits, 1},
        {"WriteButton128", "_LimitLoadAllowOff", tick("CheckBox27"), flagOf("CheckBox27"),
         "_LimitLoadAllowOff 1 1\n", &FullMeterConfig::RelayOffOnEnergySumLimit, 1},
        {"WriteButton126", "_LimitLoadAllowOff", tick("CheckBox26"), flagOf("CheckBox26"),
         "_LimitLoadAllowOff 2 1\n", &FullMeterConfig::RelayOffOnPowerLimits, 1},
        {"WriteButton48", "_WriteReleCfg", selectItem("RadioGroup11", 3), itemOf("RadioGroup11"),
         "_WriteReleCfg 0 3\n", &FullMeterConfig::SignalRelayConfig, 3},
        {"WriteButton49", "_WriteReleCfg", selectItem("RadioGroup10", 2), itemOf("RadioGroup10"),
         "_WriteReleCfg 1 2\n", &FullMeterConfig::ExtraSignalRelayConfig, 2},
    };
    return writes;
}

// The description every configuration test starts from: what the meter had.
MeterDescriptionNr configuredMeter() {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 2;
    meter.Identity.Model = 4;
    meter.Identity.FirmwareVersion = 3;
    // Each byte here differs from the value its write in the table sets, so the refusal test can
    // see the control being put back.
    meter.Config.TariffCount = 4;
    meter.Config.DisplayTime = 10;
    meter.Config.IntervalCode = 1;
    meter.Config.UartSpeedCode = 2;
    meter.Config.SignalRelayPresent = 1;
    meter.Config.ExtraSignalRelayPresent = 1;
    meter.Config.SignalRelayConfig = 1;
    meter.Config.ExtraSignalRelayConfig = 1;
    return meter;
}


TEST_F(SettingsPages, EachConfigurationWriteSendsItsControlAndMirrorsItsByte) {
    for (const ConfigurationWrite& write : configurationWrites()) {
        // Reset for each row, so the call log holds only this write's calls.
        fake.reset();
        services.description = configuredMeter();
        FullMeterConfig read = services.description.Config;
        // The configuration the fake returns reports 2 tariffs; of the rows in the table, only the
        // external-tariff write reads the configuration back.
        read.TariffCount = 2;
        fake.setRead("_ReadConfiguration", read);
        auto page = preparedPage();
        write.set(page.get());
        ASSERT_TRUE(click(page.get(), write.button));
        // The log must match exactly, so each write makes only its listed calls, in that order.
        EXPECT_EQ(fake.calls(), write.call) << write.button;
        EXPECT_EQ(services.description.Config.*write.byte, write.byteValue) << write.button;
        EXPECT_EQ(lastMessage(), "Запись произведена успешно!") << write.button;
    }
}

TEST_F(SettingsPages, FailedConfigurationWritePutsTheControlBack) {
    for (const ConfigurationWrite& write : configurationWrites()) {
        fake.reset();
        services.description = configuredMeter();
        // The byte as prepared, read through the member pointer.
        const int before = services.description.Config.*write.byte;
        auto page = preparedPage();
        // Checks that prepare showed the byte in the control before the control is changed.
        ASSERT_EQ(write.shown(page.get()), before) << write.button;
        write.set(page.get());
        ASSERT_NE(write.shown(page.get()), before) << write.button;
        // From here on the meter refuses this row's export.
        fake.setResult(write.exportName, device_api::kWriteFailed);
        // Cleared so that exactly one journal entry, the refusal, is counted.
        services.journal.clear();
        ASSERT_TRUE(click(page.get(), write.button));
        EXPECT_EQ(write.shown(page.get()), before) << write.button;
        EXPECT_EQ(services.description.Config.*write.byte, before) << write.button;
        ASSERT_EQ(services.journal.size(), 1u) << write.button;
        // The entry must start with the device-library prefix.
        EXPECT_EQ(services.journal[0].rfind("Библиотека устройства: ", 0), 0u);
    }
}

TEST_F(SettingsPages, TariffSwitchesFollowTheMeterAndTheMenu) {
    services.description = configuredMeter();
    auto page = preparedPage();
    // The weekend write runs SetMenu also when the meter refuses.
    fake.setResult("_WeekendOnOff", device_api::kWriteFailed);
    ASSERT_TRUE(click(page.get(), "WriteButton38"));
    EXPECT_EQ(services.menuRuns, 1);
    // External tariffing takes the tariff count the meter reports afterwards.
    FullMeterConfig read{};
    read.TariffCount = 1;
    fake.setRead("_ReadConfiguration", read);
    checkBox(page.get(), "CheckBox4")->setChecked(true);
    ASSERT_TRUE(click(page.get(), "WriteButton36"));
    // External tariffing takes the count of 1 from the configuration read, runs SetMenu again and
    // resets the tariff marks once.
    EXPECT_EQ(services.description.Config.TariffCount, 1);
    EXPECT_EQ(services.menuRuns, 2);
    EXPECT_EQ(services.tariffMarkResets, 1);
    // A failed configuration read leaves the count and the menu.
    fake.setResult("_ReadConfiguration", device_api::kReadFailed);
    read.TariffCount = 3;
    fake.setRead("_ReadConfiguration", read);
    ASSERT_TRUE(click(page.get(), "WriteButton36"));
    EXPECT_EQ(services.description.Config.TariffCount, 1);
    EXPECT_EQ(services.menuRuns, 2);
}

TEST_F(SettingsPages, ReadsOfTariffAndRelaysSelectTheirItems) {
    services.description = configuredMeter();
    auto page = preparedPage();
    const uint8_t tariff = 5;
    fake.setRead("_ReadCurrentTarif", tariff);
    ASSERT_TRUE(click(page.get(), "Button37"));
    // The tariff byte 5 selects item 5.
    EXPECT_EQ(radioGroup(page.get(), "RadioGroup2")->itemIndex(), 5);
    const uint8_t relays[4] = {0, 0, 2, 3};
    // The same four bytes answer both relay reads.
    fake.setRead("_ReadReleCfg", relays, sizeof relays);
    ASSERT_TRUE(click(page.get(), "Button72"));
    ASSERT_TRUE(click(page.get(), "Button78"));
    EXPECT_EQ(radioGroup(page.get(), "RadioGroup11")->itemIndex(), 2);
    EXPECT_EQ(radioGroup(page.get(), "RadioGroup10")->itemIndex(), 3);
    // These two writes send the selected tariff, 5, and the blocking command with argument 1.
    ASSERT_TRUE(click(page.get(), "WriteButton42"));
    ASSERT_TRUE(click(page.get(), "WriteButton70"));
    EXPECT_EQ(page->findChild<QLabel*>("Label65")->text(), "включено");
    EXPECT_EQ(lastMessage(), "Произведено включение блокировки счетчика");
    EXPECT_EQ(fake.calls(),
              "_ReadCurrentTarif\n_ReadReleCfg 0\n_ReadReleCfg 1\n_WriteCurrentTarif 5\n_PswBlockOn 1\n");
    EXPECT_EQ(services.tariffMarkResets, 1);
}

TEST_F(SettingsPages, MeterCodeReadAndWrite) {
    MeterIdentity identity{};
    const uint8_t code[7] = {2, 4, 3, 5, 7, 8, 3};
    std::copy(std::begin(code), std::end(code), identity.CodeBytes);
    identity.CodeByte26 = 3;
    identity.CodeByte27 = 5;
    // Bit 14 is item 1, because item n stands for bit 15 - n.
    identity.OptionWord = 0x4000;  // item 1
    fake.setRead("_ReadMeterCode", identity);
    auto page = open<ServiceCommandsPage>();
    ASSERT_TRUE(click(page.get(), "Button20"));
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox11")->currentText(), "S31");
    auto* options = page->findChild<QListWidget*>("CheckListBox1");
    EXPECT_EQ(options->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(options->item(0)->checkState(), Qt::Unchecked);
    // Item 15 is bit 0, so the write sends 0x4001, which is 16385 after the seven code bytes and
    // bytes 26 and 27.
    options->item(15)->setCheckState(Qt::Checked);
    ASSERT_TRUE(click(page.get(), "WriteButton21"));
    EXPECT_EQ(fake.calls(), "_ReadMeterCode\n_WriteMeterCode 2 4 3 5 7 8 3 3 5 16385\n");
    EXPECT_EQ(services.description.Identity.OptionWord, 0x4001);
    EXPECT_EQ(services.description.Identity.CodeByte27, 5);

    // A byte beyond its list selects nothing, and the write then refuses.
    fake.reset();
    // Code byte 9 lies beyond the model list, so the list is left with no selection (index -1).
    identity.CodeBytes[0] = 9;
    fake.setRead("_ReadMeterCode", identity);
    ASSERT_TRUE(click(page.get(), "Button20"));
    EXPECT_EQ(page->findChild<QComboBox*>("ComboBox24")->currentIndex(), -1);
    // Cleared so that the last message is the refusal.
    shownMessages().clear();
    ASSERT_TRUE(click(page.get(), "WriteButton21"));
    // The refused write adds no call after the read.
    EXPECT_EQ(fake.calls(), "_ReadMeterCode\n");
    EXPECT_EQ(lastMessage(), "Не выбрано значение «Модель»: считайте код исполнения из счетчика или выберите его.");
}

// Each meter-code list carries the caption of what it sets, tied to it as
// its buddy.
TEST_F(SettingsPages, EveryMeterCodeListHasItsCaption) {
    auto page = open<ServiceCommandsPage>();
    const std::pair<const char*, const char*> lists[] = {
        {"ComboBox24", "Модель"},         {"ComboBox4", "Схема включения"},
        {"ComboBox5", "Класс точности"},  {"ComboBox6", "Номинальное напряжение"},
        {"ComboBox7", "Диапазон токов"},  {"ComboBox8", "Количество тарифов"},
        {"ComboBox9", "Тип тарификации"}, {"ComboBox10", "Тип антенны"},
        {"ComboBox11", "Корпус"},
    };
    for (const auto& [name, caption] : lists) {
        auto* list = page->findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(list, nullptr) << name;
        QLabel* found = nullptr;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // Finds the label whose buddy is the list; if several match, the last one found is
            // checked.
            if (label->buddy() == list) found = label;
        }
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->text(), QString::fromUtf8(caption)) << name;
    }
}

TEST(MeterCodeOptions, ItemNStandsForBit15MinusN) {
    std::array<bool, 16> items{};
    items[1] = true;
    // Item 1 is bit 14, 0x4000; adding item 8, bit 7, gives 0x4080, and the reverse function turns
    // 0x4080 back into the same items.
    EXPECT_EQ(optionWordOf(items), 0x4000);
    items[8] = true;
    EXPECT_EQ(optionWordOf(items), 0x4080);
    EXPECT_EQ(optionItemsOf(0x4080), items);
}

TEST_F(SettingsPages, ServiceCommandsSendWhatTheirControlsSay) {
    auto page = open<ServiceCommandsPage>();
    ASSERT_TRUE(click(page.get(), "Button22"));  // "1" goes as index 0
    // Item 8 sends index 8.
    page->findChild<QComboBox*>("ComboBox12")->setCurrentIndex(8);
    ASSERT_TRUE(click(page.get(), "Button22"));
    ASSERT_TRUE(click(page.get(), "Button65"));
    ASSERT_TRUE(click(page.get(), "Button66"));
    ASSERT_TRUE(click(page.get(), "Button24"));
    ASSERT_TRUE(click(page.get(), "Button26"));
    ASSERT_TRUE(click(page.get(), "Button25"));
    EXPECT_EQ(lastMessage(), "Счетчик присутствует!");
    const uint8_t written = 1;
    fake.setRead("_ReadFlagFactoryNumber", written);
    ASSERT_TRUE(click(page.get(), "Button67"));
    EXPECT_EQ(page->findChild<QLabel*>("Label119")->text(), "Записан");
    // Each button adds its own call in the order the buttons were clicked.
    EXPECT_EQ(fake.calls(), "_BCWriteCurrentTarif 0\n_BCWriteCurrentTarif 8\n_ClearTarifs\n_TestPlomb\n"
                            "_BCTimeSync\n_BCPing\n_Ping\n_ReadFlagFactoryNumber\n");
}

TEST_F(SettingsPages, BatteryValuesAreCheckedAndShown) {
    struct Case {
        const char* typed;
        const char* call;  // empty: refused
    };
    // The meter keeps the resource in months in one byte: 21 years at most.
    const Case cases[] = {{"Выкл.", "_WritePowerBattery 0\n"}, {"16", "_WritePowerBattery 16\n"},
                          {"21", "_WritePowerBattery 21\n"}, {"22", ""}, {"x", ""}, {"", ""}};
    for (const Case& c : cases) {
        fake.reset();
        auto page = open<BatteryPage>();
        page->findChild<QComboBox*>("ComboBox15")->setEditText(QString::fromUtf8(c.typed));
        ASSERT_TRUE(click(page.get(), "WriteButton129"));
        EXPECT_EQ(fake.calls(), c.call) << c.typed;
        // Values above 21, text that is not a number and empty text send nothing and put up an
        // error box.
        if (*c.call == '\0') EXPECT_EQ(shownMessages().back().caption, "Ошибка!");
    }
    fake.reset();
    auto page = open<BatteryPage>();
    const uint8_t unset = 255;
    // 255 marks an unset resource: the page shows a message, leaves the gauge at 0 and still
    // stores 255.
    fake.setRead("_ReadPowerBattery", unset);
    ASSERT_TRUE(click(page.get(), "Button52"));
    EXPECT_EQ(lastMessage(), "У счетчика не задан ресурс батареи!");
    EXPECT_EQ(page->findChild<QProgressBar*>("Gauge1")->value(), 0);
    EXPECT_EQ(services.store().Battery, 255);
    EXPECT_EQ(services.journal.back(), "Произведено чтение: \"Ресурс батареи\"");
    const uint8_t percent = 60;
    // 60 goes into the gauge unchanged.
    fake.setRead("_ReadPowerBattery", percent);
    ASSERT_TRUE(click(page.get(), "Button52"));
    EXPECT_EQ(page->findChild<QProgressBar*>("Gauge1")->value(), 60);
}

TEST_F(SettingsPages, ProtectionAndDisplayItems) {
    auto protection = open<ProtectionPage>();
    const uint8_t absent = 1;
    // Flag value 1 shows as "absent".
    fake.setRead("_ReadMeterFlag", absent);
    ASSERT_TRUE(click(protection.get(), "Button18"));
    EXPECT_EQ(protection->findChild<QLabel*>("Label25")->text(), "Отсутствует");

    auto display = open<DisplayItemsPage>();
    const PageContext context = entry();
    // Prepared before a row is selected, so the list has its rows.
    display->prepare(context);
    display->findChild<QListWidget*>("ListBox1")->setCurrentRow(1);
    ASSERT_TRUE(click(display.get(), "Button45"));
    // The fake was not reset, so the log still starts with the protection page's flag read; row 1
    // then sends _SetCommand 1.
    EXPECT_EQ(fake.calls(), "_ReadMeterFlag\n_SetCommand 1\n");
    EXPECT_EQ(services.journal.back(), "Произведена коррекция: \"Индикация счетчика\"");
}

}  // namespace
}  // namespace varkell::nr_visual
