#pragma once
// The plug-in hosted, as the program hosts it, on a connection to the
// simulated household NR210 (its clock stopped at a known moment): open
// pages, press buttons, wait for long reads, read lists and compare with
// what the simulated meter holds.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/nr210/nr210_household.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/simulated_line.h"

namespace varkell::nr_visual::testing {

class HouseholdSession : public ::testing::Test {
public:
    // A Wednesday morning in March: the profile's last weeks cross a month end.
    static const std::chrono::sys_seconds kClock;

protected:

    // Connects the household meter, changed by `change`, and hosts the
    // plug-in at the supervisor's level.
    void connect(const std::function<void(sim::Nr210State&)>& change = {});
    sim::Nr210State meter() const { return connection_->meter.state(); }
    sim::Nr210Meter& simulator() { return connection_->meter; }
    const SimulatedLine& line() const { return *connection_; }

    // Opens a page by its menu caption.
    ::testing::AssertionResult open(const char* caption);
    template <typename T>
    T* control(const char* name) {
        T* found = host_.form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Clicks a button or triggers a menu action by object name.
    ::testing::AssertionResult click(const char* name);
    void type(const char* edit, const std::string& utf8);
    void check(const char* box, bool checked);
    void choose(const char* comboBox, int index);
    // Lets the event loop run until `done` holds or the time passed.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 20'000);
    // The rows of a list, cells joined by '|'.
    std::vector<std::string> rows(const char* list);
    std::vector<std::string> errors() const;  // the texts of error boxes shown

    QApplication& application_;
    std::unique_ptr<SimulatedLine> connection_;
    TestHost host_;

    HouseholdSession();
    ~HouseholdSession() override;
};

// A model-4 household meter: load-control configuration and stored data.
void modelFour(sim::Nr210State& state);

// A number of two digits at least, with a leading zero.
std::string twoDigits(int value);
// A meter value as the pages write it.
std::string shown(double value);
// A register of the meter (hundredths of a kWh) as the pages show it.
std::string shownRegister(int64_t value);
// A date as the pages write it (dd.MM.yyyy).
std::string shownDate(std::chrono::sys_days day);

}  // namespace varkell::nr_visual::testing
