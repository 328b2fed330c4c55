#pragma once
// The user-dialog seam answered with Qt widgets. The program exports
// `varkell_user_dialog_hook` and forwards it here.

#include <QString>

#include <cstdint>

#include "platform/user_dialogs.h"

namespace varkell::platform {

// Shows the message box or file dialog the request asks for, modal to the
// active window, and returns a VarkellDialogAnswer. May be called from any
// thread: the dialog then runs in the thread of the application object, whose
// event loop must be running (the caller's thread waits for the answer).
// Without an application object the request gets its default answer (file
// dialogs: Cancel).
int32_t showQtUserDialog(const VarkellDialogRequest* request);

// A library opened or saved the file chosen in the last dialog of its kind
// (`utf8Path`, the name the file system knows): that dialog's folder is
// remembered for the kind. A chosen file never used (the save failed, the
// open was refused) leaves the remembered folder as it was. The program's
// `varkell_chosen_file_used_hook` forwards here.
void rememberFolderOfUsedFile(const char* utf8Path);

// A Windows dialog filter ("Описание|*.ext;*.e2|Other|*.x", Windows-1251) as
// a Qt name filter list ("Описание (*.ext *.e2);;Other (*.x)").
QString qtFileFilter(const char* cp1251Filter);

}  // namespace varkell::platform
