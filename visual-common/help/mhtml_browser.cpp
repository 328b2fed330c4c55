#include "visual-common/help/mhtml_browser.h"

#include <cerrno>
#include <new>
#include <string_view>

#include <QFileInfo>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include "platform/atomic_file.h"
#include "platform/file_problem.h"
#include "visual-common/help/blank_resource.h"
#include "visual-common/help/help_place.h"
#include "visual-common/help/html_nesting.h"
#include "visual-common/help/help_window.h"

namespace varkell::visual {

MhtmlBrowser::MhtmlBrowser(QWidget* parent) : QTextBrowser(parent) {
    setObjectName(QStringLiteral("WebBrowser1"));
    // Links never load files into this page: another help page opens as the
    // help items open it, the web and mail through the desktop.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { followHelpLink(this, helpFolder_, link); });
}

bool MhtmlBrowser::openArchive(const QString& path) {
    archive_.reset();
    helpFolder_ = QFileInfo(path).absolutePath();
    // A page someone else may have changed would be shown as the meter's own.
    const platform::LibraryPlaceCheck place = checkHelpPlace(helpFolder_, path);
    if (place.place != platform::LibraryPlace::Safe) {
        setPlainText(QStringLiteral("Описание этого счетчика не показано: его могли подменить другие пользователи.\n") +
                     QString::fromStdString(platform::describeRefusal(place)));
        return false;
    }
    // Opened without waiting for a pipe, only a regular file, and its size
    // checked before anything is read.
    bool missing = false;
    std::string error;
    const std::optional<std::string> bytes =
        platform::readWholeFile(path.toStdString(), kMaxMhtmlFileSize, &missing, &error);
    if (!bytes) {
        // The user needs to know why the page is not shown, not where we looked.
        const int cause = errno;
        if (missing) {
            setPlainText(QStringLiteral("Описание этого счетчика не установлено."));
        } else if (cause == EFBIG) {
            setPlainText(QStringLiteral("Описание этого счетчика слишком велико и не может быть показано."));
        } else {
            setPlainText(QStringLiteral("Описание этого счетчика не может быть показано: ") +
                         QString::fromStdString(platform::fileProblemReason(cause)) + QLatin1Char('.'));
        }
        return false;
    }
    try {
        archive_ = parseMhtml(QByteArray::fromStdString(*bytes));
    } catch (const std::bad_alloc&) {
        archive_.reset();  // no memory for it: the page says it cannot be read
    }
    const MhtmlPart* html = archive_ ? archive_->htmlPart() : nullptr;
    if (html == nullptr) {
        archive_.reset();
        setPlainText(QStringLiteral("Описание этого счетчика повреждено и не может быть показано."));
        return false;
    }
    // Nested deeper or larger than any description page, it would hold the program for minutes.
    if (isTooComplexForHelp(std::string_view(html->body.constData(), static_cast<std::size_t>(html->body.size())))) {
        archive_.reset();
        setPlainText(QStringLiteral("Описание этого счетчика устроено слишком сложно и не может быть показано."));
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
    const MhtmlPart* part = archive_ ? archive_->findPart(name.toString()) : nullptr;
    // Nothing outside the archive is fetched. The answer is an empty
    // resource, never "none": for none the document would read a local path
    // itself (a page naming file:///... or /dev/zero would show that file or
    // read for ever).
    if (part == nullptr) return blankResource(type);
    if (type == QTextDocument::ImageResource) {
        const QImage image = QImage::fromData(part->body);
        return image.isNull() ? blankResource(type) : image;
    }
    return part->body;
}

}  // namespace varkell::visual
