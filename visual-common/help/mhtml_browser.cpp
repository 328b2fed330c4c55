#include "visual-common/help/mhtml_browser.h"

#include <new>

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
    archive_.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The user needs to know that the page is missing, not where we looked.
        setPlainText(QStringLiteral("Описание этого счетчика не установлено."));
        return false;
    }
    if (file.size() > kMaxMhtmlFileSize) {
        setPlainText(QStringLiteral("Описание этого счетчика слишком велико и не может быть показано."));
        return false;
    }
    try {
        archive_ = parseMhtml(file.readAll());
    } catch (const std::bad_alloc&) {
        archive_.reset();  // no memory for it: the page says it cannot be read
    }
    const MhtmlPart* html = archive_ ? archive_->htmlPart() : nullptr;
    if (html == nullptr) {
        archive_.reset();
        setPlainText(QStringLiteral("Описание этого счетчика повреждено и не может быть показано."));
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
            if (type == QTextDocument::ImageResource) return QImage::fromData(part->body);
            return part->body;
        }
    }
    // Nothing outside the archive is fetched.
    return {};
}

}  // namespace varkell::visual
