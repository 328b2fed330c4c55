// Visual/VisualJX6.so and Visual/VisualJX4.so through their exports, both
// loaded in one process and each hosted by a small test host, against a
// fake device library and the real Journal/Audit.so. One parameterised
// suite covers both generations.

#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QLegend>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/number_text.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/tariff_template_file.h"
#include "visual-common/tests/program_folder.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/generation.h"
#include "visual-jx/pages/energy_graph_page.h"
#include "visual-jx/tests/fakes/fake_meter_jx_control.h"

namespace {
// One message box as the tests compare it: caption and text already converted from Windows-1251 to
// UTF-8, so assertions can use UTF-8 literals.
struct ShownMessage {
    std::string caption;
    std::string text;
};
// Every message box shown through the hook, oldest first. JxPlugin::SetUp clears it, and tests
// clear it again before each step whose messages they count.
std::vector<ShownMessage> shownMessages;
// Read once by the next message box and then reset to 0. So a test that wants OK sets it right
// before the click that asks.
int32_t nextAnswer = 0;  // 0: the default answer
// Consumed by the next file dialog. An empty value, or one with no room for its terminator, makes
// that dialog answer Cancel.
std::string nextFileName;  // what the next file dialog chooses
}  // namespace

// Exported with C linkage and default visibility under a fixed name. The same function serves
// message boxes and file dialogs, telling them apart by request->kind.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // Null caption or text pointers are recorded as empty strings rather than dereferenced.
    if (request->kind == VarkellMessageBox) {
        shownMessages.push_back({varkell::platform::cp1251ToUtf8(request->caption ? request->caption : ""),
                                 varkell::platform::cp1251ToUtf8(request->text ? request->text : "")});
    }
    // Any kind other than a message box is treated as a file dialog that returns a chosen path.
    if (request->kind != VarkellMessageBox) {
        // The copy needs size + 1 bytes for the terminator. With a capacity of 260, a path of at
        // most 259 bytes is accepted; 260 bytes cancels.
        if (nextFileName.empty() || nextFileName.size() >= request->fileNameCapacity) return VarkellAnswerCancel;
        std::memcpy(request->fileName, nextFileName.c_str(), nextFileName.size() + 1);
        // Cleared so that a later dialog the test did not prepare answers Cancel instead of
        // reusing the path.
        nextFileName.clear();
        return VarkellAnswerOk;
    }
    // With no prepared answer the request's own default is returned. For example, the seal-reset
    // question sends nothing unless nextAnswer is set.
    const int32_t answer = nextAnswer != 0 ? nextAnswer : request->defaultAnswer;
    nextAnswer = 0;
    return answer;
}

namespace varkell::jx_visual {
namespace {

using visual::testing::MenuGroup;
// Built-in staging folder. Journal/Audit.so, Visual/VisualJX6.so, Visual/VisualJX4.so and
// Reports/Report.so are copied from under it.
const std::string kStage = VARKELL_STAGE;

// The suite parameter; its order matches the order of JxPluginEnvironment::hosts.
enum class Plugin { Jx6, Jx4 };
const char* fileOf(Plugin plugin) { return plugin == Plugin::Jx6 ? "VisualJX6.so" : "VisualJX4.so"; }

// Meter identity and configuration flags for one connection. Brace lists fill the fields in order
// and keep the defaults for the rest: {16, 5} is model 16, variant 5, version 2, profile 1,
// weekend 1.
struct MeterCase {
    uint8_t model = 32;
    uint8_t variant = 1;
    uint8_t version = 2;
    uint8_t profile = 1;
    uint8_t weekend = 1;
    // The day count's fractional part is the time of day: .5 is noon.
    double clock = 45366.5;  // 15.03.2024 12:00
};

// Builds the description the fake device reports on bind. Fields a MeterCase does not carry are
// fixed here for every test.
MeterDescriptionJx describe(const MeterCase& c) {
    MeterDescriptionJx meter{};
    meter.ModelCode = c.model;
    meter.VariantCode = c.variant;
    meter.VersionCode = c.version;
    // 2 * 256 + 1 = 513: 2 in the high byte and address 1 in the low byte. The address test
    // expects the meter constant to stay 2 × 1000 after the address alone is rewritten.
    meter.KdAndAddress = 2 * 256 + 1;
    // Tariff code 3 is the meter the tests call "four tariffs"; tariffs in use are code + 1.
    meter.Config.TariffCode = 3;
    meter.Config.ProfileFlag = c.profile;
    meter.Config.WeekendTariffing = c.weekend;
    // Decimal code 1 makes the meter count in thousandths, which sets the limit ranges checked on
    // the limits page.
    meter.Config.DecimalCode = 1;
    meter.LastClock = c.clock;
    return meter;
}

// Process-wide fixture shared by both suites and all tests: one program folder, one copy of each
// library and one TestHost per plug-in. Plug-ins are therefore loaded only once, and state left by
// one test is visible to the next.
class JxPluginEnvironment {
public:
    JxPluginEnvironment() {
        // The Qt application object is created before any host or form exists.
        visual::testing::application();
        folder_ = std::make_unique<visual::testing::ProgramFolder>();
        folder_->copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so");
        // The fake device's path is kept. Tests bind both hosts to it, and the fixture opens it
        // again to reach its control exports.
        device = folder_->copy(FAKE_METER_JX, "Device", "FakeJx.so");
        // Hosts are pushed JX6 first, then JX4, so JxPlugin::host() can index them by the
        // parameter.
        for (Plugin plugin : {Plugin::Jx6, Plugin::Jx4}) {
            auto host = std::make_unique<visual::testing::TestHost>();
            // Once loaded is false, && skips both the copy and the load for the remaining
            // plug-ins, but their hosts are still pushed so indexes stay valid.
            loaded = loaded && host->loadPlugin(folder_->copy(kStage + "/Visual/" + fileOf(plugin), "Visual",
                                                              fileOf(plugin)));
            hosts.push_back(std::move(host));
        }
        // Opened in the test process so tests can resolve the fake's exports: reset, forced
        // results, clock, call log and last configuration.
        auto fake = platform::DynamicLibrary::open(device);
        loaded = loaded && fake.has_value();
        if (fake) fakeLibrary = std::move(*fake);
    }
    // Owns the copied libraries' folder. The settings-report test also copies the report library
    // into it and removes it again.
    std::unique_ptr<visual::testing::ProgramFolder> folder_;
    std::vector<std::unique_ptr<visual::testing::TestHost>> hosts;
    std::string device;
    platform::DynamicLibrary fakeLibrary;
    // All-or-nothing flag: true only if every copy, every plug-in load and the fake library's
    // opening succeeded; each test's SetUp asserts it.
    bool loaded = true;
};

// Function-local static holding the lazily built environment, so EnvironmentTeardown can reset the
// same instance that environment() fills.
std::unique_ptr<JxPluginEnvironment>& environmentSlot() {
    static std::unique_ptr<JxPluginEnvironment> instance;
    return instance;
}

// Builds the environment on first use, which is the first test's SetUp. Later calls return the
// same object.
JxPluginEnvironment& environment() {
    if (!environmentSlot()) environmentSlot() = std::make_unique<JxPluginEnvironment>();
    return *environmentSlot();
}

// The hosts (and with their page areas the plug-ins' forms) go while the
// application object still lives.
class EnvironmentTeardown final : public ::testing::Environment {
public:
    // Runs after all tests and before static destruction, so hosts and their forms are destroyed
    // first.
    void TearDown() override { environmentSlot().reset(); }
};
// Registration happens during static initialisation. GoogleTest takes ownership of the object; the
// constant only forces the call.
const auto* const kTeardown = ::testing::AddGlobalTestEnvironment(new EnvironmentTeardown);

class JxPlugin : public ::testing::TestWithParam<Plugin> {
protected:
    // Per-test reset of the dialog hook's state. Host, plug-in and fake keep whatever earlier
    // tests left until connectMeter resets the fake.
    void SetUp() override {
        ASSERT_TRUE(environment().loaded);
        shownMessages.clear();
        nextAnswer = 0;
    }
    bool jx6() const { return GetParam() == Plugin::Jx6; }
    // Index 0 is the JX6 host, index 1 the JX4 host, matching the environment's loading order.
    visual::testing::TestHost& host() const { return *environment().hosts[jx6() ? 0 : 1]; }
    template <typename Fn>
    Fn* fake(ExportName<Fn> name) const {
        return environment().fakeLibrary.resolve(name);
    }
    // The fake's call log: each call the plug-in made as "name(arguments);", in order. Tests
    // compare it exactly or search it for substrings.
    std::string log() const { return fake(fake_jx::kCallLog)(); }

