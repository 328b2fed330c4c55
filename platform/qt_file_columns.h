#pragma once
// Qt's own file dialog writes its type and date columns from the system's
// locale and from texts its Russian translations lack ("Folder"); these give
// it the program's language there too.

class QFileDialog;

namespace varkell::platform {

// Shows types, sizes and dates in the program's locale (QLocale()). Call
// before the dialog is shown; the dialog owns what this adds.
void showColumnsInProgramLocale(QFileDialog& dialog);

}  // namespace varkell::platform
