// Varkell Professional: the program the engineer starts.

#include <QApplication>

#include "host/main_window.h"
#include "host/messages.h"
#include "host/plugin_places.h"
#include "platform/dynamic_library.h"
#include "platform/qt_plugin_paths.h"
#include "platform/qt_russian.h"
#include "platform/qt_user_dialogs.h"

// Every library's message boxes and file dialogs come here, so they all
// appear as this program's own dialogs.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    return varkell::platform::showQtUserDialog(request);
}

// A library tells here that it opened or saved the file the user chose, so
// the next dialog of that kind opens in its folder.
extern "C" __attribute__((visibility("default"))) void varkell_chosen_file_used_hook(const char* utf8Path) {
    varkell::platform::rememberFolderOfUsedFile(utf8Path);
}

int main(int argc, char* argv[]) {
    const std::string programFolder = varkell::platform::programFolder();
    // Decided before Qt loads anything: whoever may change the program folder
    // could also have put a Qt plug-in or a qt.conf there.
    const std::string refusal = varkell::host::programPlaceRefusal(programFolder);
    varkell::platform::keepQtPluginsOutOfProgramFolder(QString::fromStdString(programFolder));
    QApplication application(argc, argv);
    varkell::platform::qtPluginsOnlyFromSafePlaces(QString::fromStdString(programFolder));
    QApplication::setApplicationName(QStringLiteral("Varkell Professional"));
    // Before any widget exists: widgets take the locale they are made with.
    varkell::platform::installRussianInterface();
    if (!refusal.empty()) {
        // As for a users.so others may change: told, and nothing more is done.
        varkell::host::showHostMessage(varkell::host::kCaptionError, refusal, VarkellIconError);
        return 0;
    }
    varkell::host::TForm1 window(programFolder);
    window.show();
    // A refused login ends the program at once, without saving its settings.
    if (!window.startUp()) return 0;
    return application.exec();
}