    // Binds and connects the plug-in to a fake meter; the menu is loaded
    // twice as the host does (the second load brings the level to SetMenu).
    int32_t connectMeter(const MeterCase& c, uint8_t level = 3) {
        // The fake is reset with this description before bind, so binding reads this meter's
        // model, version, configuration and clock.
        const MeterDescriptionJx meter = describe(c);
        fake(fake_jx::kReset)(&meter, kResultOk);
        const int32_t bound = host().bind(environment().device, environment().device);
        // A refused bind is returned as is, without connecting. The invalid-clock test relies on
        // JX6 returning 0 here.
        if (bound != kResultOk) return bound;
        host().connect();
        host().loadMenu(level);
        menu = host().loadMenu(level);
        // The second reset clears the log of the connection's own calls, so a test's log holds
        // only the calls its clicks cause.
        fake(fake_jx::kReset)(&meter, kResultOk);
        return bound;
    }
    template <typename T>
    T* control(const char* name) const {
        QWidget* form = host().form();
        return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(const char* name) const {
        auto* button = control<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    // The current page of the form's stacked widget, or -1 when the form or "PageControl1" is
    // missing.
    int activeIndex() const {
        auto* pages = control<QStackedWidget>("PageControl1");
        return pages != nullptr ? pages->currentIndex() : -1;
    }
    // Exact caption match over every item of every group of the last loaded menu; group captions
    // themselves are not searched.
    bool offered(const std::string& caption) const {
        for (const MenuGroup& group : menu) {
            for (const auto& item : group.items) {
                if (item.caption == caption) return true;
            }
        }
        return false;
    }
    // Matches the caption in column 0 and returns column 1. "(none)" distinguishes a missing row
    // from an empty value.
    std::string informationRow(const char* caption) const {
        auto* list = control<QTreeWidget>("ListView1");
        for (int row = 0; list != nullptr && row < list->topLevelItemCount(); ++row) {
            if (list->topLevelItem(row)->text(0) == QString::fromUtf8(caption)) {
                return list->topLevelItem(row)->text(1).toStdString();
            }
        }
        return "(none)";
    }

    // The menu from the last loadMenu a test kept: set by connectMeter and reassigned where a test
    // reloads it.
    std::vector<MenuGroup> menu;
};

TEST_P(JxPlugin, DescribesItselfAndItsHelpTopic) {
    // The host reads the library type through the plug-in's exported GetDllType; both plug-ins
    // report 1.
    EXPECT_EQ(host().get(visual_api::kGetDllType)(), 1);
    DllDescription description{};
    host().get(visual_api::kGetDllDescription)(&description);
    // Caption and group come in Windows-1251 and are converted before comparison with UTF-8
    // literals.
    EXPECT_EQ(platform::cp1251ToUtf8(description.Caption), "НР4417К1,НР4417К,НР4410");
    EXPECT_EQ(platform::cp1251ToUtf8(description.Group), "Счетчики");
    EXPECT_EQ(description.GroupFlag, 0);
    char help[kLibraryNameSize]{};
    EXPECT_EQ(host().get(visual_api::kGetHelpFile)(help), kResultOk);
    EXPECT_EQ(platform::cp1251ToUtf8(help),
              jx6() ? "HELP НР4417K1 В6,НР4417K В6,НР4410 В6" : "HELP НР4417K1,НР4417K,НР4410");
    // Length in Windows-1251 bytes, one per character. "HELP " (5) + "НР4417K1" (8) + " В6" (3) +
    // "," + "НР4417K" (7) + " В6" + "," + "НР4410" (6) + " В6" = 37. Without " В6" the sum is 28.
    EXPECT_EQ(std::string(help).size(), jx6() ? 37u : 28u);
}

// One connection of the menu table: meter and access level, with captions that must and must not
// appear.
struct MenuCase {
    const char* name;
    Plugin plugin;
    MeterCase meter;
    uint8_t level;
    std::vector<std::string> offered;
    std::vector<std::string> absent;
};

TEST_P(JxPlugin, PacksTheMenuForEachMeterVersionAndLevel) {
    // Partial brace lists keep the MeterCase defaults: {16, 3} is version 2 with profile and
    // weekend tariffing on. {32, 1, 2, 0, 0} turns both off.
    const std::vector<MenuCase> cases = {
        {"jx6 transformer", Plugin::Jx6, {16, 5}, 0, {"Коэффициент трансформации", "Нагрузка", "Ресурс батареи"},
         {"Адрес счетчика", "Пароль счетчика", "Коррекция хода часов", "Заводской номер", "Защита"}},
        {"jx6 direct", Plugin::Jx6, {16, 3}, 3, {"Адрес счетчика", "Коррекция хода часов", "Лимиты"},
         {"Коэффициент трансформации", "Защита", "Коэффициент коррекции", "Служебные команды",
          "Прямой доступ к памяти", "Журнал связи"}},
        {"jx6 model 0", Plugin::Jx6, {0, 5}, 1, {"Графики энергии", "Субботние дни", "Особые даты"},
         {"Нагрузка", "Коэффициент трансформации"}},
        {"jx6 no profile, no weekend", Plugin::Jx6, {32, 1, 2, 0, 0}, 1, {"Рабочие дни", "Шаблоны", "Нагрузка"},
         {"Графики энергии", "Субботние дни", "Воскресные дни", "Особые даты"}},
        {"jx4 v1 model 32", Plugin::Jx4, {32, 1, 1}, 1, {"Нагрузка"}, {"Коррекция хода часов", "Защита"}},
        {"jx4 v0 model 32", Plugin::Jx4, {32, 1, 0}, 3, {"Защита", "Коррекция хода часов", "Графики энергии"},
         {"Нагрузка", "Лимиты", "Ресурс батареи", "Суточный график", "Максимумы энергии", "Журнал связи",
          "Прямой доступ к памяти"}},
        {"jx4 v1 model 16", Plugin::Jx4, {16, 13, 1, 0}, 2, {"Коэффициент трансформации"},
         {"Нагрузка", "Графики энергии", "Защита"}},
    };
    for (const MenuCase& c : cases) {
        // Each case runs only under its own plug-in: four connections for JX6 and three for JX4,
        // all on the same host.
        if ((c.plugin == Plugin::Jx6) != jx6()) continue;
        // ASSERT ends the whole test on the first refused bind, so later cases of the table are
        // not run.
        ASSERT_EQ(connectMeter(c.meter, c.level), kResultOk) << c.name;
        for (const std::string& caption : c.offered) EXPECT_TRUE(offered(caption)) << c.name << ": " << caption;
        for (const std::string& caption : c.absent) EXPECT_FALSE(offered(caption)) << c.name << ": " << caption;
        // Image indexes run with the packed items.
        int expected = 0;
        for (const MenuGroup& group : menu) {
            for (const auto& item : group.items) EXPECT_EQ(item.imageIndex, expected++) << item.caption;
        }
        EXPECT_EQ(host().icons.size(), static_cast<std::size_t>(expected));
        // Only bit 0 of the host's menuChanged is checked; other bits are not.
        EXPECT_EQ(host().menuChanged & 1, 1);
    }
    // "Лимиты" is a group of JX6 alone.
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{1}}, 3), kResultOk);
    // Checked on group captions, unlike offered(), which looks only at items.
    const bool limitsGroup = std::any_of(menu.begin(), menu.end(), [](const MenuGroup& g) { return g.caption == "Лимиты"; });
    EXPECT_EQ(limitsGroup, jx6());
}

TEST_P(JxPlugin, LevelDependentGroupsFollowTheSecondMenuBuild) {
    // Level 0 is connected first, so the write controls start disabled and the later loads show
    // when level 3 takes effect.
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{1}}, 0), kResultOk);
    EXPECT_FALSE(control<QPushButton>("WriteButton15")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Button44")->isEnabled());  // the seal reset is a write
    host().loadMenu(3);
    EXPECT_TRUE(control<QGroupBox>("RadioGroup2")->isHidden());  // SetMenu still saw level 0
    // The second load at level 3 is the one SetMenu acts on: the radio group shows and the write
    // buttons enable.
    host().loadMenu(3);
    EXPECT_FALSE(control<QGroupBox>("RadioGroup2")->isHidden());
    EXPECT_TRUE(control<QPushButton>("WriteButton15")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Button44")->isEnabled());
    if (jx6()) {
        EXPECT_FALSE(control<QGroupBox>("GroupBox51")->isHidden());
    }
}

TEST_P(JxPlugin, DayCaptionsOpenTheDayPageAndUnknownCaptionsAreRefused) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    // Page 18 is checked directly; a caption that maps to a page both selects it and returns
    // kResultOk.
    EXPECT_EQ(host().open("Воскресные дни"), kResultOk);
    EXPECT_EQ(activeIndex(), 18);
    // An unknown caption returns 0, not kResultOk, shows one message, and leaves the current page
    // and the form's visibility as they were.
    EXPECT_EQ(host().open("Особые дни"), 0);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Раздел не найден");
    EXPECT_EQ(activeIndex(), 18);  // the form stays as it was
    EXPECT_TRUE(host().form()->isVisible());
    // Every page of the form opens from its own caption.
    EXPECT_EQ(host().open("Коррекция хода часов"), kResultOk);
    EXPECT_EQ(activeIndex(), 10);
    EXPECT_EQ(host().open("Журнал событий"), kResultOk);
    // The event journal page has a different index in each form.
    EXPECT_EQ(activeIndex(), jx6() ? 31 : 25);
}

TEST_P(JxPlugin, AnInvalidClockIsRefusedByJx6AndNeverShownByJx4) {
    // NaN, zero and a far-future day count are each tried as the meter clock on a fresh
    // connection.
    for (double clock : {std::numeric_limits<double>::quiet_NaN(), 0.0, 1e9}) {
        MeterCase c;
        // JX6 is checked at version 2 and JX4 at version 0.
        c.version = jx6() ? 2 : 0;
        c.clock = clock;
        const int32_t bound = connectMeter(c);
        // JX6 refuses the bind with 0. JX4 binds, and its date field then stays empty.
        EXPECT_EQ(bound, jx6() ? 0 : kResultOk) << clock;
        if (jx6()) continue;
        ASSERT_EQ(host().open("Дата/Время"), kResultOk);
        EXPECT_TRUE(control<QLineEdit>("Edit1")->text().isEmpty());
        // A time written while the meter clock is unknown joins today's date.
        click("WriteButton4");
        // Serial day 40000 lies in 2009, so any current date passes. A write that kept NaN or 0
        // fails this comparison.
        EXPECT_GT(host().meterDateTime, 40000.0);
    }
    // Only JX6 must stay silent across the three refusals. JX4's write messages are allowed to
    // accumulate.
    EXPECT_TRUE(shownMessages.empty() || !jx6());
}

