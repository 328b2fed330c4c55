#pragma once
// One application object for the widget tests of a test program; it is kept
// for the whole run, as a host keeps its own.

#include <QApplication>

namespace varkell::visual::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "visual_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = new QApplication(argc, argv);
    return *instance;
}

}  // namespace varkell::visual::testing
