#include "visual-common/help/help_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "platform/qt_window_fit.h"
#include "visual-common/help/blank_resource.h"
#include "visual-common/help/help_place.h"
#include "visual-common/help/html_nesting.h"

namespace varkell::visual {

namespace {

// Help pages and their style sheets are small; anything larger is no page of ours.
constexpr std::size_t kMaxHelpFileSize = std::size_t(4) << 20;

// A file of the help folder that `name` (relative to the folder, or
// absolute) refers to: its real path, or why it may not be shown. Nothing
// outside the folder is ever read.
struct HelpFile {
    QString path;                       // empty when there is no such page to show
    platform::LibraryPlaceCheck place;  // Unsafe: someone else may have changed it
};

bool liesIn(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

HelpFile helpFile(const QString& folder, const QString& name) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || name.isEmpty()) return {};
    const QString named = QDir::cleanPath(QDir(root).filePath(name));
    if (!liesIn(named, root) && !liesIn(named, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))) return {};
    if (!QFileInfo::exists(named)) return {};
    const platform::LibraryPlaceCheck place = checkHelpPlace(folder, named);
    if (place.place != platform::LibraryPlace::Safe) return {QString(), place};
    const QFileInfo target(QFileInfo(named).canonicalFilePath());
    if (!target.isFile() || target.size() > qint64(kMaxHelpFileSize)) return {};
    return {target.filePath(), {}};
}

QString fileInFolder(const QString& folder, const QString& name) { return helpFile(folder, name).path; }

// Hands a page or an address to the desktop; `cannot` runs when no
// application took it.
// The opener's exit status is the only word on that: an opener without a
// browser behind it starts fine and then fails, which QDesktopServices never
// hears of.
void openOnDesktop(const QString& target, QObject* context, const std::function<void()>& cannot) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        const QUrl url = target.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(target) : QUrl(target);
        if (!QDesktopServices::openUrl(url)) cannot();
        return;
    }
    // No parent: a browser the opener runs in the foreground outlives the
    // page (and the plug-in) that asked for it.
    auto* process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, context, [process, cannot](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        process->deleteLater();
        cannot();
    });
    QObject::connect(process, &QProcess::finished, context, [cannot](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) cannot();
    });
    process->start(opener, {target});
}

}  // namespace

void openUrlOnDesktop(const QUrl& url, QObject* context, const std::function<void()>& cannot) {
    openOnDesktop(url.toString(QUrl::FullyEncoded), context, cannot);
}

namespace {

void sayPageMissing() {
    platform::showMessage(platform::cp1251Literal("Внимание!"), platform::cp1251Literal(kHelpPageMissingText));
}

void sayUnsafe(const platform::LibraryPlaceCheck& place) {
    platform::showMessage(platform::cp1251Literal("Внимание!"),
                          platform::utf8ToCp1251Lossy(unsafeHelpPageText(place)), VarkellIconWarning);
}

// False, having told the user, for a page someone else may have changed, and
// for one too complex to be laid out in reasonable time: Qt would hold the
// window for minutes.
bool canBeShown(const HelpFile& file) {
    if (file.place.place != platform::LibraryPlace::Safe) {
        sayUnsafe(file.place);
        return false;
    }
    std::string error;
    bool missing = false;
    const std::optional<std::string> bytes = platform::readWholeFile(
        QFile::encodeName(file.path).toStdString(), kMaxHelpFileSize, &missing, &error, false);
    if (!bytes || !isTooComplexForHelp(*bytes)) return true;  // a page that cannot be read shows blank
    platform::showMessage(platform::cp1251Literal("Внимание!"), platform::cp1251Literal(kHelpPageTooDeepText));
    return false;
}

// The top of the place named `name` in `document`, laid out; negative when
// the document has no such place.
qreal placeTop(QTextDocument* document, const QString& name) {
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || !format.anchorNames().contains(name)) continue;
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            const QTextLine line = block.layout()->lineForTextPosition(fragment.position() - block.position());
            return box.top() + (line.isValid() ? line.y() : 0);
        }
    }
    return -1;
}

HelpWindow* helpWindowOf(QWidget* owner, const QString& helpFolder) {
    for (QWidget* child : owner->findChildren<QWidget*>(QStringLiteral("HelpWindow"), Qt::FindDirectChildrenOnly)) {
        auto* window = dynamic_cast<HelpWindow*>(child);
        if (window != nullptr && window->helpFolder() == helpFolder) return window;
    }
    return new HelpWindow(helpFolder, owner);
}