TEST_P(JxPlugin, ClockReadsKeepTheDateAndWritesSetTheRunningClock) {
    MeterCase c;
    c.version = jx6() ? 2 : 1;
    // The page clock runs from noon, so its date stays 15.03.2024 however
    // slowly the test goes; the meter's own clock is already a day ahead.
    c.clock = 45366.5;  // 15.03.2024 12:00:00
    ASSERT_EQ(connectMeter(c), kResultOk);
    ASSERT_EQ(host().open("Дата/Время"), kResultOk);
    // 45367 + 1/86400 is one second past midnight of 16.03.2024, a day ahead of the connection's
    // clock.
    fake(fake_jx::kSetClock)(45367.0 + 1.0 / 86400.0);  // the meter says 16.03 00:00:01
    click("Button3");
    // Only the meter's time of day reaches the picker: 00:00:01, while the page keeps its own
    // date.
    EXPECT_EQ(control<visual::TimeEdit>("DateTimePicker1")->time(), QTime(0, 0, 1));
    EXPECT_EQ(log(), "_ReadDateTime(2);");
    // Started before the write, to bound how many whole seconds the running clock may have
    // advanced afterwards.
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    click("WriteButton4");
    // The time joins the page clock's own date, 15.03.2024.
    EXPECT_NE(log().find("_WriteDateTime(2,45366.000012)"), std::string::npos) << log();
    EXPECT_NE(log().find("_ReLoadTarifProgram()"), std::string::npos);
    // The running clock starts from the written value; a tick during the
    // write's progress may already have moved it on by the seconds elapsed.
    const double written = 45366.0 + 1.0 / 86400.0;
    EXPECT_GE(host().meterDateTime, written - 1e-7);
    // elapsed() / 1000 truncates to whole seconds, the size of a tick, and 1e-7 of a day is about
    // 9 ms of rounding slack.
    EXPECT_LE(host().meterDateTime, written + static_cast<double>(sinceWrite.elapsed() / 1000) / 86400.0 + 1e-7);
    ASSERT_FALSE(shownMessages.empty());
    EXPECT_EQ(shownMessages.back().text, "Запись произведена успешно!");
}

TEST_P(JxPlugin, AddressWritesAreCheckedAndEncoded) {
    MeterCase c;
    c.version = jx6() ? 2 : 1;
    ASSERT_EQ(connectMeter(c), kResultOk);
    ASSERT_EQ(host().open("Адрес счетчика"), kResultOk);
    if (jx6()) {
        // 255 is just outside JX6's 1..254 range: refused with an error before any call, so the
        // log stays empty.
        control<QLineEdit>("Edit16")->setText(QStringLiteral("255"));
        click("WriteButton1");
        EXPECT_EQ(log(), "");
        ASSERT_EQ(shownMessages.size(), 1u);
        EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
        EXPECT_EQ(shownMessages[0].text, "Адрес счетчика должен быть задан в интервале от 1 до 254");
        control<QLineEdit>("Edit16")->setText(QStringLiteral("17"));
        click("WriteButton1");
        EXPECT_EQ(log(), "_WriteAddresMetter(17);");
        // KD stays: the meter constant is still 2 x 1000.
        ASSERT_EQ(host().open("Информация"), kResultOk);
        EXPECT_EQ(informationRow("Постоянная счётчика"), "2000 imp/kW*h");
        return;
    }
    // JX4 version 1 shows the two-field address group instead of the single address.
    EXPECT_TRUE(control<QGroupBox>("GroupBox37")->isHidden());
    EXPECT_FALSE(control<QGroupBox>("GroupBox1")->isHidden());
    // With neither checkbox ticked, the write is refused with a message and nothing is sent.
    click("WriteButton1");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Ничего не выбрано для установки!");
    EXPECT_EQ(log(), "");
    control<QCheckBox>("CheckBox1")->setChecked(true);
    control<QCheckBox>("CheckBox2")->setChecked(true);
    control<QLineEdit>("Edit3")->setText(QStringLiteral("5"));
    control<QLineEdit>("Edit4")->setText(QStringLiteral("3"));
    click("WriteButton1");
    // Edit3 goes to the low byte and Edit4 to the high byte: 3 * 256 + 5 = 773.
    EXPECT_EQ(log(), "_WriteAddresMetter(773);");
}

TEST_P(JxPlugin, PasswordWritesRunWithOneAttemptAndRestoreIt) {
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{0}}), kResultOk);
    ASSERT_EQ(host().open("Пароль счетчика"), kResultOk);
    auto* password = control<QLineEdit>("Edit5");
    auto* repeat = control<QLineEdit>("Edit6");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
    // The password number sent is 1 for JX6 (version 2) and 0 for JX4 (version 0).
    const uint8_t number = jx6() ? 1 : 0;
    password->setText(QStringLiteral("123"));
    repeat->setText(QStringLiteral("123"));
    click("WriteButton7");
    // The setting is read and lowered to 1 around the password write, then set to 3 again.
    EXPECT_EQ(log(), "_GetSetting();_SetSetting(1);_WritePasswordEnergyMetter(" + std::to_string(number) +
                         ",123);_SetSetting(3);");
    EXPECT_EQ(shownMessages.back().text, "Запись произведена успешно!");
    // Nothing of the password stays in the edits, not even in their undo history.
    for (QLineEdit* edit : {password, repeat}) {
        EXPECT_TRUE(edit->text().isEmpty());
        // Checked through isUndoAvailable as well, so the typed text cannot be brought back with
        // undo.
        EXPECT_FALSE(edit->isUndoAvailable());
    }

    const MeterDescriptionJx meter = describe({32, 1, jx6() ? uint8_t{2} : uint8_t{0}});
    fake(fake_jx::kReset)(&meter, kResultOk);
    // Error 35 is forced on the password write. The expected log still ends with _SetSetting(3),
    // so the setting is restored after a failed write too.
    fake(fake_jx::kSetResult)("_WritePasswordEnergyMetter", 35);
    password->setText(QStringLiteral("123"));
    repeat->setText(QStringLiteral("123"));
    click("WriteButton7");
    EXPECT_EQ(log(), "_GetSetting();_SetSetting(1);_WritePasswordEnergyMetter(" + std::to_string(number) +
                         ",123);_SetSetting(3);");

    fake(fake_jx::kReset)(&meter, kResultOk);
    shownMessages.clear();
    // 256 is outside one byte. JX4 refuses it with its 0..255 message; JX6 sends it.
    password->setText(QStringLiteral("256"));
    repeat->setText(QStringLiteral("256"));
    click("WriteButton7");
    if (jx6()) {
        EXPECT_NE(log(), "");
    } else {
        EXPECT_EQ(log(), "");
        ASSERT_EQ(shownMessages.size(), 1u);
        EXPECT_EQ(shownMessages[0].text, "Пароль счетчика должен быть задан в интервале от 0 до 255");
    }
    fake(fake_jx::kReset)(&meter, kResultOk);
    shownMessages.clear();
    password->setText(QStringLiteral("256"));
    // A mismatch is refused before any call, on either plug-in, and both edits are wiped.
    repeat->setText(QStringLiteral("257"));
    click("WriteButton7");
    EXPECT_EQ(log(), "");
    EXPECT_EQ(shownMessages.at(0).text, "Несовпадение введенного пароля!");
    EXPECT_TRUE(password->text().isEmpty());  // a refused attempt is wiped too
    EXPECT_TRUE(repeat->text().isEmpty());
}

TEST_P(JxPlugin, ClockCorrectionCodeIsFoundOnlyAmongListedRows) {
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{1}}, 2), kResultOk);
    ASSERT_EQ(host().open("Коррекция хода часов"), kResultOk);
    auto* periods = control<QComboBox>("ComboBox1");
    auto* corrections = control<QComboBox>("ComboBox2");
    // The period box lists three rows; the correction box starts with no selection.
    ASSERT_EQ(periods->count(), 3);
    EXPECT_EQ(corrections->currentIndex(), -1);
    // Button7 reads the meter's correction. The fake's answer matches row 1 of both boxes.
    click("Button7");
    EXPECT_EQ(periods->currentIndex(), 1);
    EXPECT_EQ(corrections->currentIndex(), 1);
    // With the fake's "code" result set to 0, no listed row matches, and both boxes are cleared
    // rather than keeping the previous choice.
    fake(fake_jx::kSetResult)("code", 0);
    click("Button7");
    EXPECT_EQ(periods->currentIndex(), -1);
    EXPECT_EQ(corrections->currentIndex(), -1);
    if (jx6()) {
        EXPECT_FALSE(control<QGroupBox>("GroupBox53")->isHidden());  // level 2
    }
}

TEST_P(JxPlugin, SealResetAsksFirstAndCancelSendsNothing) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Журнал счетчика"), kResultOk);
    // With nextAnswer 0 the question takes its own default answer, and that default sends nothing.
    click("Button44");
    EXPECT_EQ(log(), "");
    nextAnswer = VarkellAnswerOk;
    click("Button44");
    EXPECT_EQ(log(), "_ClearPlomb();");
}

