#include "visual-nr/pages/description_page.h"

#include <QFile>
#include <QImage>
#include <QUrl>
#include <QVBoxLayout>

#include <new>

#include "platform/dynamic_library.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

MhtmlBrowser::MhtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    // Links leave the page only through the desktop, never by loading files here.
    setOpenLinks(false);
}

bool MhtmlBrowser::openArchive(const QString& path) {
    archive_.reset();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setPlainText(QStringLiteral("Файл описания не найден: ") + path);
        return false;
    }
    if (file.size() > visual::kMaxMhtmlFileSize) {
        setPlainText(QStringLiteral("Файл описания слишком велик: ") + path);
        return false;
    }
    try {
        archive_ = visual::parseMhtml(file.readAll());
    } catch (const std::bad_alloc&) {
        archive_.reset();  // no memory for it: the page says it cannot be read
    }
    const visual::MhtmlPart* html = archive_ ? archive_->htmlPart() : nullptr;
    if (html == nullptr) {
        archive_.reset();
        setPlainText(QStringLiteral("Файл описания не читается: ") + path);
        return false;
    }
    setHtml(visual::partText(*html));
    return true;
}

void MhtmlBrowser::showBlank() {
    archive_.reset();
    clear();
}

QVariant MhtmlBrowser::loadResource(int type, const QUrl& name) {
    if (archive_) {
        if (const visual::MhtmlPart* part = archive_->findPart(name.toString())) {
            if (type == QTextDocument::ImageResource) return QImage::fromData(part->body);
            return part->body;
        }
    }
    // Nothing outside the archive is fetched.
    return {};
}

DescriptionPage::DescriptionPage(QWidget* parent)
    : NrPage(kDescriptionPage, "DescriptionPage", parent), webBrowser1_(new MhtmlBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser1_);
}

void DescriptionPage::prepare(const PageContext& context) {
    if (!webBrowser1_) return;
    const HelpPage help = helpPage(context.meter);
    if (help.blank) {
        webBrowser1_->showBlank();
        return;
    }
    const std::string path = platform::joinPath(context.programFolder, "help", help.fileName);
    webBrowser1_->openArchive(QString::fromStdString(path));
}

void DescriptionPage::destroyBrowser() { delete webBrowser1_.data(); }

}  // namespace varkell::nr_visual
