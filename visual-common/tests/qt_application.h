#pragma once
// One application object for the widget tests of a test program; it is kept
// for the whole run, as a host keeps its own.

#include <QApplication>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>

namespace varkell::visual::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "visual_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        // The chart properties a test reads hold these lists. Registered by
        // the test program first, their types stay known after a plug-in
        // that used them is unloaded (a type a plug-in registered first
        // would leave its description behind in the unloaded library).
        qRegisterMetaType<QList<QPointF>>();
        qRegisterMetaType<QList<QRectF>>();
        return new QApplication(argc, argv);
    }();
    return *instance;
}

}  // namespace varkell::visual::testing