TEST_P(JxPlugin, LoadStateAndDisplayItems) {
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{1}}, 0), kResultOk);
    ASSERT_EQ(host().open("Нагрузка"), kResultOk);
    // JX6 switches the load with "Write" buttons; JX4's buttons are always enabled.
    auto* on = control<QPushButton>(jx6() ? "WriteButton20" : "Button27");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->isEnabled(), !jx6());
    click("Button29");  // the fake answers state 2: any state but 0 is on
    EXPECT_EQ(control<QLabel>(jx6() ? "Label24" : "Label48")->text(), jx6() ? "Включено" : "вкл");
    // Reading the state sends _OnOffNagr with 0.
    EXPECT_EQ(log(), "_OnOffNagr(0);");

    ASSERT_EQ(host().open("Индикация счетчика"), kResultOk);
    // The list is filled on the first opening of the page.
    auto* items = control<QListWidget>("ListBox1");
    ASSERT_EQ(items->count(), 2);  // "+++" ends the list
    ASSERT_EQ(host().open("Индикация счетчика"), kResultOk);
    EXPECT_EQ(items->count(), 2);  // read once
    items->setCurrentRow(1);
    // Reset with no description clears the log, so only the command sent for row 1 remains.
    fake(fake_jx::kReset)(nullptr, kResultOk);
    click("Button45");
    EXPECT_EQ(log(), "_SetCommand(1);");
}

TEST_P(JxPlugin, RawMemoryTakesSixteenBitAddressesAndByteValues) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Прямой доступ к памяти"), kResultOk);
    // Addresses are hexadecimal: FFFF is 65535, the largest accepted.
    control<QLineEdit>("Edit11")->setText(QStringLiteral("FFFF"));
    click("Button9");
    EXPECT_EQ(log(), "_ReadEpRomMeter(65535);");
    // The byte is shown as two uppercase hex digits.
    EXPECT_EQ(control<QLineEdit>("Edit12")->text(), "0C");
    // 10000 hex is 65536, one past sixteen bits: refused under the caption "Ошибка", and the log
    // still holds only the earlier read.
    control<QLineEdit>("Edit11")->setText(QStringLiteral("10000"));
    click("Button9");
    EXPECT_EQ(log(), "_ReadEpRomMeter(65535);");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка");
    // Every refusal of the page is captioned so, an empty address too.
    control<QLineEdit>("Edit11")->clear();
    click("Button9");
    ASSERT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(shownMessages[1].text, "Вы должны ввести адрес");
    EXPECT_EQ(shownMessages[1].caption, "Ошибка");
    control<QLineEdit>("Edit13")->setText(QStringLiteral("10"));
    // Address 10 hex is 16 and value AB hex is 171, as JX4's _WriteRamMeter(16,171) shows.
    control<QLineEdit>("Edit14")->setText(QStringLiteral("AB"));
    click("Button12");
    // The JX6 RAM write button has no action.
    EXPECT_EQ(log(), jx6() ? "_ReadEpRomMeter(65535);" : "_ReadEpRomMeter(65535);_WriteRamMeter(16,171);");
}

TEST_P(JxPlugin, ConfigurationWritesKeepTheTariffCountAndFollowTheMenu) {
    // Level 1, so this write is done without the decimal point control.
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{1}}, 1), kResultOk);
    ASSERT_EQ(host().open("Конфигурация"), kResultOk);
    auto* weekend = control<QCheckBox>("CheckBox5");
    EXPECT_TRUE(weekend->isChecked());
    weekend->setChecked(false);
    // Error 35 is forced on the configuration write. After the failure the form shows the meter's
    // configuration again, not the edited one.
    fake(fake_jx::kSetResult)("_WriteConfiguration", 35);
    click("WriteButton15");
    EXPECT_TRUE(weekend->isChecked());  // set back from the meter's configuration
    fake(fake_jx::kSetResult)("_WriteConfiguration", kResultOk);
    weekend->setChecked(false);
    click("WriteButton15");
    // Level 1 does not see the decimal point: 255 keeps it.
    EXPECT_NE(log().find("_WriteConfiguration(0,0,255,0)"), std::string::npos) << log();
    EXPECT_EQ(shownMessages.back().text, "Запись новой конфигурации счетчика произведена!");
    // Reloaded at level 1 after the write, the menu drops the Saturday day page once weekend
    // tariffing is off and keeps the working days.
    menu = host().loadMenu(1);
    EXPECT_FALSE(offered("Субботние дни"));
    EXPECT_TRUE(offered("Рабочие дни"));
}

TEST_P(JxPlugin, CoefficientsAreRangeCheckedBeforeAnythingIsSent) {
    ASSERT_EQ(connectMeter({16, 5, jx6() ? uint8_t{2} : uint8_t{1}}), kResultOk);
    ASSERT_EQ(host().open("Коэффициент трансформации"), kResultOk);
    // 101 is one past the 1..100 range: refused with a message, and nothing is sent.
    control<QLineEdit>("Edit9")->setText(QStringLiteral("101"));
    click("WriteButton10");
    EXPECT_EQ(log(), "");
    EXPECT_EQ(shownMessages.at(0).text, "Коэффициент трансформации должен быть задан в интервале от 1 до 100");
    control<QLineEdit>("Edit9")->setText(QStringLiteral("100"));
    click("WriteButton10");
    EXPECT_EQ(log(), "_WriteKT(100);");
    ASSERT_EQ(host().open("Коэффициент деления"), kResultOk);
    click("Button6");
    // The division coefficient read back from the fake is shown as 2.
    EXPECT_EQ(control<QLineEdit>("Edit10")->text(), "2");
}

TEST_P(JxPlugin, BatteryResourceOfJx6) {
    // Level 2 is used so the level-3-only group stays hidden.
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{0}}, 2), kResultOk);
    if (!jx6()) {
        EXPECT_EQ(host().open("Ресурс батареи"), 0);  // JX4 has no battery page
        return;
    }
    ASSERT_EQ(host().open("Ресурс батареи"), kResultOk);
    EXPECT_TRUE(control<QGroupBox>("GroupBox51")->isHidden());  // level 2
    // The fake reports no battery resource: the gauge shows 0 and the user is told.
    click("Button52");
    EXPECT_EQ(control<QProgressBar>("Gauge1")->value(), 0);
    EXPECT_EQ(shownMessages.back().text, "У счетчика не задан ресурс батареи!");
    // Row 2 of the resource list is sent as 8.
    control<QComboBox>("ComboBox15")->setCurrentIndex(2);
    click("WriteButton5");
    EXPECT_NE(log().find("_WritePowerBattery(8)"), std::string::npos) << log();
}

TEST_P(JxPlugin, SingleAddressGroupForJx6AndJx4VersionZero) {
    ASSERT_EQ(connectMeter({32, 1, jx6() ? uint8_t{2} : uint8_t{0}}), kResultOk);
    ASSERT_EQ(host().open("Адрес счетчика"), kResultOk);
    // JX6 and JX4 version 0 show the single-address group. On it, 255 is refused by JX6 and sent
    // as is by JX4.
    EXPECT_FALSE(control<QGroupBox>("GroupBox37")->isHidden());
    EXPECT_TRUE(control<QGroupBox>("GroupBox1")->isHidden());
    control<QLineEdit>("Edit16")->setText(QStringLiteral("255"));
    click("WriteButton1");
    EXPECT_EQ(log(), jx6() ? "" : "_WriteAddresMetter(255);");
}

// The name generator makes test names end in /JX6 or /JX4 instead of /0 or /1.
INSTANTIATE_TEST_SUITE_P(BothGenerations, JxPlugin, ::testing::Values(Plugin::Jx6, Plugin::Jx4),
                         [](const ::testing::TestParamInfo<Plugin>& info) {
                             return info.param == Plugin::Jx6 ? std::string("JX6") : std::string("JX4");
                         });

// --- Tariff program

// The list of the tariff-day page as "time/tariff,...".
std::string dayRows(QTreeWidget* list) {
    // Rows as "time/tariff" joined by commas, such as "00:00/1,07:00/2". A missing list gives "".
    std::string rows;
    for (int row = 0; list != nullptr && row < list->topLevelItemCount(); ++row) {
        if (!rows.empty()) rows += ",";
        rows += (list->topLevelItem(row)->text(1) + "/" + list->topLevelItem(row)->text(2)).toStdString();
    }
    return rows;
}

// The calls of the log, without their arguments.
std::vector<std::string> callNames(const std::string& log) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t end = log.find(';'); end != std::string::npos; start = end + 1, end = log.find(';', start)) {
        const std::string call = log.substr(start, end - start);
        names.push_back(call.substr(0, call.find('(')));
    }
    return names;
}

