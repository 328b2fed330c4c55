#pragma once
// What the help tests share: a help folder with a few linked pages and a
// description page, and a stand-in xdg-open first on PATH that logs what it
// was given and exits with a chosen code (0: a browser took the page; 3 or
// 4: the desktop has no application for it).

#include <QString>
#include <QTextBrowser>

#include <functional>
#include <string>

namespace varkell::visual::testing {

class HelpFolder {
public:
    // Writes the pages into `folder` (created), or into a temporary one.
    explicit HelpFolder(const std::string& folder = {});
    ~HelpFolder();
    HelpFolder(const HelpFolder&) = delete;
    HelpFolder& operator=(const HelpFolder&) = delete;

    QString path() const { return QString::fromStdString(help_); }
    void setOpenerExit(int code) const;
    int openerCalls() const;
    std::string lastOpened() const;
    void clearOpened() const;

private:
    std::string root_;  // removed with the folder: the opener, its log, the temporary pages
    std::string help_;
    std::string savedPath_;
};

// Lets events run until `done` or the time is up.
void waitUntil(const std::function<bool()>& done, int milliseconds = 5000);
// Clicks the link whose text starts with `text`, as the user does.
void clickLink(QTextBrowser* browser, const QString& text);

}  // namespace varkell::visual::testing
