#pragma once
// The JX plug-ins hosted by the program itself against a simulated meter:
// a program folder with the real libraries, the program started on the
// simulator's line and a meter searched, and the ways the tests reach the
// hosted form's controls.

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QLineEdit>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "sim/endpoint.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/program_folder.h"

namespace varkell::jx_visual {

// A program folder with the given device libraries, their protocol
// library, the channel plug-in, the plug-ins and the journal library; the
// program's COM1 is the simulator's line.
class ProgramOnALine {
public:
    static inline const std::string kStage = VARKELL_STAGE;

    explicit ProgramOnALine(const std::vector<std::string>& devices) {
        namespace fs = std::filesystem;
        for (const auto& [sub, name] : std::vector<std::pair<std::string, std::string>>{
                 {"COMM", "Cablink.so"}, {"Protocol", "NRp.so"}, {"Visual", "VisualNR.so"},
                 {"Visual", "VisualJX6.so"}, {"Visual", "VisualJX4.so"}, {"Journal", "Audit.so"}}) {
            ready = ready && !folder.copy(kStage + "/" + sub + "/" + name, sub, name).empty();
        }
        for (const std::string& device : devices) {
            ready = ready && !folder.copy(kStage + "/Device/" + device, "Device", device).empty();
        }
        folder.write("", "config.ini", "[Programm]\r\nSplash=1\r\n");
        const std::string runtime = folder.root() + "runtime";
        fs::create_directories(runtime);
        setenv("VARKELL_PORT_MAP", (folder.root() + "ports").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~ProgramOnALine() { unsetenv("VARKELL_PORT_MAP"); }

    // Another library of the staged program into this folder.
    bool add(const std::string& sub, const std::string& name) {
        return !folder.copy(kStage + "/" + sub + "/" + name, sub, name).empty();
    }

    // Starts the program on the simulator's line and searches with this address and password.
    std::unique_ptr<host::TForm1> search(sim::Endpoint& endpoint, const char* address, const char* password) {
        std::string error;
        if (!platform::mapSerialPort(1, endpoint.slavePath(), &error)) return nullptr;
        auto window = std::make_unique<host::TForm1>(folder.root());
        window->setUserGate(std::make_unique<visual::testing::SupervisorGate>());
        window->show();
        if (!window->startUp()) return nullptr;
        window->settings().exchange.waitTime = 400;
        window->openPort();
        host::TForm2* dialog = window->connectDialog();
        QTimer::singleShot(0, dialog, [dialog, address, password] {
            dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QString::fromLatin1(address));
            dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QString::fromLatin1(password));
            dialog->accept();
        });
        window->connectMeter();
        return window;
    }

    visual::testing::ProgramFolder folder;
    bool ready = true;
};

inline std::vector<std::string> menuCaptions(host::TForm1& window) {
    std::vector<std::string> captions;
    host::PageMenu* menu = window.pageMenu();
    for (int panel = 0; panel < menu->panelCount(); ++panel) {
        auto* items = qobject_cast<QListWidget*>(menu->widget(panel));
        for (int row = 0; items != nullptr && row < items->count(); ++row) {
            captions.push_back(platform::toCp1251(items->item(row)->text()).toStdString());
        }
    }
    return captions;
}

template <typename T>
T* control(host::TForm1& window, const char* name) {
    QWidget* form = window.findChild<QWidget*>(QStringLiteral("FormVisual"));
    return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

template <typename T>
T* onActivePage(host::TForm1& window, const char* name) {
    QWidget* form = window.findChild<QWidget*>(QStringLiteral("FormVisual"));
    auto* pages = form != nullptr ? form->findChild<QStackedWidget*>(QStringLiteral("PageControl1")) : nullptr;
    QWidget* page = pages != nullptr ? pages->currentWidget() : nullptr;
    return page != nullptr ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Opens a page by its caption as the host's menu does; the plug-in's answer.
inline int32_t openPage(host::TForm1& window, const char* utf8Caption) {
    auto* openMenuPage = window.libraries().VisualHandle.resolve(visual_api::kOpenMenuPage);
    return openMenuPage != nullptr ? openMenuPage(platform::utf8ToCp1251Lossy(utf8Caption).c_str()) : 0;
}

// Clicks a button of the active page; false when the page has none of that name.
inline bool pressOnPage(host::TForm1& window, const char* name) {
    auto* button = onActivePage<QPushButton>(window, name);
    if (button == nullptr) return false;
    button->click();
    return true;
}

}  // namespace varkell::jx_visual