// Adds lookups limited to the current page. Names such as Edit3 and Edit4 exist on more than one
// page of the same form, and form-wide control() could find the wrong one.
class JxPages : public JxPlugin {
protected:
    // The newest line of the program's event journal (as its page lists it).
    std::string newestEvent() const {
        // Opens the event journal page, so the page a test was on is no longer current afterwards.
        // That is why tests open their page again after calling this.
        if (host().open("Журнал событий") != kResultOk) return {};
        // Row 0 is taken as the newest line, and column 2 as its text. "" when the page, list or
        // rows are missing.
        auto* events = onPage<QTreeWidget>("ListView10");
        if (events == nullptr || events->topLevelItemCount() == 0) return {};
        return events->topLevelItem(0)->text(2).toStdString();
    }
    template <typename T>
    T* onPage(const char* name) const {
        // Searches only the host's active page; nullptr when no page is active or the name is not
        // on it.
        QWidget* page = host().activePage();
        return page != nullptr ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) const {
        auto* button = onPage<QPushButton>(name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    std::string rows() const { return dayRows(onPage<QTreeWidget>("ListView4")); }
    void addPoint(const char* time, int tariff) const {
        // The time is typed as text into the time box; the tariff box is zero-based, so tariff 2
        // selects index 1.
        onPage<QComboBox>("ComboBox6")->setCurrentText(QString::fromLatin1(time));
        onPage<QComboBox>("ComboBox7")->setCurrentIndex(tariff - 1);
        press("Button30");
    }
    void selectRow(int row) const {
        auto* list = onPage<QTreeWidget>("ListView4");
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Reads the load profile of a period on "Графики энергии" and waits for the read to end.
    void readProfile(QDate fromDate, QTime fromTime, QDate toDate, QTime toTime) const {
        onPage<visual::FullDateEdit>("DateTimePicker4")->setDate(fromDate);
        onPage<visual::TimeEdit>("DateTimePicker3")->setTime(fromTime);
        onPage<visual::FullDateEdit>("DateTimePicker6")->setDate(toDate);
        onPage<visual::TimeEdit>("DateTimePicker5")->setTime(toTime);
        press("Button23");
        QElapsedTimer waited;
        waited.start();
        // Pumps events until the read button is enabled again, at most 5000 ms. On timeout it
        // returns silently and the test's own checks decide.
        while (!onPage<QPushButton>("Button23")->isEnabled() && waited.elapsed() < 5000) {
            QCoreApplication::processEvents();
        }
    }
    // connectMeter with a meter counting code + 1 tariffs.
    void connectWithTariffCode(MeterCase meter, uint8_t code) {
        // Same sequence as connectMeter at level 3, with only the tariff code changed. Code 1
        // means two tariffs and code 2 three.
        MeterDescriptionJx description = describe(meter);
        description.Config.TariffCode = code;
        fake(fake_jx::kReset)(&description, kResultOk);
        // A fatal assertion here leaves only this helper; the calling test continues.
        ASSERT_EQ(host().bind(environment().device, environment().device), kResultOk);
        host().connect();
        host().loadMenu(3);
        menu = host().loadMenu(3);
        fake(fake_jx::kReset)(&description, kResultOk);
    }
    // The configuration the fake last received through _WriteConfiguration. It is zero-filled
    // first, in case none has been written.
    MeterConfig lastConfiguration() const {
        MeterConfig config{};
        fake(fake_jx::kLastConfiguration)(&config);
        return config;
    }
};

TEST_P(JxPages, DayEditsKeepOneMidnightPointAndTheLimits) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Субботние дни"), kResultOk);
    EXPECT_EQ(rows(), "00:00/1");  // every connection starts so
    struct Step {
        const char* time;
        int tariff;
        const char* rows;
        const char* message;
    };
    // Each step adds a point and expects the day's rows and the last message ("" for none).
    const Step steps[] = {
        // The day reads from 00:00 on, though the meter keeps that point last.
        {"07:00", 2, "00:00/1,07:00/2", ""},
        {"22:00", 1, "00:00/1,07:00/2,22:00/1", ""},
        {"23:00", 1, "00:00/1,07:00/2,22:00/1", ""},  // repeats tariff 1
        {"07:00", 3, "00:00/1,07:00/3,22:00/1", ""},  // changes the tariff
        {"07:00", 3, "00:00/1,07:00/3,22:00/1", "Точка уже существует!"},
        {"00:00", 3, "00:00/3,22:00/1", ""},  // 07:00 now repeats the 00:00 tariff
    };
    for (const Step& step : steps) {
        shownMessages.clear();
        addPoint(step.time, step.tariff);
        EXPECT_EQ(rows(), step.rows) << step.time << "/" << step.tariff;
        EXPECT_EQ(shownMessages.empty() ? "" : shownMessages.back().text, step.message) << step.time;
    }
    // The 00:00 point cannot be deleted; another point can.
    selectRow(0);
    press("Button31");
    EXPECT_EQ(rows(), "00:00/3,22:00/1");
    selectRow(1);
    press("Button31");
    EXPECT_EQ(rows(), "00:00/3");
    // Twelve points a day, the 00:00 point among them.
    for (int hour = 1; hour <= 11; ++hour) addPoint(QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0')).toLatin1().constData(), 1 + hour % 2);
    EXPECT_EQ(onPage<QTreeWidget>("ListView4")->topLevelItemCount(), 12);
    shownMessages.clear();
    // The thirteenth point is refused and the row count stays at 12.
    addPoint("12:00", 1);
    EXPECT_EQ(onPage<QTreeWidget>("ListView4")->topLevelItemCount(), 12);
    ASSERT_FALSE(shownMessages.empty());
    EXPECT_EQ(shownMessages.back().text, "Счетчик имеет только 12 точек переключения тарифа!");
    // A point of the full day takes its new tariff, and the day says it is full.
    shownMessages.clear();
    // 05:00 is row 5 (00:00..05:00). Its tariff changes from 2 to 3, and the full-day message is
    // still shown.
    addPoint("05:00", 3);
    EXPECT_EQ(onPage<QTreeWidget>("ListView4")->topLevelItem(5)->text(1), QStringLiteral("05:00"));
    EXPECT_EQ(onPage<QTreeWidget>("ListView4")->topLevelItem(5)->text(2), QStringLiteral("3"));
    ASSERT_FALSE(shownMessages.empty());
    EXPECT_EQ(shownMessages.back().text, "Счетчик имеет только 12 точек переключения тарифа!");
    // "Удалить все": the 00:00 point stays (a JX4 meter of version 2 keeps an empty day).
    press("Button33");
    EXPECT_EQ(rows(), jx6() ? "00:00/1" : "");
    // Editing the day only changes the page; the meter is written only by the write buttons.
    EXPECT_EQ(log(), "");  // nothing of it went to the meter
}

TEST_P(JxPages, OneDayWriteRaisesTheTariffCountAndReadsBackEqual) {
    MeterCase meter;
    ASSERT_EQ(connectMeter(meter), kResultOk);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("07:00", 2);
    addPoint("22:00", 1);
    // The meter counts 4 tariffs already: no configuration goes with the write.
    press("WriteButton35");
    EXPECT_EQ(log(), "_SaveTarifProgram(1,1);_ReLoadTarifProgram();");
    EXPECT_EQ(rows(), "00:00/1,07:00/2,22:00/1");  // the library's filler points are gone
    EXPECT_EQ(shownMessages.back().text, "Запись произведена успешно!");
    // Delete all, then read back from the meter: the written day comes back unchanged.
    press("Button33");
    press("Button34");
    EXPECT_EQ(rows(), "00:00/1,07:00/2,22:00/1");

    // With one tariff in use a day of tariff 3 raises the count to code 2.
    meter.version = 1;
    // Tariff code 1 means two tariffs. A point with tariff 3 needs three tariffs, that is code 2,
    // so a configuration write goes between the save and the reload.
    connectWithTariffCode(meter, 1);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("08:00", 3);
    press("WriteButton35");
    EXPECT_EQ(log(), "_SaveTarifProgram(1,1);_WriteConfiguration(0,0,255,1);_ReLoadTarifProgram();");
    EXPECT_EQ(lastConfiguration().TariffCode, 2);
}

TEST_P(JxPages, WholeProgramGoesAsConfigurationThirtySixDaysTwelveMonthsAndReload) {
    ASSERT_EQ(connectMeter({}), kResultOk);  // tariff code 3
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("07:00", 2);
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    press("WriteButton44");
    const std::vector<std::string> names = callNames(log());
    // 1 configuration + 36 day programs + 12 special-date months + 1 reload = 50 calls.
    ASSERT_EQ(names.size(), 1u + 36u + 12u + 1u) << log();
    EXPECT_EQ(names.front(), "_WriteConfiguration");
    EXPECT_EQ(names.back(), "_ReLoadTarifProgram");
    EXPECT_EQ(std::count(names.begin(), names.end(), "_SaveTarifProgram"), 36);
    // Index 0 is the configuration and 1..36 are the day saves, so index 37 is the first
    // special-dates save.
    EXPECT_EQ(names[37], "_SaveSpecialDates");
    // The first argument runs 1..12 within each second argument 1..3: 12 × 3 = 36 saves.
    EXPECT_NE(log().find("_SaveTarifProgram(12,1);_SaveTarifProgram(1,2);"), std::string::npos) << log();
    EXPECT_NE(log().find("_SaveTarifProgram(12,3);_SaveSpecialDates(1);"), std::string::npos) << log();
    // The count follows the program down to two tariffs; the decimal point stays.
    EXPECT_EQ(lastConfiguration().TariffCode, 1);
    EXPECT_EQ(lastConfiguration().DecimalCode, kKeepDecimalCode);
    EXPECT_EQ(shownMessages.back().text, "Запись произведена успешно!");

    // Read back: the same 36 + 12 reads, and the day as written.
    fake(fake_jx::kReset)(nullptr, kResultOk);
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    press(jx6() ? "Button64" : "Button42");
    // Reading back the program is 36 day reads and 12 month reads, 48 calls, with no configuration
    // or reload.
    EXPECT_EQ(callNames(log()).size(), 48u) << log();
}

TEST_P(JxPages, SpecialDatesAreLimitedPerMonthAndListedInDayOrder) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Особые даты"), kResultOk);
    auto* picker = onPage<QLineEdit>("DateTimePicker7");
    // The user selects the whole date and types another.
    const auto typeDate = [picker](const QString& keys) {
        picker->setFocus();
        picker->selectAll();
        QTest::keyClicks(picker, keys);
    };
    EXPECT_EQ(picker->text(), "01.01");
    // JX6 keeps 8 special dates a month, JX4 4.
    const int limit = jx6() ? 8 : 4;
    // Days are added from the latest down (16.03, 14.03 … 02.03 for JX6), yet row 0 must be the
    // 2nd: the list is sorted by day.
    for (int day = limit; day >= 1; --day) {
        typeDate(QStringLiteral("%1.03").arg(day * 2, 2, 10, QLatin1Char('0')));  // two digits a field
        press("Button35");
    }
    auto* list = onPage<QTreeWidget>("ListView5");
    ASSERT_EQ(list->topLevelItemCount(), limit);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "2");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Рабочая");
    // Tabs are months counted from 0, so index 2 is March and the list shows March's dates.
    EXPECT_EQ(onPage<QTabBar>("TabControl2")->currentIndex(), 2);
    shownMessages.clear();
    typeDate("31.03");
    press("Button35");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Счетчик имеет только по " + std::to_string(limit) + " особых дат в месяце!");
    EXPECT_EQ(list->topLevelItemCount(), limit);
    // An existing date changes only its day program; the 29th of February is a date.
    onPage<QComboBox>("ComboBox8")->setCurrentIndex(2);
    typeDate("02.03");
    press("Button35");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "Воскресная");
    typeDate("29.02");
    press("Button35");
    // The date moves the page to its month's tab, February (index 1), where it is the only date.
    EXPECT_EQ(onPage<QTabBar>("TabControl2")->currentIndex(), 1);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "29");
    // A typed day that is no date is refused, and no other day is added.
    shownMessages.clear();
    // 30.02 is not a day of any year and is refused; February keeps one date.
    typeDate("30.02");
    press("Button35");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages[0].text,
              "\"30.02\" не является датой. Введите день и месяц в виде ДД.ММ, например 25.12.");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // A month tab keeps the typed day.
    onPage<QTabBar>("TabControl2")->setCurrentIndex(11);
    // Switching to December (index 11) keeps day 30 and takes the tab's month.
    EXPECT_EQ(picker->text(), "30.12");
    // The month's dates to the meter and back.
    onPage<QTabBar>("TabControl2")->setCurrentIndex(1);
    press("WriteButton40");
    // Only the current month is written, month 2, followed by the reload.
    EXPECT_EQ(log(), "_SaveSpecialDates(2);_ReLoadTarifProgram();");
    press("Button38");
    // Button38 clears the month's list and Button39 reads it back from the meter.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    press("Button39");
    EXPECT_EQ(list->topLevelItemCount(), 1);
}