// Reads only the pages and style sheets of the help folder.
class Browser final : public QTextBrowser {
public:
    Browser(const QString& folder, QWidget* parent) : QTextBrowser(parent), folder_(folder) {
        setObjectName(QStringLiteral("HelpBrowser"));
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this,
                [this](const QUrl& link) { followHelpLink(this, folder_, link); });
    }

    // Only regular files of the help folder, read without waiting for a
    // pipe or a device and no larger than a help page may be; anything else
    // is blank (never "none", which the document would read itself).
    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        const QString path = url.isLocalFile() ? fileInFolder(folder_, url.toLocalFile()) : QString();
        if (path.isEmpty()) return blankResource(type);
        bool missing = false;
        std::string error;
        const std::optional<std::string> bytes = platform::readWholeFile(
            QFile::encodeName(path).toStdString(), kMaxHelpFileSize, &missing, &error, false);
        if (!bytes) return blankResource(type);
        const QByteArray data = QByteArray::fromStdString(*bytes);
        if (type != QTextDocument::ImageResource) return data;
        const QImage image = QImage::fromData(data);
        return image.isNull() ? blankResource(type) : QVariant(image);
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        // Another page (a link, Back, Forward) is looked at before Qt lays
        // it out; one that cannot be shown leaves the page shown as it is.
        const QUrl page = name.adjusted(QUrl::RemoveFragment);
        if (page != source().adjusted(QUrl::RemoveFragment) && page.isLocalFile() &&
            !canBeShown(helpFile(folder_, page.toLocalFile())))
            return;
        QTextBrowser::doSetSource(name, type);
        showPlaceAtTop(this, name.fragment());
    }

private:
    QString folder_;
};

}  // namespace

HelpWindow::HelpWindow(const QString& helpFolder, QWidget* owner)
    : QWidget(owner, Qt::Window), browser_(new Browser(helpFolder, this)), folder_(helpFolder) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(kPreferredSize);
    // The title is the shown page's, whichever way it came (a link, Back, Forward).
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Справка") : title);
    });
}

void HelpWindow::fitScreen() {
    // Never larger than the screen it shows on, frame included, so that the
    // close button and the scroll bar stay within reach on a small screen.
    if (parentWidget() != nullptr && parentWidget()->screen() != nullptr) setScreen(parentWidget()->screen());
    platform::fitWindowToScreen(this);
}

bool HelpWindow::showPage(const QString& fileName, const QString& fragment) {
    const HelpFile file = helpFile(folder_, fileName);
    if (file.path.isEmpty() && file.place.place == platform::LibraryPlace::Safe) return false;
    if (!canBeShown(file)) return true;  // said so already
    const QString& path = file.path;
    // Shown and fitted first: the place of a fragment depends on the width
    // the page is laid out at.
    if (!isVisible()) fitScreen();
    show();
    fitScreen();
    raise();
    activateWindow();
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    browser_->setSource(url);
    return true;
}

void showPlaceAtTop(QTextBrowser* browser, const QString& name) {
    // Room after the page's end only as much as the place needs to reach the
    // top of the window: End and Page Down never show a screen of nothing.
    QTextDocument* document = browser->document();
    QTextFrame* root = document->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal margin = document->documentMargin();
    if (format.bottomMargin() != margin) {
        format.setBottomMargin(margin);
        root->setFrameFormat(format);
    }
    if (name.isEmpty()) return;
    const qreal top = placeTop(document, name);
    const qreal room = top < 0 ? 0 : top + browser->viewport()->height() - document->size().height();
    if (room > 0) {
        format.setBottomMargin(margin + room);
        root->setFrameFormat(format);
    }
    browser->scrollToAnchor(name);
}

bool openHelpPage(QWidget* owner, const QString& helpFolder, const QString& fileName, const QString& fragment) {
    const HelpFile file = helpFile(helpFolder, fileName);
    if (owner == nullptr) return false;
    // A page someone else may have changed goes neither to the desktop nor
    // to our window: the user learns why instead.
    if (file.place.place != platform::LibraryPlace::Safe) {
        sayUnsafe(file.place);
        return true;
    }
    if (file.path.isEmpty()) return false;
    QPointer<QWidget> guard(owner);
    openOnDesktop(file.path, owner, [guard, helpFolder, fileName, fragment] {
        if (guard) helpWindowOf(guard, helpFolder)->showPage(fileName, fragment);
    });
    return true;
}

void followHelpLink(QTextBrowser* browser, const QString& helpFolder, const QUrl& link) {
    if (!link.scheme().isEmpty() && !link.isLocalFile()) {
        QDesktopServices::openUrl(link);  // the web and mail belong to the desktop
        return;
    }
    if (link.path().isEmpty()) {
        showPlaceAtTop(browser, link.fragment());
        return;
    }
    const QString name = link.isLocalFile() ? link.toLocalFile() : link.path();
    // Inside the program's own window the desktop has already failed: the
    // next page opens there as well.
    auto* window = dynamic_cast<HelpWindow*>(browser->window());
    const bool shown = window != nullptr ? window->showPage(name, link.fragment())
                                         : openHelpPage(browser, helpFolder, name, link.fragment());
    if (!shown) sayPageMissing();
}

}  // namespace varkell::visual
