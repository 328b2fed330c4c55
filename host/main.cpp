// Varkell Professional: the program the engineer starts.

#include <QApplication>

#include "host/main_window.h"
#include "platform/dynamic_library.h"
#include "platform/qt_russian.h"
#include "platform/qt_user_dialogs.h"

// Every library's message boxes and file dialogs come here, so they all
// appear as this program's own dialogs.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    return varkell::platform::showQtUserDialog(request);
}

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varkell Professional"));
    // Before any widget exists: widgets take the locale they are made with.
    varkell::platform::installRussianInterface();
    varkell::host::TForm1 window(varkell::platform::programFolder());
    window.show();
    // A refused login ends the program at once, without saving its settings.
    if (!window.startUp()) return 0;
    return application.exec();
}