TEST_P(JxPages, TemplatesOfAnotherMeterGroupOrUnreadableAreRefusedAndKeepTheProgram) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("07:00", 2);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An NR template: 16 points a day, tariffs up to 8.
    visual::TarifTemplateFile nr{};
    // Sixteen points a day with tariffs cycling 1..8 at hours 1..16 (k + 1 twenty-fourths of a
    // day) are more than a JX meter holds, so the file must be refused.
    for (int k = 0; k < 16; ++k) nr.Days[0][1].Points[k] = TarifPoint{(k + 1) / 24.0, static_cast<uint8_t>(1 + k % 8), {}};
    const std::string nrPath = folder.filePath(QStringLiteral("nr.tp")).toStdString();
    std::ofstream(nrPath, std::ios::binary) << visual::imageBytes(nr);
    const std::string shortPath = folder.filePath(QStringLiteral("short.tp")).toStdString();
    // A five-byte file, far below the 18448 bytes a template needs.
    std::ofstream(shortPath, std::ios::binary) << "short";
    const char* openButton = jx6() ? "Button63" : "Button40";
    const std::pair<std::string, std::string> refusals[] = {
        {nrPath, "\" содержит тарифную программу не для этого счетчика: в ней есть тарифы, точки переключения или "
                 "особые даты, которых счетчик этой группы не имеет."},
        {shortPath, "\" слишком короткий для шаблона тарифной программы: шаблон занимает 18448 байт."},
    };
    for (const auto& [path, reason] : refusals) {
        ASSERT_EQ(host().open("Шаблоны"), kResultOk);
        shownMessages.clear();
        // The hook hands this path to the next file dialog, the one behind the open button.
        nextFileName = path;
        press(openButton);
        ASSERT_EQ(shownMessages.size(), 1u) << path;
        EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
        EXPECT_EQ(shownMessages[0].text, "Файл \"" + path + reason);
        ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
        // After each refusal, the day edited before is unchanged.
        EXPECT_EQ(rows(), "00:00/1,07:00/2") << path;
    }
    // Saved and opened again, the program is the same.
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    // Saved without an extension; ".tp" is added, which is why the file is opened again as jx.tp.
    nextFileName = folder.filePath(QStringLiteral("jx")).toStdString();
    press(jx6() ? "Button120" : "Button100");
    press(jx6() ? "Button67" : "Button49");
    EXPECT_EQ(shownMessages.back().text, "Очистка произведена успешно!");
    nextFileName = folder.filePath(QStringLiteral("jx.tp")).toStdString();
    press(openButton);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    EXPECT_EQ(rows(), "00:00/1,07:00/2");
    // Opening, saving and clearing templates only touch files and the form; nothing reaches the
    // meter.
    EXPECT_EQ(log(), "");
}

// The dialog names files in Windows-1251; the files themselves have UTF-8 names.
TEST_P(JxPages, TemplatesInFoldersWithCyrillicNamesOpenAndSave) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    addPoint("07:00", 2);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string folder = root.path().toStdString() + "/Документы/";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(host().open("Шаблоны"), kResultOk);
    shownMessages.clear();
    // The dialog hook returns paths in Windows-1251, so the UTF-8 folder name is converted before
    // being handed over.
    nextFileName = platform::utf8ToCp1251Lossy(folder + "зима");
    press(jx6() ? "Button120" : "Button100");
    // The user is told where the template went.
    ASSERT_EQ(shownMessages.size(), 1u);
    // The message shows the saved path in UTF-8, with ".tp" added.
    EXPECT_EQ(shownMessages[0].text, "Файл сохранен:\n" + folder + "зима.tp");
    ASSERT_TRUE(std::filesystem::exists(folder + "зима.tp"));
    shownMessages.clear();

    // The program is cleared before opening, so the rows checked afterwards can only come from the
    // file.
    press(jx6() ? "Button67" : "Button49");
    nextFileName = platform::utf8ToCp1251Lossy(folder + "зима.tp");
    press(jx6() ? "Button63" : "Button40");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Очистка произведена успешно!");
    ASSERT_EQ(host().open("Рабочие дни"), kResultOk);
    EXPECT_EQ(rows(), "00:00/1,07:00/2");
}

// --- Energy registers

TEST_P(JxPages, RegisterBoxesFollowTheTariffCountAndReadTheirTariff) {
    // Tariff code 1 means two tariffs: the tariff-2 box and the sum are shown, the tariff-3 box is
    // hidden.
    connectWithTariffCode({}, 1);
    ASSERT_EQ(host().open("Текущее значение энергии"), kResultOk);
    EXPECT_FALSE(onPage<QGroupBox>("GroupBox29")->isHidden());  // tariff 2
    EXPECT_TRUE(onPage<QGroupBox>("GroupBox28")->isHidden());   // tariff 3
    EXPECT_FALSE(onPage<QGroupBox>("GroupBox26")->isHidden());  // the sum
    press("Button16");
    press("Button13");
    // Button16 reads tariff 2 and Button13 the sum, tariff 0, each with 0 as the second argument.
    EXPECT_EQ(log(), "_ReadTarifValue(2,0);_ReadTarifValue(0,0);");
    EXPECT_EQ(onPage<QLabel>("Label32")->text(), visual::numberText(2.0));
    if (jx6()) {
        ASSERT_EQ(host().open("Энергия на начало суток"), kResultOk);
        press("Button72");
        EXPECT_EQ(onPage<QLabel>("Label61")->text(), visual::numberText(100.0));
    }
    ASSERT_EQ(host().open("Мгновенная мощность"), kResultOk);
    press("Button22");
    EXPECT_EQ(onPage<QLineEdit>("Edit15")->text(), visual::numberText(1.5));
}

TEST_P(JxPages, MonthEnergyReadsOneAllOrAPeriodAndAReversedPeriodReadsNothing) {
    ASSERT_EQ(connectMeter({}), kResultOk);  // four tariffs, clock 15.03.2024
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    auto* months = onPage<QComboBox>("ComboBox4");
    // The month box lists 13 entries on both plug-ins.
    ASSERT_EQ(months->count(), jx6() ? 13 : 13);  // JX4 of version 2 lists 13 too
    // With the meter clock on 15.03.2024, entry 0 is the end of February 2024 and entry 12 the end
    // of February 2023.
    EXPECT_EQ(months->itemText(0), visual::dateText(visual::fromQDate(QDate(2024, 2, 29))));
    EXPECT_EQ(months->itemText(12), visual::dateText(visual::fromQDate(QDate(2023, 2, 28))));
    auto* list = onPage<QTreeWidget>("ListView2");
    EXPECT_EQ(list->columnCount(), 6);  // date, T1..T4, sum
    months->setCurrentIndex(1);
    press("Button20");
    // Index 1 is sent as month 2: T1..T4 first, then the sum as tariff 0. Index 0 is sent as month
    // 1, as the forced "_ReadTarifValue(0,1)" below shows.
    EXPECT_EQ(log(), "_ReadTarifValue(1,2);_ReadTarifValue(2,2);_ReadTarifValue(3,2);_ReadTarifValue(4,2);"
                     "_ReadTarifValue(0,2);");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(5), visual::numberText(10.02));
    // A period of three months, newest first.
    onPage<QComboBox>("ComboBox3")->setCurrentIndex(4);
    onPage<QComboBox>("ComboBox5")->setCurrentIndex(2);
    press("Button18");
    EXPECT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), months->itemText(2));
    // "По" older than "С" is set back to it.
    onPage<QComboBox>("ComboBox5")->setCurrentIndex(6);
    EXPECT_EQ(onPage<QComboBox>("ComboBox5")->currentIndex(), 4);
    // A failing read ends the whole read; the row keeps what was read.
    fake(fake_jx::kSetResult)("_ReadTarifValue", 36);
    press("Button21");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(shownMessages.back().caption, "Ошибка!");
}

