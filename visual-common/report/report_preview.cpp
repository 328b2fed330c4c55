#include "visual-common/report/report_preview.h"

#include <cstddef>
#include <optional>

#include <QApplication>
#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/qt_window_fit.h"
#include "platform/user_dialogs.h"

namespace varkell::visual {

namespace {

// Far above the PDF of the largest report (a profile of 18,001 rows).
constexpr std::size_t kLargestReportFile = std::size_t{256} << 20;

}  // namespace

void previewReportFile() {
    const std::string chosen = platform::askOpenFileName(platform::cp1251Literal("Открыть"),
                                                         platform::cp1251Literal("Файл отчета|*.pdf"));
    if (chosen.empty()) return;
    showReportFile(platform::fromCp1251(chosen));
}

QDialog* showReportFile(const QString& path) {
    auto* dialog = new QDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("ReportPreview"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The file is opened once, here, and only a regular file of a bounded
    // size is read: a pipe or a device chosen in the dialog is refused at
    // once, never waited for, and the PDF reader gets the bytes read, not
    // the name to open again.
    std::string error;
    bool missing = false;
    std::optional<std::string> bytes =
        platform::readWholeFile(path.toStdString(), kLargestReportFile, &missing, &error, /*followLinks=*/false);
    if (!bytes) {
        delete dialog;
        // A missing file is ignored like any that is no PDF; one that is
        // there but cannot be shown is worth a word.
        if (!missing) {
            platform::showMessage(platform::cp1251Literal("Ошибка!"), platform::utf8ToCp1251Lossy(error),
                                  VarkellIconError);
        }
        return nullptr;
    }
    auto* buffer = new QBuffer(dialog);
    buffer->setData(QByteArray::fromStdString(*bytes));
    bytes.reset();
    buffer->open(QIODevice::ReadOnly);
    auto* document = new QPdfDocument(dialog);
    document->setObjectName(QStringLiteral("ReportDocument"));
    document->load(buffer);  // a buffer holds the whole file: the load ends here
    if (document->status() != QPdfDocument::Status::Ready || document->pageCount() == 0) {
        delete dialog;
        return nullptr;
    }
    platform::tellChosenFileUsed(path.toStdString());
    auto* view = new QPdfView(dialog);
    view->setObjectName(QStringLiteral("ReportView"));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(document);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    dialog->setWindowTitle(path.section(QLatin1Char('/'), -1));
    // A page's height where the screen has room, else the screen's free area.
    dialog->resize(platform::fittedWindowSize(dialog, QSize(800, 1000)));
    dialog->show();
    return dialog;
}

}  // namespace varkell::visual
