/*
 * Shows an MHTML help page: openArchive reads the file and keeps the parsed archive, setHtml
 * renders its first HTML part, and loadResource answers the page's pictures and other references
 * from that archive until the next open or showBlank.
 */
#include "visual-common/mhtml_browser.h"

#include <QFile>
#include <QImage>
#include <QUrl>

namespace varkell::visual {

MhtmlBrowser::MhtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    // Links leave the page only through the desktop, never by loading files here.
    setOpenLinks(false);
}

bool MhtmlBrowser::openArchive(const QString& path) {
    // The archive is dropped first, so on any failure the browser holds no archive.
    archive_.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setPlainText(QStringLiteral("Файл описания не найден: ") + path);
        return false;
    }
    archive_ = parseMhtml(file.readAll());
    const MhtmlPart* html = archive_ ? archive_->htmlPart() : nullptr;
    if (html == nullptr) {
        archive_.reset();
        setPlainText(QStringLiteral("Файл описания не читается: ") + path);
        return false;
    }
    setHtml(partText(*html));
    return true;
}

void MhtmlBrowser::showBlank() {
    archive_.reset();
    clear();
}

QVariant MhtmlBrowser::loadResource(int type, const QUrl& name) {
    if (archive_) {
        if (const MhtmlPart* part = archive_->findPart(name.toString())) {
            // Pictures are decoded from the part's bytes; any other resource gets the raw body.
            if (type == QTextDocument::ImageResource) return QImage::fromData(part->body);
            return part->body;
        }
    }
    // Nothing outside the archive is fetched.
    return {};
}

}  // namespace varkell::visual
