/*
 * Gives tests a program running the JX6 plug-in, connected to a simulated JX6 meter, with one page
 * open; the page caption comes from the derived fixture's constructor. SetUp starts the endpoint,
 * searches the line, ticks once, then opens that page. Any failed step stops the test before its
 * body runs. TearDown disconnects and closes the port while the endpoint is still running, then
 * stops it. The members are declared in build order: clock, meter, peer, endpoint, then the
 * window.
 */
#pragma once
// A JX6 meter the program has searched on its simulated line, with one page
// of the hosted plug-in open: the page a test drives.

#include <gtest/gtest.h>

#include <memory>

#include "interfaces/visual_plugin.h"
#include "platform/monotonic_clock.h"
#include "sim/endpoint.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {

class Jx6PageOnALine : public ::testing::Test {
protected:
    // The caption pointer is stored, not copied, so the derived fixture passes a string that lives
    // as long as the test, such as a literal.
    explicit Jx6PageOnALine(const char* page) : page_(page) {}

    // The order matters: the Qt application exists before any widget, and the endpoint is
    // listening before the search. The tick follows connection, as in the JX4 fixture, before a
    // page is opened.
    void SetUp() override {
        visual::testing::application();
        visual::testing::shownMessages().clear();
        ASSERT_TRUE(program.ready);
        ASSERT_TRUE(endpoint.start());
        window = program.search(endpoint, "1", "0");
        ASSERT_TRUE(window && window->isMeterConnected());
        window->tick();
        ASSERT_EQ(openPage(*window, page_), kResultOk);
    }
    void TearDown() override {
        if (window) {
            window->disconnectMeter();
            window->closePort();
        }
        endpoint.stop();
    }

    // Each simulated part is built from the member declared just above it, so this order is also
    // construction order. Destruction runs in reverse, so the window goes before the endpoint,
    // peer and meter.
    ProgramOnALine program{{"JXbu_6.so"}};
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter{monotonic};
    sim::Jx6Peer peer{meter};
    sim::Endpoint endpoint{peer};
    std::unique_ptr<host::TForm1> window;

private:
    const char* page_;
};

}  // namespace varkell::jx_visual
