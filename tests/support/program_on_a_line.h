#pragma once
// The staged program on a simulator's line as a user drives it: the meter
// searched through the connect dialog, the converter authorized, the page the
// program shows.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "platform/serial_ports.h"
#include "sim/endpoint.h"
#include "tests/support/page_menu_captions.h"
#include "tests/support/staged_program.h"

namespace varkell::testing {

inline void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// The page the form shows, and the scroll area it lies in.
inline std::pair<QWidget*, QScrollArea*> shownPage(host::TForm1& window) {
    auto* form = window.findChild<QWidget*>(QStringLiteral("FormVisual"));
    auto* pages = form != nullptr ? form->findChild<QStackedWidget*>(QStringLiteral("PageControl1")) : nullptr;
    auto* scroll = pages != nullptr ? qobject_cast<QScrollArea*>(pages->currentWidget()) : nullptr;
    if (scroll == nullptr) return {pages != nullptr ? pages->currentWidget() : nullptr, nullptr};
    return {scroll->widget(), scroll};
}

// The program started with COM1 on the endpoint's line, the port opened and
// the meter searched with this address and password; null when it did not start.
inline std::unique_ptr<host::TForm1> searchMeter(StagedProgram& program, sim::Endpoint& endpoint,
                                                 const char* address, const char* password, QSize size) {
    std::string error;
    if (!platform::mapSerialPort(1, endpoint.slavePath(), &error)) return nullptr;
    auto window = program.start(size);
    if (!window) return nullptr;
    window->openPort();
    host::TForm2* dialog = window->connectDialog();
    QTimer::singleShot(0, dialog, [dialog, address, password] {
        dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QString::fromLatin1(address));
        dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QString::fromLatin1(password));
        dialog->accept();
    });
    window->connectMeter();
    settle();
    return window;
}

// Authorizes at the converter (address 1, its password) and waits until the
// menu offers the pages that follow the authorization.
inline void authorizeAtTheConverter(host::TForm1& window) {
    window.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("1"));
    window.findChild<QLineEdit*>(QStringLiteral("Edit3"))->setText(QStringLiteral("12345678"));
    window.findChild<QAbstractButton*>(QStringLiteral("Button4"))->click();
    QElapsedTimer waited;
    waited.start();
    while (menuCaptions(window).size() < 10 && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace varkell::testing
