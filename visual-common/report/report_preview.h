#pragma once
// The preview of a saved prepared report (a PDF file): the open dialog, then
// a window showing its pages. A file that does not open as a PDF is ignored
// without a message.

#include <QDialog>
#include <QString>

namespace varkell::visual {

// Asks for the file ("Файл отчета|*.pdf") and shows it.
void previewReportFile();

// Shows the file in a new window (deleted when closed); nullptr when it does
// not load.
QDialog* showReportFile(const QString& path);

}  // namespace varkell::visual
