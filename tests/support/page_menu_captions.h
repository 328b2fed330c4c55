#pragma once
// The captions of every item of every panel of the program's page menu, in
// menu order, as Windows-1251 bytes: what a test compares between
// connections or waits for while a plug-in builds its menu.

#include <QListWidget>

#include <string>
#include <vector>

#include "host/main_window.h"
#include "host/page_menu.h"
#include "platform/qt_text.h"

namespace varkell::testing {

inline std::vector<std::string> menuCaptions(host::TForm1& window) {
    std::vector<std::string> captions;
    host::PageMenu* menu = window.pageMenu();
    for (int panel = 0; panel < menu->panelCount(); ++panel) {
        auto* items = qobject_cast<QListWidget*>(menu->widget(panel));
        for (int row = 0; items != nullptr && row < items->count(); ++row)
            captions.push_back(platform::toCp1251(items->item(row)->text()).toStdString());
    }
    return captions;
}

}  // namespace varkell::testing
