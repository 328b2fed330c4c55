#pragma once
// Where Qt may load its own plug-ins (platforms, image formats, styles...)
// from. By itself Qt also looks in the program's folder and reads a qt.conf
// there; whoever may write that folder would run code as the user. So Qt
// takes its plug-ins only from the system's Qt plug-in folder (and the
// folders the user's own QT_PLUGIN_PATH names), whatever the program folder
// holds. The program carries a qt.conf of its own as a resource
// (:/qt/etc/qt.conf), which Qt reads first, so no qt.conf beside the program
// is ever read.

#include <QString>

namespace varkell::platform {

// Before the QApplication exists: takes `programFolder` out of the library
// paths the application will use, the one it is about to add itself
// included, so that the platform plug-in loaded while the application is made
// already comes from a safe place.
void keepQtPluginsOutOfProgramFolder(const QString& programFolder);

// Once the application exists: removes the program folder again should it
// still be there; true when Qt's library paths hold no folder of the program.
bool qtPluginsOnlyFromSafePlaces(const QString& programFolder);

}  // namespace varkell::platform
