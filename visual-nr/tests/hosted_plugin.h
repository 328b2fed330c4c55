#pragma once
// A VisualNr object hosted in process on the fake device library, for the
// page tests: connect a meter of a given kind, open pages by caption, find
// controls, click buttons, read list rows, and see the fake's call log and
// the messages the pages showed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/recorded_dialogs.h"
#include "visual-nr/visual_nr.h"

namespace varkell::nr_visual::testing {

struct MeterKind {
    uint8_t core = 2;
    uint8_t model = 4;
    uint8_t tariffs = 4;
    uint8_t interval = 1;  // 30 minutes
    uint8_t decimalExponent = 2;  // values in hundredths of kWh and kW
};

class HostedPlugin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void connectMeter(const MeterKind& kind, uint8_t userLevel = 3);
    bool open(const char* caption);

    template <typename T>
    T* control(const char* name) {
        T* found = plugin_.form() != nullptr ? plugin_.form()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* button);
    // The rows of a list, cells joined by '|'.
    std::vector<std::string> rows(const char* list);
    // The fake's calls since the last reset, one per element.
    std::vector<std::string> calls();
    void resetCalls();
    void failExport(const char* name, uint8_t result = 36);

    template <typename Fn>
    Fn* fake(ExportName<Fn> name) {
        return fake_.resolve(name);
    }

    ProgramFolder folder_;
    std::string device_;
    platform::DynamicLibrary fake_;
    VisualNr plugin_{folder_.root()};
    std::unique_ptr<QWidget> pageArea_;
    int32_t progress_ = 0;
    DateTime clock_ = 0;
    uint8_t menuChanged_ = 0;
    VisualConnectBlock block_{};
};

}  // namespace varkell::nr_visual::testing
