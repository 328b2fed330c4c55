#include "platform/qt_plugin_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace varkell::platform {
namespace {

// Qt names the program folder by its canonical path.
QString canonical(const QString& folder) {
    const QString path = QDir(folder).canonicalPath();
    return path.isEmpty() ? QDir::cleanPath(folder) : path;
}

bool insideFolder(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

void keepQtPluginsOutOfProgramFolder(const QString& programFolder) {
    const QString folder = canonical(programFolder);
    // The application adds its own folder to the paths it starts with and
    // then takes out whatever was taken out of them before it existed: so
    // the folder is put into the paths first (through QT_PLUGIN_PATH, read
    // only here) and taken out again.
    const QByteArray userPaths = qgetenv("QT_PLUGIN_PATH");
    qputenv("QT_PLUGIN_PATH", QFile::encodeName(folder) +
                                  (userPaths.isEmpty() ? QByteArray() : ":" + userPaths));
    QStringList paths = QCoreApplication::libraryPaths();
    if (userPaths.isEmpty()) {
        qunsetenv("QT_PLUGIN_PATH");
    } else {
        qputenv("QT_PLUGIN_PATH", userPaths);
    }
    paths.removeIf([&folder](const QString& path) { return insideFolder(path, folder); });
    QCoreApplication::setLibraryPaths(paths);
}

bool qtPluginsOnlyFromSafePlaces(const QString& programFolder) {
    const QString folder = canonical(programFolder);
    QStringList paths = QCoreApplication::libraryPaths();
    const bool safe = std::none_of(paths.begin(), paths.end(),
                                   [&folder](const QString& path) { return insideFolder(path, folder); });
    if (!safe) {
        paths.removeIf([&folder](const QString& path) { return insideFolder(path, folder); });
        QCoreApplication::setLibraryPaths(paths);
    }
    return safe;
}

}  // namespace varkell::platform