TEST_P(JxPages, OneMonthReadRisesOnceAfterTheFirstTariffAndJournalsEvenAFailedSum) {
    ASSERT_EQ(connectMeter({}), kResultOk);  // four tariffs
    const std::string line = "Произведено чтение: \"Энергия за месяц\"";
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    press("Button20");
    // 100 / 4 once after T1; only VisualJX4 ends at 100.
    EXPECT_EQ(host().progress, jx6() ? 25 : 100);
    EXPECT_EQ(newestEvent(), line);

    // The sum cannot be read: its error, and the journal line all the same.
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    // Only the sum read of month 1 fails.
    fake(fake_jx::kSetResult)("_ReadTarifValue(0,1)", 36);
    shownMessages.clear();
    press("Button20");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(newestEvent(), line);

    // T2 cannot be read: the read ends with the error's line only, and its
    // progress ends at 0.
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    fake(fake_jx::kSetResult)("_ReadTarifValue(2,1)", 36);
    press("Button20");
    EXPECT_EQ(host().progress, 0);
    // A failing T2 read ends the whole read. Progress drops to 0 and the newest journal line is
    // the device library's error line, checked as a prefix.
    EXPECT_EQ(newestEvent().rfind("Библиотека устройства: ", 0), 0u);
}

TEST_P(JxPages, PeriodReadEndsAtOneHundredOnlyInJx6) {
    ASSERT_EQ(connectMeter({}), kResultOk);  // four tariffs: steps of 100 / (2 months * 6)
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    onPage<QComboBox>("ComboBox3")->setCurrentIndex(1);
    onPage<QComboBox>("ComboBox5")->setCurrentIndex(0);
    press("Button18");
    ASSERT_EQ(onPage<QTreeWidget>("ListView2")->topLevelItemCount(), 2);
    // JX4: five values a month, 10 of 12 steps.
    EXPECT_EQ(host().progress, jx6() ? 100 : 83);
}

// --- Load profile

TEST_P(JxPages, ProfileReadGoesInPiecesOfSixThatNeverCrossMidnight) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Графики энергии"), kResultOk);
    const auto readPeriod = [this](QDate fromDate, QTime fromTime, QDate toDate, QTime toTime) {
        readProfile(fromDate, fromTime, toDate, toTime);
    };
    readPeriod(QDate(2024, 3, 14), QTime(21, 0), QDate(2024, 3, 15), QTime(2, 0));
    // Each read starts with the clock and factory number. 21:00–24:00 is six half-hour intervals
    // and 00:00–02:00 four, so the pieces stop at midnight.
    EXPECT_EQ(log(), "_ReadDateTime(3);_ReadFactoryNumber();_GetPeriodEnergy(21:00,6);_GetPeriodEnergy(00:00,4);");
    auto* list = onPage<QTreeWidget>("ListView3");
    ASSERT_EQ(list->topLevelItemCount(), 10);
    // Row 5 is the sixth half-hour from 21:00, the last before midnight.
    EXPECT_EQ(list->topLevelItem(5)->text(1), "23:30-00:00");
    EXPECT_EQ(list->topLevelItem(5)->text(3), "Достоверно");
    // A start inside an interval: the piece up to midnight takes it all.
    fake(fake_jx::kReset)(nullptr, kResultOk);
    readPeriod(QDate(2024, 3, 14), QTime(22, 10), QDate(2024, 3, 15), QTime(0, 10));
    // From 22:10, four half-hours reach 00:10, so one piece covers the period even though it
    // passes midnight.
    EXPECT_EQ(log(), "_ReadDateTime(3);_ReadFactoryNumber();_GetPeriodEnergy(22:10,4);");
    EXPECT_EQ(list->topLevelItemCount(), 4);  // the list shows the last read only
    // Less than an interval reads nothing and still ends well.
    fake(fake_jx::kReset)(nullptr, kResultOk);
    readPeriod(QDate(2024, 3, 14), QTime(10, 0), QDate(2024, 3, 14), QTime(10, 20));
    // A 20-minute period holds no whole interval, so after the two opening reads no piece is
    // requested.
    EXPECT_EQ(log(), "_ReadDateTime(3);_ReadFactoryNumber();");
    // A reversed period is refused.
    shownMessages.clear();
    readPeriod(QDate(2024, 3, 14), QTime(10, 0), QDate(2024, 3, 13), QTime(10, 0));
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Интервал времени задан неверно!");
    // "Дополнительно": two rows marked "*" whatever their status.
    press("Button26");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(3), "*Достоверно");
    EXPECT_TRUE(list->topLevelItem(1)->text(1).startsWith(QLatin1Char('*')));
    // A failed piece ends the read with the button enabled again.
    fake(fake_jx::kSetResult)("_GetPeriodEnergy", 36);
    // A forced error on the pieces must still re-enable the read button, which readProfile waits
    // for.
    readPeriod(QDate(2024, 3, 14), QTime(0, 0), QDate(2024, 3, 15), QTime(0, 0));
    EXPECT_TRUE(onPage<QPushButton>("Button23")->isEnabled());
    EXPECT_EQ(shownMessages.back().caption, "Ошибка!");
}

// The exchange file goes where the user chose, and the user is told where.
TEST_P(JxPages, TheProfileExportSaysWhereItWrote) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Графики энергии"), kResultOk);
    readProfile(QDate(2024, 3, 14), QTime(21, 0), QDate(2024, 3, 15), QTime(2, 0));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const std::string folder = root.path().toStdString() + "/Выгрузки";
    std::filesystem::create_directories(folder);
    nextFileName = platform::utf8ToCp1251Lossy(folder + "/март.txt");
    shownMessages.clear();
    // The export is an action of the page's popup menu, triggered directly, with the path supplied
    // through the dialog hook.
    auto* menu = onPage<QMenu>("PopupMenu2");
    ASSERT_NE(menu, nullptr);
    menu->findChild<QAction*>(QStringLiteral("ASKP1"))->trigger();
    EXPECT_TRUE(std::filesystem::exists(folder + "/март.txt"));
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Экспорт данных завершен!\nФайл сохранен:\n" + folder + "/март.txt");
}

TEST_P(JxPages, TheRepeatedHourIsKeptOnlyOnTheLastSundayOfOctoberByJx6) {
    // + 0.5 puts both days at noon. 27.10.2024 is the last Sunday of October; 20.10.2024 is the
    // Sunday a week before.
    const DateTime lastSunday = visual::fromQDate(QDate(2024, 10, 27)) + 0.5;
    const DateTime weekBefore = visual::fromQDate(QDate(2024, 10, 20)) + 0.5;
    // Only JX6 generation at the JX6 version on the last October Sunday keeps the repeated hour.
    // Version 1 or the JX4 generation do not, and 29.10.2023 shows another year's last Sunday.
    EXPECT_EQ(keepsRepeatedHour(kJx6Generation, kJx6Version, lastSunday), true);
    EXPECT_EQ(keepsRepeatedHour(kJx6Generation, kJx6Version, weekBefore), false);
    EXPECT_EQ(keepsRepeatedHour(kJx6Generation, 1, lastSunday), false);
    EXPECT_EQ(keepsRepeatedHour(kJx4Generation, kJx6Version, lastSunday), false);
    EXPECT_EQ(keepsRepeatedHour(kJx6Generation, kJx6Version, visual::fromQDate(QDate(2023, 10, 29))), true);
}

// --- Journals

TEST_P(JxPages, MeterJournalListsItsLinesAndTheEventJournalShowsTheRead) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Журнал счетчика"), kResultOk);
    press("Button43");
    EXPECT_EQ(log(), "_LoadJournal(1);");
    auto* list = onPage<QTreeWidget>("ListView6");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "07.11.2024");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "08:05");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Cover opened");
    EXPECT_EQ(shownMessages.back().text, "Чтение произведено успешно!");
    // Button54 exists only in the JX6 form.
    EXPECT_EQ(onPage<QPushButton>("Button54") != nullptr, jx6());
    // A failed read leaves the list empty and ends its progress at 0.
    ASSERT_EQ(host().progress, 100);
    fake(fake_jx::kSetResult)("_LoadJournal", 36);
    press("Button43");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(host().progress, 0);
    // The read went into the program's event journal.
    ASSERT_EQ(host().open("Журнал событий"), kResultOk);
    auto* events = onPage<QTreeWidget>("ListView10");
    bool found = false;
    for (int row = 0; row < events->topLevelItemCount(); ++row) {
        found = found || events->topLevelItem(row)->text(2) == "Произведено чтение: \"Журнал счетчика\"";
    }
    EXPECT_TRUE(found);
}

