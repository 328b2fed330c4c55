/*
 * Hosts the plug-in on a simulated household meter and drives its form through Qt. connect must
 * run first: it seeds the simulated meter from the fixed clock, opens the simulated line, then
 * loads, binds and connects the plug-in. The other helpers find controls on the host's form by
 * object name, run the event loop while waiting, and read back list rows and the texts of error
 * boxes.
 */
#include "visual-nr/tests/household_session.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>

#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual::testing {

using namespace std::chrono;

const sys_seconds HouseholdSession::kClock = sys_days{year{2026} / 3 / 18} + hours{10} + minutes{17} + seconds{30};

HouseholdSession::HouseholdSession()
    : application_(visual::testing::application()), connection_(std::make_unique<SimulatedLine>()) {
    // Each session starts with no recorded dialogs, so shownMessages holds only what this test
    // causes.
    clearDialogs();
}

HouseholdSession::~HouseholdSession() {
    // Disconnects only when the plug-in was loaded, so a connect that failed earlier needs no
    // cleanup here.
    if (host_.plugin().isLoaded()) host_.get(visual_api::kDisconnectVisualDll)();
}

void HouseholdSession::connect(const std::function<void(sim::Nr210State&)>& change) {
    // The state is changed and set before the line opens, so the plug-in never sees the unchanged
    // meter.
    sim::Nr210State state = sim::household::householdState(kClock);
    if (change) change(state);
    connection_->meter.setState(state);
    // ASSERT_* in a void method only returns from it; callers wrap connect in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(connection_->open()) << connection_->error;
    ASSERT_TRUE(host_.loadPlugin(connection_->pluginPath));
    ASSERT_EQ(host_.bind(connection_->devicePath, connection_->protocolPath), kResultOk);
    ASSERT_EQ(host_.connect(), kResultOk);
    ASSERT_FALSE(host_.loadMenu(3).empty());
}

::testing::AssertionResult HouseholdSession::open(const char* caption) {
    if (host_.open(caption) != kResultOk) return ::testing::AssertionFailure() << "no page " << caption;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult HouseholdSession::click(const char* name) {
    const QString objectName = QString::fromLatin1(name);
    // Buttons are searched before actions, and a disabled control fails rather than being pressed
    // silently.
    if (auto* button = host_.form()->findChild<QAbstractButton*>(objectName)) {
        if (!button->isEnabled()) return ::testing::AssertionFailure() << name << " is disabled";
        button->click();
        return ::testing::AssertionSuccess();
    }
    if (auto* action = host_.form()->findChild<QAction*>(objectName)) {
        if (!action->isEnabled()) return ::testing::AssertionFailure() << name << " is disabled";
        action->trigger();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no control " << name;
}

void HouseholdSession::type(const char* edit, const std::string& utf8) {
    // control has already recorded a failed expectation when the name is missing, so nothing is
    // typed.
    if (auto* field = control<QLineEdit>(edit)) field->setText(QString::fromStdString(utf8));
}

void HouseholdSession::check(const char* box, bool checked) {
    if (auto* field = control<QCheckBox>(box)) field->setChecked(checked);
}

void HouseholdSession::choose(const char* comboBox, int index) {
    if (auto* list = control<QComboBox>(comboBox)) list->setCurrentIndex(index);
}

bool HouseholdSession::waitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return done();
}

std::vector<std::string> HouseholdSession::rows(const char* list) {
    std::vector<std::string> texts;
    auto* view = control<QTreeWidget>(list);
    if (view == nullptr) return texts;
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < view->columnCount(); ++c) cells << view->topLevelItem(r)->text(c);
        // A row with cells "1" and "7" becomes "1|7".
        texts.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return texts;
}

std::vector<std::string> HouseholdSession::errors() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : shownMessages()) {
        if (message.caption == "Ошибка!") texts.push_back(message.text);
    }
    return texts;
}

void modelFour(sim::Nr210State& state) {
    state.model = 4;
    state.firmwareVersion = 1;  // the newest firmware such a meter may carry
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Uses up to 15 significant digits with a point: 1234.5 gives "1234.5".
std::string shown(double value) { return QString::number(value, 'g', 15).toStdString(); }

// Hundredths to units: 12345 gives "123.45", 700 gives "7".
std::string shownRegister(int64_t value) { return shown(static_cast<double>(value) / 100.0); }

std::string shownDate(sys_days day) {
    const year_month_day date{day};
    // For example, 18 March 2026 gives "18.03.2026".
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())))
        .toString(QStringLiteral("dd.MM.yyyy"))
        .toStdString();
}

}  // namespace varkell::nr_visual::testing
