#include "visual-common/help/help_place.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace varkell::visual {

platform::LibraryPlaceCheck checkHelpPlace(const QString& folder, const QString& path,
                                           const platform::Accounts& who) {
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realFile = QFileInfo(path).canonicalFilePath();
    if (realFolder.isEmpty() || realFile.isEmpty()) return {};
    if (!realFile.startsWith(realFolder + QLatin1Char('/'))) {
        return {platform::LibraryPlace::Unsafe, QFile::encodeName(path).toStdString(),
                "ссылка на " + QFile::encodeName(realFile).toStdString() + " вне папки справки",
                "Положите в папку справки сам файл вместо ссылки"};
    }
    // The file, the folder it is named in and the one above (the program
    // folder for a page of the help folder), as named and where links lead.
    return platform::checkLibraryPlace(QFile::encodeName(path).toStdString(), who);
}

std::string unsafeHelpPageText(const platform::LibraryPlaceCheck& check) {
    return "Эта страница справки не показана: ее могли подменить другие пользователи.\n" +
           platform::describeRefusal(check);
}

}  // namespace varkell::visual
