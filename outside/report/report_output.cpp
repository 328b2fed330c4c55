#include "outside/report/report_output.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QThread>
#include <QToolBar>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "outside/report/page_painter.h"
#include "outside/report/text_document.h"
#include "outside/report/workbook_writer.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::report {

namespace {

struct FileKind {
    const char* extension;
    const char* filter;  // UTF-8, "Описание|*.ext"
    bool (*write)(const ReportContent&, const std::string&, std::string*);
};

const FileKind kPdf{".pdf", "Файл отчета|*.pdf", &writePdf};
const FileKind kOdt{".odt", "Документ OpenDocument|*.odt", &writeOpenDocument};
const FileKind kXlsx{".xlsx", "Книга Excel|*.xlsx", &writeWorkbook};

std::string cp1251(const char* utf8) { return platform::utf8ToCp1251Lossy(utf8); }

std::string withExtension(std::string path, const char* extension) {
    if (std::filesystem::path(path).extension().empty()) path += extension;
    return path;
}

// The file name the user chooses (UTF-8 path), or empty when cancelled.
std::string askFileName(const FileKind& kind) {
    const std::string path = platform::askSaveFilePath(cp1251("Сохранить отчет"), cp1251(kind.filter),
                                                       cp1251("Отчет") + kind.extension);
    if (path.empty()) return {};
    return withExtension(path, kind.extension);
}

bool hasUserInterface() {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application != nullptr && QThread::currentThread() == application->thread();
}

// Why the report did not reach `path`, told at once, while the user still
// knows which file they chose.
void tellNotSaved(const std::string& error) {
    platform::showMessage(cp1251("Ошибка!"), platform::utf8ToCp1251Lossy("Отчет не сохранен.\n" + error),
                          VarkellIconError);
}

uint8_t saveAndOpen(const ReportContent& content, const FileKind& kind) {
    const std::string path = askFileName(kind);
    if (path.empty()) return kResultOk;
    std::string error;
    if (!kind.write(content, path, &error)) {
        // The plug-in still hears of the failure (its journal keeps it);
        // only this message can name the file and the reason.
        tellNotSaved(error);
        return report_api::kWriteFailed;
    }
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    platform::tellFileSaved("", path, !opened);
    return kResultOk;
}

uint8_t printPreview(const ReportContent& content) {
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer);
    QPrintPreviewDialog preview(&printer, QApplication::activeWindow());
    preview.setWindowTitle(QString::fromUtf8(content.heading.c_str()));
    // Failed while the last save from the preview failed.
    uint8_t result = kResultOk;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                     [&content](QPrinter* target) { paintReport(content, *target); });
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        QAction* save = toolbar->addAction(QStringLiteral("Сохранить в PDF"));
        save->setObjectName(QStringLiteral("SavePdfAction"));
        QObject::connect(save, &QAction::triggered, &preview, [&content, &printer, &result] {
            const std::string path = askFileName(kPdf);
            if (path.empty()) return;
            // The pages the preview shows, also after the user changed the page setup.
            std::string error;
            if (!writePdf(content, path, printer.pageLayout(), &error)) {
                tellNotSaved(error);  // the preview stays open: another folder may do
                result = report_api::kWriteFailed;
                return;
            }
            result = kResultOk;
            platform::tellFileSaved("", path);
        });
    }
    preview.exec();
    return result;
}

const FileKind& fileKind(ReportTarget target) {
    switch (target) {
    case ReportTarget::Word: return kOdt;
    case ReportTarget::Excel: return kXlsx;
    case ReportTarget::Print: break;
    }
    return kPdf;
}

}  // namespace

void preparePrinter(QPrinter& printer) {
    printer.setResolution(kReportResolution);
    printer.setPageLayout(reportPageLayout());
}

uint8_t deliverReport(const ReportContent& content, ReportTarget target) {
    if (QCoreApplication::instance() == nullptr || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return report_api::kWriteFailed;  // no fonts, no pages: Qt's text layout needs a GUI application
    }
    const FileKind& kind = fileKind(target);
    if (const char* folder = std::getenv(kTestFolderVariable); folder != nullptr && *folder != '\0') {
        const std::string path = (std::filesystem::path(folder) / (std::string("report") + kind.extension)).string();
        std::string error;
        if (kind.write(content, path, &error)) return kResultOk;
        std::fprintf(stderr, "Report: %s\n", error.c_str());
        return report_api::kWriteFailed;
    }
    if (!hasUserInterface()) return report_api::kWriteFailed;
    if (target == ReportTarget::Print) return printPreview(content);
    return saveAndOpen(content, kind);
}

}  // namespace varkell::report
