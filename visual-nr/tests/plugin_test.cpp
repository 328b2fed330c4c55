// Visual/VisualNR.so through its exports, hosted by a small test host in a
// temporary program folder with a fake device library and the real
// Journal/Audit.so.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/audit_journal.h"
#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/radio_group.h"
#include "outside/report/tests/recorded_report.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/tests/program_folder.h"

namespace {
// One recorded message box, with its caption and text converted from CP1251 to UTF-8.
struct ShownMessage {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    int32_t icon;
};
// Cleared in every test's SetUp. Tests then check how many messages were shown and in what order.
std::vector<ShownMessage> shownMessages;
}  // namespace

// Has C linkage and default visibility, so it is exported under this unmangled name. It records
// each message box and returns the request's default answer, so no dialog waits for input.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // Only message boxes are recorded; other dialog kinds still receive their default answer.
    if (request->kind == VarkellMessageBox) {
        // A null caption or text is recorded as an empty string.
        shownMessages.push_back({varkell::platform::cp1251ToUtf8(request->caption ? request->caption : ""),
                                 varkell::platform::cp1251ToUtf8(request->text ? request->text : ""),
                                 request->icon});
    }
    return request->defaultAnswer;
}

namespace varkell::nr_visual {
namespace {

using testing::MenuGroup;

// Build-time folder from which the suite copies the plug-in and the journal library.
const std::string kStage = VARKELL_STAGE;

// The fields are in aggregate order. For example, {2, 4, 3, 2, 1, 0, 0} is core 2, model 4,
// firmware 3, scheme 2, relay present, no extra relay and no weekend tariffing. Trailing fields
// left out of a brace list keep these defaults.
struct MeterCase {
    uint8_t core = 1;
    uint8_t model = 1;
    uint8_t firmware = 3;
    uint8_t scheme = 0;   // identity byte 17
    uint8_t relay = 0;    // FullMeterConfig byte 16
    uint8_t extraRelay = 0;  // byte 17
    uint8_t weekend = 1;  // byte 5
};

// Builds a zero-initialised description from a case, with the tariff count fixed at 4 and the
// clock fixed at noon. This gives the date lists and clock checks below a known base.
MeterDescriptionNr describe(const MeterCase& c) {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = c.core;
    meter.Identity.Model = c.model;
    meter.Identity.FirmwareVersion = c.firmware;
    meter.Identity.CodeBytes[1] = c.scheme;
    meter.Config.SignalRelayPresent = c.relay;
    meter.Config.ExtraSignalRelayPresent = c.extraRelay;
    meter.Config.WeekendTariffing = c.weekend;
    meter.Config.TariffCount = 4;
    meter.MeterClock = 45366.5;  // 2024-03-15 12:00
    return meter;
}

// The whole test program shares one plug-in instance, as a host process does.
class VisualNrPlugin : public ::testing::Test {
protected:
    // Runs once for the whole suite. It copies the plug-in, the audit library and two fake device
    // libraries into a temporary program folder, then loads the plug-in through the host. It also
    // opens the fakes and the audit library directly, so tests can set descriptions and read the
    // journal. A failing ASSERT returns from this function early and leaves the later statics
    // unset.
    static void SetUpTestSuite() {
        visual::testing::application();
        folder_ = std::make_unique<testing::ProgramFolder>();
        ASSERT_TRUE(folder_->isReady());
        // The plug-in sits in Visual/ next to Journal/Audit.so.
        // RefusesEveryMeterWithoutTheJournalLibrary shows that it refuses meters when that library
        // is absent.
        pluginPath_ = folder_->copy(kStage + "/Visual/VisualNR.so", "Visual", "VisualNR.so");
        folder_->copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so");
        devicePath_ = folder_->copy(FAKE_METER, "Device", "MeterNr.so");
        deviceNoTextsPath_ = folder_->copy(FAKE_METER_NO_TEXTS, "Device", "MeterNrNoTexts.so");
        host_ = std::make_unique<testing::TestHost>();
        ASSERT_TRUE(host_->loadPlugin(pluginPath_));
        // Tests set descriptions through this handle and then bind the plug-in to the same path.
        // The description only reaches the plug-in if both refer to one loaded instance.
        auto loaded = platform::DynamicLibrary::open(devicePath_);
        ASSERT_TRUE(loaded);
        device_ = std::move(*loaded);
        loaded = platform::DynamicLibrary::open(deviceNoTextsPath_);
        ASSERT_TRUE(loaded);
        deviceNoTexts_ = std::move(*loaded);
        // Opened by its folder path. journalEvent reads the event journal through this handle.
        loaded = platform::DynamicLibrary::open(folder_->path("Journal", "Audit.so"));
        ASSERT_TRUE(loaded);
        audit_ = std::move(*loaded);
    }
    // The host is reset before the folder it loaded from. The static library handles are left as
    // they are.
    static void TearDownTestSuite() {
        host_.reset();
        folder_.reset();
    }
    // If the suite setup failed, every test fails here instead of dereferencing a null host.
    void SetUp() override {
        ASSERT_TRUE(host_ && host_->plugin().isLoaded());
        // Each test starts with no recorded messages.
        shownMessages.clear();
    }

    // Binds the plug-in to the fake meter and connects it (the form is new).
    static void connectMeter(const MeterDescriptionNr& meter, uint8_t result = kResultOk) {
        // Primes the fake with the description and the result it reports. With the default result,
        // bind and connect must both return kResultOk. A failing assertion here returns only from
        // this helper, and the calling test carries on.
        device_.resolve(fake_meter::kSetDescription)(&meter, result);
        ASSERT_EQ(host_->bind(devicePath_, devicePath_), kResultOk);
        ASSERT_EQ(host_->connect(), kResultOk);
    }

    // Asks kCreateJournal for the id of EventJournal on every call, then reads the event at the
    // given index. A failed read gives "?", so a missing event shows up as a text mismatch.
    static std::string journalEvent(int32_t index) {
        const int32_t id = audit_.resolve(audit_api::kCreateJournal)("EventJournal");
        JournalEvent event{};
        if (audit_.resolve(audit_api::kReadEvent)(id, index, &event) != kResultOk) return "?";
        return platform::cp1251ToUtf8(event.Text);
    }

    // Finds a named child of the current form. It returns null when there is no form or no match,
    // without failing on its own.
    template <typename T>
    static T* control(const char* name) {
        QWidget* form = host_->form();
        return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }

