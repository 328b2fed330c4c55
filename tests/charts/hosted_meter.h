#pragma once
// A plug-in hosted on a simulated meter as the program hosts it: the staged
// line from the device library down to the simulator, the plug-in and the
// journal library copied beside the line's libraries, the meter connected,
// the plug-in bound and connected and its menu built at the supervisor's
// level. Every message box is recorded (visual::testing::shownMessages).

#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

#include "sim/peer.h"
#include "tests/support/staged_line.h"
#include "visual-common/tests/program_folder.h"

namespace varkell::charts_testing {

struct MeterLibraries {
    const char* deviceFile;  // under the stage, e.g. "Device/MeterNr.so"
    const char* pluginFile;  // e.g. "Visual/VisualNR.so"
    const char* password;
};

class HostedMeter {
public:
    HostedMeter(sim::Peer& peer, MeterLibraries libraries);

    ::testing::AssertionResult start();
    ::testing::AssertionResult open(const char* caption);
    // Gives the plug-in's form a page area of this size, as the window does.
    void resizeArea(QSize size);

    // A control of the plug-in's form by its object name.
    template <typename T>
    T* control(const char* name) const {
        QWidget* form = host_ ? host_->form() : nullptr;
        return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    // Runs the event loop until `button` is enabled again (a read that runs
    // from the event loop has ended); false after 60 s.
    static bool waitUntilEnabled(QWidget* button);

private:
    MeterLibraries libraries_;
    testsupport::StagedLine line_;
    std::unique_ptr<visual::testing::TestHost> host_;  // made once the application runs
};

}  // namespace varkell::charts_testing
