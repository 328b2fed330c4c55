#include "visual-common/report/report_preview.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"

namespace varkell::visual {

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
    auto* document = new QPdfDocument(dialog);
    document->setObjectName(QStringLiteral("ReportDocument"));
    if (document->load(path) != QPdfDocument::Error::None || document->pageCount() == 0) {
        delete dialog;
        return nullptr;
    }
    auto* view = new QPdfView(dialog);
    view->setObjectName(QStringLiteral("ReportView"));
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    view->setDocument(document);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    dialog->setWindowTitle(path.section(QLatin1Char('/'), -1));
    dialog->resize(800, 1000);
    dialog->show();
    return dialog;
}

}  // namespace varkell::visual
