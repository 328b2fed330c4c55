#include "visual-common/help/help_window.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <functional>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::visual {

namespace {

// Help pages and their style sheets are small; anything larger is no page of ours.
constexpr qint64 kMaxHelpFileSize = qint64(4) << 20;

// The regular file of the folder that `name` (relative to the folder, or
// absolute) refers to, or empty: nothing outside the folder is ever read.
QString fileInFolder(const QString& folder, const QString& name) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || name.isEmpty()) return {};
    const QFileInfo file(QDir(root).filePath(name));
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !path.startsWith(root + QLatin1Char('/'))) return {};
    const QFileInfo target(path);
    if (!target.isFile() || target.size() > kMaxHelpFileSize) return {};
    return path;
}

// Hands the page to the desktop; `cannot` runs when no application took it.
// The opener's exit status is the only word on that: an opener without a
// browser behind it starts fine and then fails, which QDesktopServices never
// hears of.
void openOnDesktop(const QString& path, QObject* context, const std::function<void()>& cannot) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) cannot();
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
    process->start(opener, {path});
}

void sayPageMissing() {
    platform::showMessage(platform::cp1251Literal("Внимание!"), platform::cp1251Literal(kHelpPageMissingText));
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

    QVariant loadResource(int, const QUrl& name) override {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (!url.isLocalFile()) return {};
        const QString path = fileInFolder(folder_, url.toLocalFile());
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
        return file.read(kMaxHelpFileSize);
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
    resize(800, 600);
}

bool HelpWindow::showPage(const QString& fileName, const QString& fragment) {
    const QString path = fileInFolder(folder_, fileName);
    if (path.isEmpty()) return false;
    QUrl url = QUrl::fromLocalFile(path);
    if (!fragment.isEmpty()) url.setFragment(fragment);
    browser_->setSource(url);
    if (!browser_->documentTitle().isEmpty()) setWindowTitle(browser_->documentTitle());
    show();
    raise();
    activateWindow();
    return true;
}

bool openHelpPage(QWidget* owner, const QString& helpFolder, const QString& fileName, const QString& fragment) {
    const QString path = fileInFolder(helpFolder, fileName);
    if (owner == nullptr || path.isEmpty()) return false;
    QPointer<QWidget> guard(owner);
    openOnDesktop(path, owner, [guard, helpFolder, fileName, fragment] {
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
        browser->scrollToAnchor(link.fragment());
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
