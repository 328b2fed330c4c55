#pragma once
// Qt's own file dialog writes its type and date columns from the system's
// locale and from texts its Russian translations lack ("Folder"); these give
// it the program's language there too.

class QFileDialog;

namespace varkell::platform {

// Shows types, sizes and dates in the program's locale (QLocale()). Call
// before the dialog is shown; the dialog owns what this adds.
void showColumnsInProgramLocale(QFileDialog& dialog);

// Widens the size, type and date columns of the detail view to what the
// folder shown holds ("22,5 КиБ", "Документ PDF", a whole date), as its rows
// and their details arrive; Qt sizes them for short English samples. The
// dialog grows to keep the names' column as wide as it was, within the
// screen. Call after showColumnsInProgramLocale.
void showColumnsWhole(QFileDialog& dialog);

}  // namespace varkell::platform