// --- Reports

TEST_P(JxPages, ReportsNeedTheReportLibraryAndReadTheCoefficientOnlyWhereTheMeterHasOne) {
    ASSERT_EQ(connectMeter({}), kResultOk);
    ASSERT_EQ(host().open("Энергия за месяц"), kResultOk);
    press("Button20");
    fake(fake_jx::kReset)(nullptr, kResultOk);
    shownMessages.clear();
    auto* menu = onPage<QMenu>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    auto* print = menu->findChild<QAction*>(QStringLiteral("N1"));
    ASSERT_NE(print, nullptr);
    // The print action runs before any report library has been copied in, so it is refused and the
    // fake sees no read.
    print->trigger();
    // The test's program folder has no report library: nothing is read.
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].text, "Ошибка! Библиотеки отчета не существует!");
    EXPECT_EQ(log(), "");
    // The settings report of the host's call refuses the same way.
    EXPECT_EQ(host().get(visual_api::kFillOtchetMeter)(), 36);
}

// The settings report reads the registers, the numbers, the whole program
// (which ends with progress 100, its journal line and its message), and the
// coefficient: JX6 after the program, JX4 first. The reads a report runs
// write their journal lines too.
TEST_P(JxPages, SettingsReportReadsInItsOrderAndFinishesTheProgramRead) {
    // Model 16 variant 5 is the transformer meter, so the report also reads the KT.
    ASSERT_EQ(connectMeter({16, 5}), kResultOk);  // a transformer meter: it has a KT
    const std::string reports = environment().folder_->root() + "Reports";
    // The report library is copied only for this test and removed again below, so other tests
    // still find no report library.
    ASSERT_FALSE(environment().folder_->copy(kStage + "/Reports/Report.so", "Reports", "Report.so").empty());
    const std::string output = reports + "/out";
    std::filesystem::create_directories(output);
    // The output folder is set for the export click only and unset right after.
    setenv("VARKELL_REPORT_OUT", output.c_str(), 1);
    ASSERT_EQ(host().open("Отчет о настройках"), kResultOk);
    fake(fake_jx::kReset)(nullptr, kResultOk);
    shownMessages.clear();
    press(jx6() ? "Button70" : "Button50");  // "Экспорт в MS Excel"
    unsetenv("VARKELL_REPORT_OUT");
    EXPECT_TRUE(std::filesystem::exists(output + "/report.xlsx"));
    std::filesystem::remove_all(reports);

    std::vector<std::string> expected;
    // JX4 reads the KT first, JX6 after the special dates. In between come four tariff values, the
    // two numbers, 36 day programs and 12 months.
    if (!jx6()) expected.push_back("_ReadKT");
    for (int t = 0; t < 4; ++t) expected.push_back("_ReadTarifValue");
    expected.insert(expected.end(), {"_ReadFactoryNumber", "_ReadAbonentNumber"});
    for (int k = 0; k < 36; ++k) expected.push_back("_LoadTarifProgram");
    for (int k = 0; k < 12; ++k) expected.push_back("_LoadSpecialDates");
    if (jx6()) expected.push_back("_ReadKT");
    EXPECT_EQ(callNames(log()), expected);
    EXPECT_EQ(host().progress, 100);
    bool told = false;
    for (const ShownMessage& message : shownMessages) told = told || message.text == "Чтение произведено успешно!";
    EXPECT_TRUE(told);
    EXPECT_EQ(newestEvent(), "Произведено чтение: \"Отчет о настройках\"");
}

// --- Maxima and limits (JX6)

TEST_P(JxPages, MaximaReadOneAllOrAPeriodAndRefuseWhatCannotBeRead) {
    // Tariff code 2 means three tariffs, which the limits page lists as three choices.
    connectWithTariffCode({}, 2);
    if (!jx6()) {
        // JX4 has neither page: both captions return 0.
        EXPECT_EQ(host().open("Максимумы мощностей"), 0);
        EXPECT_EQ(host().open("Лимиты"), 0);
        return;
    }
    ASSERT_EQ(host().open("Максимумы мощностей"), kResultOk);
    auto* list = onPage<QTreeWidget>("ListView8");
    ASSERT_EQ(onPage<QComboBox>("ComboBox12")->count(), 12);
    // The maxima chart on its gradient, with no legend.
    auto* maxima = onPage<QChartView>("Chart3");
    ASSERT_NE(maxima, nullptr);
    EXPECT_NE(maxima->chart()->backgroundBrush().gradient(), nullptr);
    EXPECT_FALSE(maxima->chart()->legend()->isVisible());
    press("Button49");
    EXPECT_EQ(list->topLevelItemCount(), 12);
    // The first 44 characters cover the whole first call and the start of the second, showing
    // months are read from 1 upward.
    EXPECT_EQ(log().substr(0, 44), "_ReadMaxPowerValue(1,1);_ReadMaxPowerValue(2");
    EXPECT_EQ(list->topLevelItem(11)->text(1), visual::numberText(22.0));
    // A reversed period reads nothing and still ends well.
    fake(fake_jx::kReset)(nullptr, kResultOk);
    // "С" at 0 and "По" at 3 are reversed here: no reads, an empty list.
    onPage<QComboBox>("ComboBox13")->setCurrentIndex(0);
    onPage<QComboBox>("ComboBox14")->setCurrentIndex(3);
    press("Button50");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(log(), "");
    // A month that cannot be read is listed only by "Считать всё", as an empty row.
    fake(fake_jx::kSetResult)("_ReadMaxPowerValue", 36);
    press("Button48");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    onPage<QComboBox>("ComboBox13")->setCurrentIndex(3);
    onPage<QComboBox>("ComboBox14")->setCurrentIndex(0);
    press("Button50");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    press("Button49");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "");
    fake(fake_jx::kReset)(nullptr, kResultOk);
    // Nothing chosen: no request.
    onPage<QComboBox>("ComboBox12")->setCurrentIndex(-1);
    press("Button48");
    EXPECT_EQ(log(), "");

    ASSERT_EQ(host().open("Лимиты"), kResultOk);
    auto* tariffs = onPage<QComboBox>("ComboBox16");
    ASSERT_EQ(tariffs->count(), 3);
    EXPECT_EQ(tariffs->itemText(2), "Тариф 3");
    // Nothing chosen is no tariff to set: refused, nothing sent.
    shownMessages.clear();
    press("WriteButton19");
    EXPECT_EQ(log(), "");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(shownMessages[0].text, "Тариф сравнения не выбран. Выберите его из списка или считайте из счетчика.");
    tariffs->setCurrentIndex(2);
    // Combo index 2 is sent as the second argument, after 1.
    press("WriteButton19");
    EXPECT_EQ(log(), "_ReadWriteLimTarif(1,2);");
    press("Button55");
    // Reading the tariff back from the fake selects index 1.
    EXPECT_EQ(tariffs->currentIndex(), 1);
    press("Button57");
    EXPECT_EQ(onPage<QLineEdit>("Edit3")->text(), visual::numberText(1000.5));
    shownMessages.clear();
    // "1,2,3" is not one number; it is refused with an error and no power-limit write is sent.
    onPage<QLineEdit>("Edit4")->setText(QStringLiteral("1,2,3"));
    press("WriteButton17");
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
    EXPECT_EQ(log().find("_WriteLimPwr"), std::string::npos);
    // The meter counts in thousandths (decimal code 1): it keeps energy
    // limits up to 999.999 kWh and power limits up to 9.999 kW; larger values
    // are refused with their range before anything is sent.
    const struct {
        const char* edit;
        const char* write;
        const char* typed;
        std::string message;
    } tooLarge[] = {
        {"Edit3", "WriteButton16", "1000",
         "Лимит энергии должен быть задан в интервале от 0 до " + visual::numberText(999.999).toStdString()},
        {"Edit4", "WriteButton17", "12",
         "Лимит мощности должен быть задан в интервале от 0 до " + visual::numberText(9.999).toStdString()},
    };
    for (const auto& c : tooLarge) {
        shownMessages.clear();
        onPage<QLineEdit>(c.edit)->setText(QString::fromLatin1(c.typed));
        press(c.write);
        ASSERT_EQ(shownMessages.size(), 1u) << c.edit;
        EXPECT_EQ(shownMessages[0].caption, "Ошибка!");
        EXPECT_EQ(shownMessages[0].text, c.message);
    }
    // Neither the too-large power limit 12 nor any energy limit reached the meter.
    EXPECT_EQ(log().find("_WriteLimPwr(12"), std::string::npos) << log();
    EXPECT_EQ(log().find("_WriteLimEn"), std::string::npos) << log();
    onPage<QLineEdit>("Edit4")->setText(QStringLiteral("9"));
    press("WriteButton17");
    // The accepted value is sent with six decimals.
    EXPECT_NE(log().find("_WriteLimPwr(9.000000)"), std::string::npos) << log();
    EXPECT_EQ(shownMessages.back().text, "Запись произведена успешно!");
}

// Same generator as for JxPlugin, so page tests are named by generation too.
INSTANTIATE_TEST_SUITE_P(BothGenerations, JxPages, ::testing::Values(Plugin::Jx6, Plugin::Jx4),
                         [](const ::testing::TestParamInfo<Plugin>& info) {
                             return info.param == Plugin::Jx6 ? std::string("JX6") : std::string("JX4");
                         });

}  // namespace
}  // namespace varkell::jx_visual