    // These are static, so tests see what earlier tests left behind: journal lines, the last bound
    // meter and files in the folder. Each test therefore connects its own meter before checking
    // anything.
    static std::unique_ptr<testing::ProgramFolder> folder_;
    static std::unique_ptr<testing::TestHost> host_;
    static std::string pluginPath_, devicePath_, deviceNoTextsPath_;
    static platform::DynamicLibrary device_, deviceNoTexts_, audit_;
};

std::unique_ptr<testing::ProgramFolder> VisualNrPlugin::folder_;
std::unique_ptr<testing::TestHost> VisualNrPlugin::host_;
std::string VisualNrPlugin::pluginPath_, VisualNrPlugin::devicePath_, VisualNrPlugin::deviceNoTextsPath_;
platform::DynamicLibrary VisualNrPlugin::device_, VisualNrPlugin::deviceNoTexts_, VisualNrPlugin::audit_;

// Checks the plug-in type and its answers to three language codes. It also checks the description,
// whose CP1251 captions are converted before comparison, and the empty protocol file name.
TEST_F(VisualNrPlugin, DescribesItself) {
    EXPECT_EQ(host_->get(visual_api::kGetDllType)(), 1);
    EXPECT_EQ(host_->get(visual_api::kSetLanguage)(1049), 1);
    EXPECT_EQ(host_->get(visual_api::kSetLanguage)(2057), 1);
    EXPECT_EQ(host_->get(visual_api::kSetLanguage)(1033), 0);
    DllDescription description{};
    host_->get(visual_api::kGetDllDescription)(&description);
    EXPECT_EQ(platform::cp1251ToUtf8(description.Caption), "НР210");
    EXPECT_EQ(description.CaptionFlag, 1);
    EXPECT_EQ(platform::cp1251ToUtf8(description.Group), "Счётчики");
    EXPECT_EQ(description.GroupFlag, 0);
    EXPECT_STREQ(description.ProtocolFile, "");
}

// Binding with a null, empty, relative or missing library path returns 0 and shows no message.
TEST_F(VisualNrPlugin, RefusesMissingLibraries) {
    auto* bind = host_->get(visual_api::kSetNameDeviceDll);
    EXPECT_EQ(bind(nullptr, devicePath_.c_str()), 0);
    EXPECT_EQ(bind(devicePath_.c_str(), nullptr), 0);
    EXPECT_EQ(bind("", ""), 0);
    // A relative device path is refused even when the protocol path is absolute and valid.
    EXPECT_EQ(bind("relative/MeterNr.so", devicePath_.c_str()), 0);
    EXPECT_EQ(bind(folder_->path("Device", "Missing.so").c_str(), devicePath_.c_str()), 0);
    EXPECT_TRUE(shownMessages.empty());
}

// Uses its own folder, which has no Journal/Audit.so, and its own copy of the plug-in, so the
// shared instance is untouched.
TEST_F(VisualNrPlugin, RefusesEveryMeterWithoutTheJournalLibrary) {
    // A program folder without Journal/Audit.so, and a plug-in of its own there.
    testing::ProgramFolder bare;
    ASSERT_TRUE(bare.isReady());
    const std::string plugin = bare.copy(kStage + "/Visual/VisualNR.so", "Visual", "VisualNR.so");
    const std::string device = bare.copy(FAKE_METER, "Device", "MeterNr.so");
    auto loaded = platform::DynamicLibrary::open(plugin);
    ASSERT_TRUE(loaded);
    platform::DynamicLibrary library = std::move(*loaded);
    auto fake = platform::DynamicLibrary::open(device);
    ASSERT_TRUE(fake);
    const MeterDescriptionNr meter = describe({1, 1, 3});
    fake->resolve(fake_meter::kSetDescription)(&meter, kResultOk);
    EXPECT_EQ(library.resolve(visual_api::kSetNameDeviceDll)(device.c_str(), device.c_str()), 0);
    // One description call shows the bind reached the meter before returning 0.
    EXPECT_EQ(fake->resolve(fake_meter::kDescriptionCalls)(), 1);
    EXPECT_TRUE(shownMessages.empty());
    library.release();  // a library with Qt code stays loaded
}

// Each row of menu is a group caption followed by that group's item captions, in menu order.
struct MenuCase {
    const char* name;
    MeterCase meter;
    uint8_t level;
    std::vector<std::vector<std::string>> menu;  // group caption, then its items
};

// For each meter and user level, the packed menu must match the expected groups and items in
// order.
TEST_F(VisualNrPlugin, PacksTheMenuForEachMeterAndLevel) {
    const std::vector<MenuCase> cases = {
        {"core 1, weekend tariffing, user", {1, 1, 3, 0, 0, 0, 1}, 0,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Абонентский номер", "Ресурс батареи"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Субботние дни", "Воскресные дни", "Особые дни",
           "Особые даты", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 1, scheme 2, supervisor", {1, 1, 3, 2, 0, 0, 0}, 3,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Адрес счетчика", "Пароль счетчика",
           "Абонентский номер", "Заводской номер", "Коэффициент трансформации", "Коэффициент деления",
           "Коэффициент коррекции", "Коррекция хода часов", "Защита", "Ресурс батареи", "Служебные команды"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 2 model 4 firmware 3, relay, no weekends, supervisor", {2, 4, 3, 2, 1, 0, 0}, 3,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Адрес счетчика", "Пароль счетчика",
           "Абонентский номер", "Заводской номер", "Коэффициент трансформации", "Коэффициент деления",
           "Коэффициент коррекции", "Коррекция хода часов", "Защита", "Ресурс батареи",
           "Служебные команды", "Управление реле"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность", "Графики энергии", "Максимумы за месяцы",
           "Максимумы за прошедшие сутки", "Чтение сохранённых данных"},
          {"Лимиты", "Лимиты по энергии", "Лимиты по мощности", "Лимиты по сумме энергии"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 2 model 3 firmware 2, both relays, operator", {2, 3, 2, 0, 1, 1, 1}, 1,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Адрес счетчика", "Пароль счетчика",
           "Абонентский номер", "Коррекция хода часов", "Ресурс батареи", "Управление реле"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность", "Графики энергии"},
          {"Лимиты", "Лимиты по энергии", "Лимиты по мощности", "Лимиты по сумме энергии"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Субботние дни", "Воскресные дни", "Особые дни",
           "Особые даты", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 2 model 3 as supervisor: transformation, never correction", {2, 3, 5, 0, 0, 0, 1}, 3,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Адрес счетчика", "Пароль счетчика",
           "Абонентский номер", "Заводской номер", "Коэффициент трансформации", "Коэффициент деления",
           "Коррекция хода часов", "Защита", "Ресурс батареи", "Служебные команды"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность", "Графики энергии", "Максимумы за месяцы",
           "Максимумы за прошедшие сутки"},
          {"Лимиты", "Лимиты по энергии", "Лимиты по мощности", "Лимиты по сумме энергии"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Субботние дни", "Воскресные дни", "Особые дни",
           "Особые даты", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 2 model 1 firmware 1, no relay: no power limits, no relay page", {2, 1, 1, 0, 0, 0, 1}, 2,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Адрес счетчика", "Пароль счетчика",
           "Абонентский номер", "Коррекция хода часов", "Ресурс батареи"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность", "Графики энергии", "Максимумы за месяцы",
           "Максимумы за прошедшие сутки"},
          {"Лимиты", "Лимиты по энергии", "Лимиты по сумме энергии"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Субботние дни", "Воскресные дни", "Особые дни",
           "Особые даты", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
        {"core 2 model 4 firmware 1: power limits, no maxima", {2, 4, 1, 0, 0, 1, 1}, 0,
         {{"Информация", "Информация", "Описание"},
          {"Настройки", "Конфигурация", "Дата/время", "Абонентский номер", "Ресурс батареи",
           "Управление реле"},
          {"Данные", "Текущее значение энергии", "Суточные значения энергии", "Энергия за месяц",
           "Мгновенная мощность", "Графики энергии"},
          {"Лимиты", "Лимиты по энергии", "Лимиты по мощности", "Лимиты по сумме энергии"},
          {"Индикация", "Индикация счетчика"},
          {"Тарифная программа", "Рабочие дни", "Субботние дни", "Воскресные дни", "Особые дни",
           "Особые даты", "Шаблоны"},
          {"Журналы", "Журнал счетчика", "Журнал событий"},
          {"Отчеты", "Отчет о настройках"}}},
    };
    // The cases run one after another on the shared plug-in, so each case rebinds with
    // connectMeter before loading its menu.
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.name);
        connectMeter(describe(c.meter));
        const std::vector<MenuGroup> menu = host_->loadMenu(c.level);
        ASSERT_EQ(menu.size(), c.menu.size());
        // Image indices continue across groups instead of restarting. In the first case, the two
        // information items get 0 and 1 and the settings items continue from 2. The final count
        // must equal the number of icons.
        int32_t imageIndex = 0;
        for (std::size_t g = 0; g < menu.size(); ++g) {
            EXPECT_EQ(menu[g].caption, c.menu[g][0]);
            std::vector<std::string> items;
            for (const testing::MenuItem& item : menu[g].items) {
                items.push_back(item.caption);
                EXPECT_EQ(item.imageIndex, imageIndex++) << item.caption;
            }
            // Items are compared with the case row minus its first entry, which is the group
            // caption.
            EXPECT_EQ(items, std::vector<std::string>(c.menu[g].begin() + 1, c.menu[g].end()));
        }
        // One icon per item, each a picture the host can show.
        ASSERT_EQ(host_->icons.size(), static_cast<std::size_t>(imageIndex));
        // Only the first icon is decoded, as a check that the icon bytes form a loadable 32x32
        // image.
        QPixmap icon;
        EXPECT_TRUE(icon.loadFromData(host_->icons.front().data(), static_cast<uint>(host_->icons.front().size())));
        EXPECT_EQ(icon.size(), QSize(32, 32));
        // Every menu load asks the host for one more rebuild.
        EXPECT_EQ(host_->menuChanged, kMenuRebuild);
        // Cleared so that the next case checks its own rebuild request.
        host_->menuChanged = 0;
    }
}

TEST_F(VisualNrPlugin, BindingStartsAfreshForTheNextMeter) {
    // A core-2 meter without relays loses the relay page; the next meter with
    // a relay must get it back although the library was never unloaded.
    connectMeter(describe({2, 1, 3, 0, 0, 0, 1}));
    // Loads the menu at level 0 and searches every group for the relay page. The last menu case
    // shows that level 0 keeps that page when the meter has a relay.
    auto hasRelayPage = [] {
        for (const MenuGroup& group : host_->loadMenu(0)) {
            for (const testing::MenuItem& item : group.items) {
                if (item.caption == "Управление реле") return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(hasRelayPage());
    connectMeter(describe({2, 1, 3, 0, 1, 0, 1}));
    EXPECT_TRUE(hasRelayPage());
}

// Adds three buttons to the active page after connecting. Only the exactly cased WriteButton name
// is disabled at level 0; a read button and a lower-case look-alike stay enabled.
TEST_F(VisualNrPlugin, WriteControlsNeedALevelAboveUser) {
    connectMeter(describe({1, 1, 3}));
    QWidget* page = host_->activePage();
    ASSERT_NE(page, nullptr);
    auto* write = new QPushButton(page);
    write->setObjectName(QStringLiteral("WriteButton99"));
    auto* read = new QPushButton(page);
    read->setObjectName(QStringLiteral("Button99"));
    auto* lowerCase = new QPushButton(page);
    lowerCase->setObjectName(QStringLiteral("writeButton98"));
    // The sequence ends on level 0 again, which checks that each menu load reapplies the rule, not
    // only the first one.
    for (uint8_t level : {0, 1, 2, 3, 0}) {
        host_->loadMenu(level);
        EXPECT_EQ(write->isEnabled(), level != 0) << int(level);
        EXPECT_TRUE(read->isEnabled());
        EXPECT_TRUE(lowerCase->isEnabled());
    }
}

// A second connect returns 0, whether called with null through the export or through the host. The
// first form stays, still visible.
TEST_F(VisualNrPlugin, ConnectingTwiceKeepsTheFirstForm) {
    connectMeter(describe({1, 1, 3}));
    QWidget* form = host_->form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(host_->get(visual_api::kConnectVisualDll)(nullptr), 0);
    EXPECT_EQ(host_->connect(), 0);
    EXPECT_EQ(host_->form(), form);
    // Counting children by object name would catch a second form parented under the same page
    // area.
    EXPECT_EQ(host_->pageArea()->findChildren<QWidget*>(QStringLiteral("FormVisual")).size(), 1);
    EXPECT_TRUE(form->isVisible());
}

// Opens pages both by menu captions and by captions that have no menu item. It checks the page's
// object name and window title each time.
TEST_F(VisualNrPlugin, OpensPagesByEveryKindOfCaption) {
    connectMeter(describe({2, 4, 3, 0, 1, 1, 1}));
    host_->loadMenu(3);
    struct OpenCase {
        const char* caption;
        const char* page;
    };
    const std::vector<OpenCase> cases = {
        {"Информация", "InformationPage"},
        {"Дата/время", "DateTimePage"},
        {"Максимумы за прошедшие сутки", "DayMaximaPage"},
        {"Рабочие дни", "TariffDayPage"},
        {"Особые даты", "SpecialDatesPage"},
        {"Журнал связи", "LinkJournalPage"},    // never in the menu, but a page
        {"Суточный график", "DailyGraphPage"},  // no menu item, but a page
    };
    for (const OpenCase& c : cases) {
        EXPECT_EQ(host_->open(c.caption), kResultOk) << c.caption;
        ASSERT_NE(host_->activePage(), nullptr);
        EXPECT_EQ(host_->activePage()->objectName().toStdString(), c.page) << c.caption;
        EXPECT_EQ(host_->activePage()->windowTitle().toStdString(),
                  std::string(c.caption) == "Рабочие дни" ? "Рабочие дни" : c.caption);
    }
    // None of these captions leads to a not-found message.
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_TRUE(host_->form()->isVisible());
}

// An upper-case form of a Cyrillic caption is refused with one error box, and the refusal also
// hides the form.
TEST_F(VisualNrPlugin, LatinLettersCompareWithoutCase) {
    connectMeter(describe({1, 1, 3}));
    // The captions are Cyrillic; a Latin look-alike or another Cyrillic case
    // names no page.
    EXPECT_EQ(host_->open("Информация"), kResultOk);
    EXPECT_EQ(host_->open("ИНФОРМАЦИЯ"), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Раздел не найден");
    EXPECT_EQ(shownMessages[0].icon, VarkellIconError);
    // The form stays hidden until the next connection.
    EXPECT_FALSE(host_->form()->isVisible());
    // Reconnecting makes the form visible again.
    connectMeter(describe({1, 1, 3}));
    EXPECT_TRUE(host_->form()->isVisible());
}

// The unknown caption and the null caption both return 0 and each shows a message. The second
// message is checked for the not-found text.
TEST_F(VisualNrPlugin, UnknownCaptionIsNotFound) {
    connectMeter(describe({1, 1, 3}));
    EXPECT_EQ(host_->open("Нет такого раздела"), 0);
    EXPECT_EQ(host_->get(visual_api::kOpenMenuPage)(nullptr), 0);
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[1].text, "Раздел не найден");
}

// Sets code bytes, option bits, the firmware date, the decimal exponent, KD and the factory
// number. It then checks the title line, seventeen rows and a 160x200 picture.
TEST_F(VisualNrPlugin, InformationPageShowsTheMeter) {
    MeterDescriptionNr meter = describe({1, 1, 3});
    meter.Identity.CodeBytes[0] = 1;  // model code NR210
    meter.Identity.CodeBytes[2] = 2;  // accuracy
    meter.Identity.CodeBytes[3] = 4;  // voltage
    meter.Identity.CodeBytes[4] = 4;  // current range
    meter.Identity.CodeByte26 = 2;
    meter.Identity.CodeByte27 = 3;    // housing S6
    meter.Identity.OptionWord = (1u << 14) | (1u << 9) | (1u << 8);
    meter.Identity.FirmwareDate = 40344.0;  // 15.06.2010
    meter.Config.DecimalExponent = 1;
    meter.KD = 5;
    std::strcpy(meter.FactoryNumber, "01234567");
    connectMeter(meter);
    ASSERT_EQ(host_->open("Информация"), kResultOk);
    auto* title = control<QLabel>("Label1");
    auto* rows = control<QTreeWidget>("ListView1");
    auto* picture = control<QLabel>("Image1");
    ASSERT_TRUE(title && rows && picture);
    EXPECT_EQ(title->text().toStdString(), "NR 210  S6  145  AR1S");
    // Rows are keyed by their first column so the checks need no row order. A missing key reads as
    // empty, because map's operator[] inserts an empty value.
    std::map<std::string, std::string> shown;
    for (int i = 0; i < rows->topLevelItemCount(); ++i) {
        shown[rows->topLevelItem(i)->text(0).toStdString()] = rows->topLevelItem(i)->text(1).toStdString();
    }
    EXPECT_EQ(rows->topLevelItemCount(), 17);
    EXPECT_EQ(shown["Тип"], "Однофазный счетчик");
    EXPECT_EQ(shown["Модель"], "НР210");
    EXPECT_EQ(shown["Отсчетное устройство"], "Ядро Holtek");
    EXPECT_EQ(shown["Версия прошивки"], "№ 3 от 15.06.2010");
    EXPECT_EQ(shown["Класс точности"], "1.0");
    EXPECT_EQ(shown["Номинальное напряжение"], "230В");
    EXPECT_EQ(shown["Диапазон токов"], "5-60А");
    EXPECT_EQ(shown["Максимальное кол. тарифов"], "4");
    EXPECT_EQ(shown["Хранение значений энергии за интервал"], "Нет");
    EXPECT_EQ(shown["Заводской номер"], "01234567");
    EXPECT_EQ(shown["Постоянная счётчика"], "5000 imp/kW*h");
    ASSERT_FALSE(picture->pixmap().isNull());
    EXPECT_EQ(picture->pixmap().size(), QSize(160, 200));

    // Opened again for a meter with codes beyond every list: nothing breaks,
    // the rows stay and show what is known.
    meter.Identity.CodeBytes[0] = 0;
    meter.Identity.CodeBytes[1] = 200;
    meter.Identity.CodeBytes[4] = 99;
    meter.Identity.CodeBytes[6] = 7;
    meter.Identity.FirmwareVersion = 0;
    // Reconnecting gives a new form, so the controls are looked up again below instead of reusing
    // the old pointers.
    connectMeter(meter);
    ASSERT_EQ(host_->open("Информация"), kResultOk);
    title = control<QLabel>("Label1");
    rows = control<QTreeWidget>("ListView1");
    EXPECT_EQ(title->text().toStdString(), "Модель не определена");
    EXPECT_EQ(rows->topLevelItem(1)->text(1).toStdString(), "Не определена");
    EXPECT_EQ(rows->topLevelItem(3)->text(1).toStdString(), "Неизвестна");
    EXPECT_EQ(rows->topLevelItem(4)->text(1).toStdString(), "");
}

// Each list on four pages needs a visible caption. The relay checkboxes on the configuration page
// must start with the permission wording.
TEST_F(VisualNrPlugin, ListsAndPermissionsHaveVisibleCaptions) {
    connectMeter(describe({2, 1, 3}));
    // A buddy label counts only if its text is non-empty. Otherwise the caption is the trimmed
    // title of the parent group box, or empty when the parent is not a group box.
    auto captionOf = [](QWidget* control) -> QString {
        for (QLabel* label : host_->form()->findChildren<QLabel*>()) {
            if (label->buddy() == control && !label->text().isEmpty()) return label->text();
        }
        auto* box = qobject_cast<QGroupBox*>(control->parentWidget());
        return box != nullptr ? box->title().trimmed() : QString();
    };
    const std::pair<const char*, std::vector<const char*>> pages[] = {
        {"Коррекция хода часов", {"ComboBox1", "ComboBox2"}},
        {"Суточные значения энергии", {"ComboBox16", "ComboBox17", "ComboBox18"}},
        {"Энергия за месяц", {"ComboBox3", "ComboBox13", "ComboBox14"}},
        {"Максимумы за месяцы", {"ComboBox21", "ComboBox22", "ComboBox23"}},
    };
    for (const auto& [page, lists] : pages) {
        ASSERT_EQ(host_->open(page), kResultOk) << page;
        for (const char* name : lists) {
            auto* list = control<QComboBox>(name);
            ASSERT_NE(list, nullptr) << name;
            EXPECT_FALSE(captionOf(list).isEmpty()) << page << ": " << name;
        }
    }
    ASSERT_EQ(host_->open("Конфигурация"), kResultOk);
    for (const char* name : {"CheckBox25", "CheckBox26", "CheckBox27"})
        EXPECT_TRUE(control<QCheckBox>(name)->text().startsWith(QStringLiteral("Разрешить отключение реле")))
            << name;
}

// Writes a minimal MHT archive into the folder's help directory. It then checks four outcomes: a
// core-1 meter shows its text, core 2 model 1 shows the not-installed text, model 3 shows an empty
// page, and disconnect removes the browser.
TEST_F(VisualNrPlugin, DescriptionPageShowsTheHelpArchive) {
    // The body is converted to CP1251 to match the part's declared charset, so the page must
    // decode it back to the Cyrillic text.
    folder_->write("help", "NR210S6R5.mht",
                   "MIME-Version: 1.0\r\n"
                   "Content-Type: multipart/related; boundary=\"b1\"\r\n\r\n"
                   "--b1\r\nContent-Type: text/html; charset=\"windows-1251\"\r\n\r\n"
                   "<html><body><p>" + platform::utf8ToCp1251Lossy("Счетчик НР210") + "</p></body></html>\r\n"
                   "--b1--\r\n");
    connectMeter(describe({1, 1, 3}));
    ASSERT_EQ(host_->open("Описание"), kResultOk);
    auto* browser = control<QTextBrowser>("WebBrowser1");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->toPlainText().trimmed().toStdString(), "Счетчик НР210");

    // Core 2 model 1 names a page this folder lacks: a clear text instead.
    connectMeter(describe({2, 1, 3}));
    ASSERT_EQ(host_->open("Описание"), kResultOk);
    browser = control<QTextBrowser>("WebBrowser1");
    EXPECT_EQ(browser->toPlainText().toStdString(), "Описание этого счетчика не установлено.");

    // Three-phase meters have an empty page.
    connectMeter(describe({2, 3, 3}));
    ASSERT_EQ(host_->open("Описание"), kResultOk);
    EXPECT_TRUE(control<QTextBrowser>("WebBrowser1")->toPlainText().isEmpty());

    // The browser goes at disconnect; opening the page afterwards is harmless.
    EXPECT_EQ(host_->get(visual_api::kDisconnectVisualDll)(), kResultOk);
    // After disconnect the form has no browser, yet opening the page still returns kResultOk.
    EXPECT_EQ(control<QTextBrowser>("WebBrowser1"), nullptr);
    EXPECT_EQ(host_->open("Описание"), kResultOk);
}

// A non-OK description result makes bind return 0. The user sees one error box, and the journal
// gets the same text behind a device-library prefix.
TEST_F(VisualNrPlugin, DeviceErrorReachesTheUserAndTheJournal) {
    const MeterDescriptionNr meter = describe({1, 1, 3});
    device_.resolve(fake_meter::kSetDescription)(&meter, 2);
    EXPECT_EQ(host_->bind(devicePath_, devicePath_), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages[0].text, "Счетчик не подключен.");
    EXPECT_EQ(journalEvent(1), "Библиотека устройства: Счетчик не подключен.");
}

// The library without error texts leaves the message to show the raw code, so result 36 appears as
// that number in the box and in the journal line.
TEST_F(VisualNrPlugin, DeviceErrorWithoutLibraryTextsShowsTheCode) {
    const MeterDescriptionNr meter = describe({1, 1, 3});
    deviceNoTexts_.resolve(fake_meter::kSetDescription)(&meter, 36);
    // The device is the copy without texts, while the protocol is the ordinary fake.
    EXPECT_EQ(host_->bind(deviceNoTextsPath_, devicePath_), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages[0].text, "Ошибка! Код ошибки: 36");
    EXPECT_EQ(journalEvent(1), "Библиотека устройства: Ошибка! Код ошибки: 36");
}

// Core 1 and core 2 each give their own help topic. Core 7 makes the export return 35 and leaves
// the buffer unwritten.
TEST_F(VisualNrPlugin, HelpTopicFollowsTheCoreType) {
    auto* help = host_->get(visual_api::kGetHelpFile);
    char buffer[kLibraryNameSize];
    connectMeter(describe({1, 1, 3}));
    EXPECT_EQ(help(buffer), kResultOk);
    EXPECT_STREQ(buffer, "HELP NR210 S6,R5");
    connectMeter(describe({2, 1, 3}));
    EXPECT_EQ(help(buffer), kResultOk);
    EXPECT_STREQ(buffer, "HELP NR210 S7,R8");
    connectMeter(describe({7, 1, 3}));
    // Filling the buffer with 'x' shows whether the failing call wrote to it.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(help(buffer), 35);
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(host_->get(visual_api::kFillOtchetMeter)(), 36);
}

// No report library is in the folder here, because the tests that copy one remove it at their end.
// Two button clicks and the report export together show three identical errors.
TEST_F(VisualNrPlugin, SettingsReportNeedsTheReportLibrary) {
    connectMeter(describe({2, 3, 3}));
    ASSERT_EQ(host_->open("Отчет о настройках"), kResultOk);
    for (const char* name : {"Button110", "Button112", "Button109", "Button19"}) {
        EXPECT_NE(control<QPushButton>(name), nullptr) << name;
    }
    control<QPushButton>("Button110")->click();
    control<QPushButton>("Button109")->click();
    EXPECT_EQ(host_->get(visual_api::kFillOtchetMeter)(), 36);
    ASSERT_EQ(shownMessages.size(), 3u);
    for (const ShownMessage& message : shownMessages) {
        EXPECT_EQ(message.text, "Ошибка! Библиотеки отчета не существует!");
    }
}

// The failed bind writes a journal line, so the event list has rows. The report recorder is then
// copied in as Reports/Report.so.
TEST_F(VisualNrPlugin, EventJournalReportGoesToTheReportLibrary) {
    // A failed bind writes a journal line, so the event journal has rows.
    const MeterDescriptionNr refused = describe({1, 1, 3});
    device_.resolve(fake_meter::kSetDescription)(&refused, 2);
    EXPECT_EQ(host_->bind(devicePath_, devicePath_), 0);
    connectMeter(describe({1, 1, 3}));
    const std::string library = folder_->copy(REPORT_RECORDER, "Reports", "Report.so");
    ASSERT_FALSE(library.empty());
    const std::string record = folder_->path("", "report.bin");
    // The recorder writes its output to the file this variable names, and that file is read back
    // below. The variable is unset at the end.
    setenv("VARKELL_REPORT_RECORD", record.c_str(), 1);

    ASSERT_EQ(host_->open("Журнал событий"), kResultOk);
    auto* list = control<QTreeWidget>("ListView10");
    auto* menu = control<QMenu>("PopupMenu7");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(control<QPushButton>("BitBtn7"), nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    // The menu's actions are checked after aboutToShow is emitted, as they would be before the
    // menu appears.
    emit menu->aboutToShow();
    auto* excel = menu->findChild<QAction*>(QStringLiteral("MSExcel7"));
    ASSERT_NE(excel, nullptr);
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("N12"))->isEnabled());
    excel->trigger();

    // Exactly one report is expected. Its row count must equal the list's, and its first row's
    // event cell, converted from CP1251, must match the list.
    const auto reports = report::testing::readRecordedReports(record);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].block->ReportKind, 7);
    EXPECT_EQ(reports[0].block->OutputTarget, 2);
    EXPECT_EQ(reports[0].block->ColumnCount, 3);
    EXPECT_EQ(reports[0].block->RowCount, list->topLevelItemCount());
    EXPECT_EQ(platform::cp1251ToUtf8(reports[0].cells[0][2]), list->topLevelItem(0)->text(2).toStdString());
    unsetenv("VARKELL_REPORT_RECORD");
    // Removing the library keeps later tests, such as the settings report test, without a report
    // library.
    std::filesystem::remove(library);
}

TEST_F(VisualNrPlugin, ClockRunsAndRefreshesTheDateTimePage) {
    // The meter clock runs from 12:00:00 15.03.2024 at connection; how far it
    // may have run on is bounded by the time the test actually took.
    QElapsedTimer sinceConnect;
    sinceConnect.start();
    const auto secondsElapsed = [&sinceConnect] { return sinceConnect.elapsed() / 1000; };
    // Returns the seconds from 12:00 15.03.2024 to the shown time, or -1 when the text does not
    // parse, which fails the lower-bound check.
    const auto secondsPastNoon = [](const QString& text) -> qint64 {
        const QDateTime shown = QDateTime::fromString(text, QStringLiteral("hh:mm:ss  dd.MM.yyyy"));
        return shown.isValid() ? QDateTime(QDate(2024, 3, 15), QTime(12, 0)).secsTo(shown) : -1;
    };
    connectMeter(describe({1, 1, 3}));
    ASSERT_EQ(host_->open("Дата/время"), kResultOk);
    auto* meterClock = control<QLineEdit>("Edit1");
    ASSERT_NE(meterClock, nullptr);
    const QString opened = meterClock->text();
    EXPECT_GE(secondsPastNoon(opened), 0) << opened.toStdString();
    EXPECT_LE(secondsPastNoon(opened), secondsElapsed()) << opened.toStdString();
    QElapsedTimer waited;
    waited.start();
    // Zeroed so the checks below see only a clock value reported while waiting.
    host_->meterDateTime = 0;
    // Runs the event loop for up to 30 s until the shown clock text changes, processing events for
    // at most 50 ms per pass.
    while (waited.elapsed() < 30000 && meterClock->text() == opened) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const QString refreshed = meterClock->text();
    EXPECT_GT(secondsPastNoon(refreshed), secondsPastNoon(opened)) << refreshed.toStdString();
    EXPECT_LE(secondsPastNoon(refreshed), secondsElapsed()) << refreshed.toStdString();
    // Host times are in days, and one second is 1/86400 day. After 3 s the upper bound is about
    // 45366.500035, plus 1e-7 day of slack.
    EXPECT_GT(host_->meterDateTime, 45366.5);
    EXPECT_LE(host_->meterDateTime, 45366.5 + static_cast<double>(secondsElapsed()) / 86400 + 1e-7);
}

}  // namespace
}  // namespace varkell::nr_visual

