/*
 * Gives each main-window action an icon by searching a fixed table for the action's objectName. A
 * match asks the desktop icon theme for the named icon, with a Qt standard icon from the caller's
 * style as the fallback; a name not in the table gets a null icon.
 */
#include "host/action_icons.h"

#include <QStyle>
#include <cstring>

namespace varkell::host {
namespace {

struct IconEntry {
    const char* action;
    const char* themeName;  // freedesktop icon naming
    QStyle::StandardPixmap fallback;
};

// Every action name in this table is distinct, so the first match in actionIcon is the only one.
const IconEntry kIcons[] = {
    {"OpenPort", "network-connect", QStyle::SP_DriveNetIcon},
    {"ClosePort", "network-disconnect", QStyle::SP_BrowserStop},
    {"SyncTime", "appointment-new", QStyle::SP_BrowserReload},
    {"PortSettings", "preferences-system", QStyle::SP_ComputerIcon},
    {"ConnectKind", "network-wired", QStyle::SP_DirLinkIcon},
    {"Timings", "preferences-system-time", QStyle::SP_FileDialogDetailedView},
    {"Dialling", "call-start", QStyle::SP_DialogYesButton},
    {"ChangeUser", "system-switch-user", QStyle::SP_DialogResetButton},
    {"UserSettings", "system-users", QStyle::SP_DirHomeIcon},
    {"HelpManual", "help-contents", QStyle::SP_DialogHelpButton},
    {"HelpFaq", "help-faq", QStyle::SP_MessageBoxQuestion},
    {"About", "help-about", QStyle::SP_MessageBoxInformation},
    {"ConnectMeter", "media-playback-start", QStyle::SP_MediaPlay},
    {"DisconnectMeter", "media-playback-stop", QStyle::SP_MediaStop},
    {"Exit", "application-exit", QStyle::SP_DialogCloseButton},
    {"ReportMeter", "document-print", QStyle::SP_FileDialogContentsView},
};

}  // namespace

QIcon actionIcon(const char* objectName, const QStyle& style) {
    for (const IconEntry& entry : kIcons) {
        // objectName must be a null-terminated string, because strcmp reads it directly.
        if (std::strcmp(entry.action, objectName) == 0)
            return QIcon::fromTheme(QString::fromLatin1(entry.themeName),
                                    style.standardIcon(entry.fallback));
    }
    // A null icon means the action has no table entry, for example a misspelled objectName.
    return {};
}

}  // namespace varkell::host
