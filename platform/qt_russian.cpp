/*
 * Sets the Russian locale as the default and installs at most one Qt translator into the running
 * application, trying the qt catalog first and then qtbase from Qt's translations folder.
 */
#include "platform/qt_russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace varkell::platform {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installRussianInterface() {
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    QCoreApplication* application = QCoreApplication::instance();
    // The default locale is set before this check, so dates and numbers are Russian even when no
    // application exists yet.
    if (application == nullptr) return false;
    static QTranslator* installed = nullptr;
    if (installed != nullptr) return true;
    auto* translator = new QTranslator(application);
    // qt_ru names the catalogs of every Qt module; qtbase_ru alone holds the
    // widgets' texts, should the catalog be missing.
    if (!translator->load(russian, QStringLiteral("qt"), QStringLiteral("_"), qtTranslationsFolder()) &&
        !translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          qtTranslationsFolder())) {
        // Nothing is recorded in installed, so a later call tries to load the catalogs again.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace varkell::platform