namespace varkell::nr_visual {
namespace {

// The same lookup as the fixture's control, but for any host. It returns null when there is no
// form or no match.
template <typename T>
T* formControl(testing::TestHost& host, const char* name) {
    QWidget* form = host.form();
    return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Item texts in order. A null list gives an empty list, so the comparison fails instead of
// dereferencing null.
QStringList comboItems(QComboBox* list) {
    QStringList items;
    for (int i = 0; list != nullptr && i < list->count(); ++i) items << list->itemText(i);
    return items;
}

// One header text per column, or an empty list for a null tree.
QStringList headers(QTreeWidget* list) {
    QStringList texts;
    for (int i = 0; list != nullptr && i < list->columnCount(); ++i) texts << list->headerItem()->text(i);
    return texts;
}

// Shares the suite's plug-in, folder and libraries; it only groups the page-entry tests.
class VisualNrPageEntry : public VisualNrPlugin {};

// Month and day lists count back from the meter clock. With the clock at 15.03.2024, the month
// ends run from 29.02.2024 down to 28.02.2023, thirteen items with the oldest selected. The days
// run from 14.03.2024 back 44 days to 30.01.2024.
TEST_F(VisualNrPageEntry, DateListsFollowTheMeterClock) {
    MeterDescriptionNr meter = describe({2, 1, 3});
    meter.Config.TariffCount = 2;
    connectMeter(meter);  // meter clock 15.03.2024 12:00
    ASSERT_EQ(host_->open("Энергия за месяц"), kResultOk);
    auto* oldest = formControl<QComboBox>(*host_, "ComboBox13");
    auto* newest = formControl<QComboBox>(*host_, "ComboBox14");
    ASSERT_TRUE(oldest && newest);
    EXPECT_EQ(oldest->count(), 13);
    EXPECT_EQ(oldest->itemText(0).toStdString(), "29.02.2024");
    EXPECT_EQ(oldest->itemText(12).toStdString(), "28.02.2023");
    EXPECT_EQ(oldest->currentIndex(), 12);
    EXPECT_EQ(newest->currentIndex(), 0);
    // Two tariffs give two tariff columns between the date and the sum.
    EXPECT_EQ(headers(formControl<QTreeWidget>(*host_, "ListView2")),
              (QStringList{"Дата", "Т1, кВт*ч", "Т2, кВт*ч", "Сумма, кВт*ч"}));

    ASSERT_EQ(host_->open("Суточные значения энергии"), kResultOk);
    auto* days = formControl<QComboBox>(*host_, "ComboBox17");
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->count(), 45);
    EXPECT_EQ(days->itemText(0).toStdString(), "14.03.2024");
    EXPECT_EQ(days->itemText(44).toStdString(), "30.01.2024");
    EXPECT_EQ(days->currentIndex(), 44);
    EXPECT_EQ(formControl<QComboBox>(*host_, "ComboBox16")->currentIndex(), 0);

    ASSERT_EQ(host_->open("Максимумы за месяцы"), kResultOk);
    EXPECT_EQ(formControl<QComboBox>(*host_, "ComboBox22")->currentIndex(), 12);
    EXPECT_EQ(comboItems(formControl<QComboBox>(*host_, "ComboBox21")).size(), 13);

    ASSERT_EQ(host_->open("Максимумы за прошедшие сутки"), kResultOk);
    // The tariff list is "all" followed by one entry per tariff, so two tariffs give three items.
    EXPECT_EQ(comboItems(formControl<QComboBox>(*host_, "ComboBox26")), (QStringList{"Все", "1", "2"}));
}

// With one tariff, only the first tariff's boxes and entries appear. Reconnecting with eight
// tariffs shows all four power-limit boxes.
TEST_F(VisualNrPageEntry, OneTariffMeterShowsOnlyTariffOne) {
    MeterDescriptionNr meter = describe({2, 1, 3});
    meter.Config.TariffCount = 1;
    connectMeter(meter);
    ASSERT_EQ(host_->open("Лимиты по энергии"), kResultOk);
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox68")->isVisible());
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox69")->isVisible());
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox76")->isVisible());
    ASSERT_EQ(host_->open("Текущее значение энергии"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox23")->isVisible());
    ASSERT_EQ(host_->open("Суточные значения энергии"), kResultOk);
    EXPECT_EQ(headers(formControl<QTreeWidget>(*host_, "ListView7")), (QStringList{"Дата", "Т1, кВт*ч"}));
    ASSERT_EQ(host_->open("Максимумы за прошедшие сутки"), kResultOk);
    EXPECT_EQ(comboItems(formControl<QComboBox>(*host_, "ComboBox26")), (QStringList{"1"}));

    meter.Config.TariffCount = 8;
    connectMeter(meter);
    ASSERT_EQ(host_->open("Лимиты по мощности"), kResultOk);
    for (const char* box : {"GroupBox53", "GroupBox92", "GroupBox98", "GroupBox99"}) {
        EXPECT_TRUE(formControl<QWidget>(*host_, box)->isVisible()) << box;
    }
}

// Opening the page twice with another page in between must not mark the tariffs twice. The two
// tariffs in use carry one mark each, and tariff 3 has none.
TEST_F(VisualNrPageEntry, TariffMarksAreMadeOnce) {
    MeterDescriptionNr meter = describe({1, 1, 3});
    meter.Config.TariffCount = 2;
    connectMeter(meter);
    ASSERT_EQ(host_->open("Текущее значение энергии"), kResultOk);
    ASSERT_EQ(host_->open("Информация"), kResultOk);
    ASSERT_EQ(host_->open("Текущее значение энергии"), kResultOk);
    EXPECT_EQ(formControl<QGroupBox>(*host_, "GroupBox1")->title().toStdString(),
              " Тариф №1 (используемый тариф) ");
    EXPECT_EQ(formControl<QGroupBox>(*host_, "GroupBox12")->title().toStdString(),
              " Тариф №2 (используемый тариф) ");
    EXPECT_EQ(formControl<QGroupBox>(*host_, "GroupBox13")->title().toStdString(), " Тариф №3 ");
    // Core 1 counts four tariffs.
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox18")->isVisible());
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox27")->isVisible());
}

// The display list is filled only on first entry. An item the test adds survives re-entry, so the
// count becomes 3.
TEST_F(VisualNrPageEntry, DisplayItemsAreAskedOnce) {
    connectMeter(describe({2, 1, 3}));
    ASSERT_EQ(host_->open("Индикация счетчика"), kResultOk);
    auto* items = formControl<QListWidget>(*host_, "ListBox1");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), 2);
    EXPECT_EQ(items->item(0)->text().toStdString(), "Дата");
    EXPECT_EQ(items->item(1)->text().toStdString(), "Время");
    EXPECT_EQ(items->currentRow(), 0);
    items->addItem(QStringLiteral("kept"));
    ASSERT_EQ(host_->open("Индикация счетчика"), kResultOk);
    EXPECT_EQ(items->count(), 3);
}

// Values use the locale's decimal point, and no period is selected at first. The correction box
// shows at level 3 and is hidden after re-entry at level 1.
TEST_F(VisualNrPageEntry, ClockCorrectionListsAndLevel) {
    connectMeter(describe({2, 1, 3}));
    host_->loadMenu(3);
    ASSERT_EQ(host_->open("Коррекция хода часов"), kResultOk);
    auto* periods = formControl<QComboBox>(*host_, "ComboBox1");
    auto* corrections = formControl<QComboBox>(*host_, "ComboBox2");
    ASSERT_TRUE(periods && corrections);
    const QString separator = QLocale().decimalPoint();
    EXPECT_EQ(comboItems(periods), (QStringList{"32768" + separator + "00", "31252" + separator + "14"}));
    EXPECT_EQ(comboItems(corrections), (QStringList{"0" + separator + "0", "0" + separator + "3"}));
    EXPECT_EQ(periods->currentIndex(), -1);
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox40")->isVisible());
    host_->loadMenu(1);
    ASSERT_EQ(host_->open("Коррекция хода часов"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox40")->isVisible());
}

// The radio items are built once per meter, so re-entry keeps six state items. A new connect with
// model 3 rebuilds them, and the network list then has three items.
TEST_F(VisualNrPageEntry, MeterJournalChoicesFollowTheMeterOnce) {
    connectMeter(describe({2, 4, 3}));
    ASSERT_EQ(host_->open("Журнал счетчика"), kResultOk);
    auto* states = formControl<visual::RadioGroup>(*host_, "RadioGroup7");
    auto* network = formControl<visual::RadioGroup>(*host_, "RadioGroup9");
    ASSERT_TRUE(states && network);
    EXPECT_EQ(states->count(), 6);
    EXPECT_EQ(states->item(5).toStdString(), "Превышения лимитов");
    EXPECT_EQ(network->items(), (QStringList{"Отключение и включение питания"}));
    EXPECT_EQ(network->itemIndex(), 0);
    ASSERT_EQ(host_->open("Журнал счетчика"), kResultOk);
    EXPECT_EQ(states->count(), 6);

    connectMeter(describe({2, 3, 3}));
    ASSERT_EQ(host_->open("Журнал счетчика"), kResultOk);
    network = formControl<visual::RadioGroup>(*host_, "RadioGroup9");
    EXPECT_EQ(network->count(), 3);
}

// Description result 20 makes bind fail and write an error line. The newest event heads the list,
// which holds at most 100 rows, dated with the computer's date.
TEST_F(VisualNrPageEntry, EventJournalListsTheNewestEvents) {
    const MeterDescriptionNr meter = describe({1, 1, 3});
    device_.resolve(fake_meter::kSetDescription)(&meter, 20);
    EXPECT_EQ(host_->bind(devicePath_, devicePath_), 0);  // journals an error line
    connectMeter(meter);
    ASSERT_EQ(host_->open("Журнал событий"), kResultOk);
    auto* events = formControl<QTreeWidget>(*host_, "ListView10");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(headers(events), (QStringList{"Дата", "Время", "Событие"}));
    ASSERT_GE(events->topLevelItemCount(), 1);
    EXPECT_LE(events->topLevelItemCount(), 100);
    EXPECT_EQ(events->topLevelItem(0)->text(2).toStdString(), "Библиотека устройства: Ошибка!");
    EXPECT_EQ(events->topLevelItem(0)->text(0), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
}

// A core-2 meter with one relay shows one relay box. The other relay box is hidden but keeps its
// title, and the power and battery pages follow the same meter.
TEST_F(VisualNrPageEntry, BoxesFollowCoreRelaysAndLevel) {
    MeterDescriptionNr meter = describe({2, 1, 3, 0, 1, 0});
    connectMeter(meter);
    ASSERT_EQ(host_->open("Управление реле"), kResultOk);
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox83")->isVisible());
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox79")->isVisible());
    EXPECT_EQ(formControl<QGroupBox>(*host_, "GroupBox79")->title().toStdString(), " Реле управления нагрузкой ");
    ASSERT_EQ(host_->open("Мгновенная мощность"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox34")->isVisible());
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox41")->isVisible());
    ASSERT_EQ(host_->open("Ресурс батареи"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox51")->isVisible());

    // The lock box of the configuration page follows the level when the
    // service page is opened.
    host_->loadMenu(1);
    ASSERT_EQ(host_->open("Служебные команды"), kResultOk);
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox22")->isHidden());
    host_->loadMenu(2);
    ASSERT_EQ(host_->open("Служебные команды"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox22")->isHidden());
}

// The battery box is built while level 0 applies, so it stays hidden until the second load at
// level 3.
TEST_F(VisualNrPageEntry, BatterySettingFollowsTheLevelOnTheSecondBuild) {
    connectMeter(describe({1, 1, 3}));
    host_->loadMenu(0);
    auto* battery = formControl<QWidget>(*host_, "GroupBox51");
    ASSERT_NE(battery, nullptr);
    EXPECT_TRUE(battery->isHidden());
    host_->loadMenu(3);  // the rules still see level 0
    EXPECT_TRUE(battery->isHidden());
    ASSERT_EQ(host_->menuChanged, kMenuRebuild);
    host_->loadMenu(3);  // the rebuild the plug-in asked for
    EXPECT_FALSE(battery->isHidden());
}

// Special days hide the month tabs and their button, Saturday days show them, and special dates
// hide the tabs and two buttons and list four day kinds.
TEST_F(VisualNrPageEntry, SpecialDaysShowJanuaryWithoutMonthTabs) {
    connectMeter(describe({2, 1, 3}));
    ASSERT_EQ(host_->open("Особые дни"), kResultOk);
    EXPECT_TRUE(formControl<QWidget>(*host_, "TabControl1")->isHidden());
    EXPECT_TRUE(formControl<QWidget>(*host_, "Button49")->isHidden());
    ASSERT_EQ(host_->open("Субботние дни"), kResultOk);
    EXPECT_FALSE(formControl<QWidget>(*host_, "TabControl1")->isHidden());
    EXPECT_FALSE(formControl<QWidget>(*host_, "Button49")->isHidden());

    ASSERT_EQ(host_->open("Особые даты"), kResultOk);
    EXPECT_TRUE(formControl<QWidget>(*host_, "TabControl2")->isHidden());
    EXPECT_TRUE(formControl<QWidget>(*host_, "Button106")->isHidden());
    EXPECT_TRUE(formControl<QWidget>(*host_, "WriteButton47")->isHidden());
    EXPECT_EQ(comboItems(formControl<QComboBox>(*host_, "ComboBox25")),
              (QStringList{"Особый день", "Рабочий день", "Субботний день", "Воскресный день"}));
}

// Interval code 0 gives 60-minute captions. The period runs from 15.11.2023 12:00, four months
// before the clock, to the clock at 15.03.2024 12:00.
TEST_F(VisualNrPageEntry, EnergyGraphPeriodFollowsTheInterval) {
    MeterDescriptionNr meter = describe({2, 1, 3});
    meter.Config.IntervalCode = 0;
    connectMeter(meter);  // meter clock 15.03.2024 12:00
    ASSERT_EQ(host_->open("Графики энергии"), kResultOk);
    EXPECT_EQ(formControl<QGroupBox>(*host_, "GroupBox59")->title().toStdString(),
              " Энергия усредненная на 60 минутном интервале ");
    auto* views = formControl<visual::RadioGroup>(*host_, "RadioGroup13");
    EXPECT_EQ(views->items(), (QStringList{"Энергия усреднённая на 60 минутном интервале за сутки",
                                           "Энергия усредненная на 60 минутном интервале за период"}));
    EXPECT_EQ(formControl<visual::FullDateEdit>(*host_, "DateTimePicker4")->date(), QDate(2023, 11, 15));
    EXPECT_EQ(formControl<visual::TimeEdit>(*host_, "DateTimePicker3")->time(), QTime(12, 0));
    EXPECT_EQ(formControl<visual::FullDateEdit>(*host_, "DateTimePicker6")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(formControl<visual::TimeEdit>(*host_, "DateTimePicker5")->time(), QTime(12, 0));
    EXPECT_EQ(formControl<visual::FullDateEdit>(*host_, "DateTimePicker8")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(formControl<QLabel>(*host_, "Label61")->text().toStdString(), " За период: ");
}

// The profile report's period is the one the page shows and reads by: whole
// minutes, although the time pickers keep the seconds of the clock.
TEST_F(VisualNrPageEntry, ProfileReportPeriodIsToTheMinute) {
    connectMeter(describe({2, 1, 3}));
    ASSERT_EQ(host_->open("Графики энергии"), kResultOk);
    const std::string library = folder_->copy(REPORT_RECORDER, "Reports", "Report.so");
    ASSERT_FALSE(library.empty());
    const std::string record = folder_->path("", "profile.bin");
    setenv("VARKELL_REPORT_RECORD", record.c_str(), 1);
    auto* list = control<QTreeWidget>("ListView3");
    auto* menu = control<QMenu>("PopupMenu4");
    ASSERT_TRUE(list && menu);
    new QTreeWidgetItem(list, QStringList{"15.03.2024", "10:00-10:30", "1.5", ""});
    // Item 1 selects the period view, whose from and to pickers supply the report period.
    formControl<visual::RadioGroup>(*host_, "RadioGroup13")->setItemIndex(1);
    formControl<visual::FullDateEdit>(*host_, "DateTimePicker4")->setDate(QDate(2024, 3, 14));
    // The seconds must be dropped, so 07:28:23 becomes 07:28 and 00:00:18 becomes 00:00.
    formControl<visual::TimeEdit>(*host_, "DateTimePicker3")->setTime(QTime(7, 28, 23));
    formControl<visual::FullDateEdit>(*host_, "DateTimePicker6")->setDate(QDate(2024, 3, 15));
    formControl<visual::TimeEdit>(*host_, "DateTimePicker5")->setTime(QTime(0, 0, 18));
    emit menu->aboutToShow();
    menu->findChild<QAction*>(QStringLiteral("MSExcel4"))->trigger();
    unsetenv("VARKELL_REPORT_RECORD");
    std::filesystem::remove(library);

    const auto reports = report::testing::readRecordedReports(record);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].block->ReportKind, 0);
    // 14.03.2024 07:28 and 15.03.2024 00:00, to the millisecond.
    EXPECT_NEAR(reports[0].block->PeriodFrom, 45'365.0 + (7 * 60 + 28) / 1440.0, 1e-8);
    EXPECT_NEAR(reports[0].block->PeriodTo, 45'366.0, 1e-8);
    // The record file and the added row are removed so later tests start without them.
    std::filesystem::remove(record);
    list->clear();
}

// Sets three tariffs, the password lock, a speed code, a display time, an interval and a relay
// configuration. Each must show up as its label text, radio selection or checkbox state on the
// configuration page.
TEST_F(VisualNrPageEntry, ConfigurationFollowsTheDescription) {
    MeterDescriptionNr meter = describe({2, 3, 3, 0, 1, 0, 1});
    meter.Identity.CodeBytes[0] = 2;
    meter.Config.TariffCount = 3;
    meter.Config.PasswordLock = 1;
    meter.Config.UartSpeedCode = 7;
    meter.Config.DisplayTime = 20;
    meter.Config.IntervalCode = 2;
    meter.Config.SignalRelayConfig = 3;
    meter.Config.RelayOffOnPowerLimits = 1;
    connectMeter(meter);
    ASSERT_EQ(host_->open("Конфигурация"), kResultOk);
    EXPECT_EQ(formControl<QLabel>(*host_, "Label56")->text().toStdString(), "  T1, T2, T3");
    EXPECT_EQ(formControl<QLabel>(*host_, "Label65")->text().toStdString(), "включено");
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup6")->itemIndex(), 7);
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup5")->itemIndex(), 15);
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup3")->itemIndex(), 2);
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup11")->itemIndex(), 3);
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup2")->count(), 8);
    // The tariff in force is not known before it is read.
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup2")->itemIndex(), -1);
    EXPECT_TRUE(formControl<QCheckBox>(*host_, "CheckBox26")->isChecked());
    EXPECT_EQ(formControl<QCheckBox>(*host_, "CheckBox27")->text().toStdString(),
              "Разрешить отключение реле по превышению лимитов сумме энергии");
    EXPECT_TRUE(formControl<QWidget>(*host_, "GroupBox65")->isHidden());
    EXPECT_FALSE(formControl<QWidget>(*host_, "GroupBox78")->isHidden());

    // A core-1 meter of the first firmware with bytes beyond the lists.
    meter = describe({1, 1, 1});
    meter.Config.DisplayTime = 200;
    meter.Config.UartSpeedCode = 9;
    connectMeter(meter);
    ASSERT_EQ(host_->open("Конфигурация"), kResultOk);
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup5")->itemIndex(), -1);
    EXPECT_EQ(formControl<QLabel>(*host_, "Label65")->text().toStdString(), "отключено");
    EXPECT_EQ(formControl<visual::RadioGroup>(*host_, "RadioGroup2")->count(), 4);
    for (const char* hidden : {"CheckBox26", "WriteButton126", "GroupBox77", "GroupBox86", "WriteButton42",
                               "GroupBox91", "GroupBox54"}) {
        EXPECT_TRUE(formControl<QWidget>(*host_, hidden)->isHidden()) << hidden;
    }
}

}  // namespace
}  // namespace varkell::nr_visual
