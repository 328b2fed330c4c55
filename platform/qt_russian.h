#pragma once
// The whole interface in Russian: Qt's own texts (message-box buttons, the
// context menus of edits, calendar pop-ups) from Qt's Russian translations,
// and the Russian locale for every date and number a widget shows.

#include <QString>

namespace varkell::platform {

// Makes Russian the default locale and loads Qt's Russian translations into
// the running application (once; later calls do nothing). False when the
// translations are not installed: the locale is Russian all the same, only
// Qt's own texts stay English.
bool installRussianInterface();

// Where Qt's translations are looked for (the Qt installation's folder).
QString qtTranslationsFolder();

}  // namespace varkell::platform
