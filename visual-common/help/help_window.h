#pragma once
// The program's help pages. A page of the help folder goes to the desktop's
// default application; where the desktop cannot show it (no browser, no
// opener), the program shows it in its own help window, where the links
// between help pages work too. Links to the web or to mail always go to the
// desktop.

#include <QSize>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace varkell::visual {

// The program's own help window: one page of the help folder at a time;
// nothing outside that folder is read. Its object name is "HelpWindow".
class HelpWindow final : public QWidget {
public:
    HelpWindow(const QString& helpFolder, QWidget* owner);

    // False, showing nothing new, when the file is no page of the folder.
    // `fragment` names a place on the page.
    bool showPage(const QString& fileName, const QString& fragment = {});
    QTextBrowser* browser() const { return browser_; }
    QString helpFolder() const { return folder_; }

    // The size it opens with where the screen has room for it.
    static constexpr QSize kPreferredSize{800, 600};

private:
    void fitScreen();

    QTextBrowser* browser_;
    QString folder_;
};

// Opens `fileName` of `helpFolder` through the desktop, or, when the desktop
// cannot, in the help window that belongs to `owner` (closed with it).
// False when the page is not there; the caller says so.
bool openHelpPage(QWidget* owner, const QString& helpFolder, const QString& fileName,
                  const QString& fragment = {});

// Hands a web or mail address to the desktop; `cannot` runs (while
// `context` lives) when no application on the computer took it.
void openUrlOnDesktop(const QUrl& url, QObject* context, const std::function<void()>& cannot);

// A link clicked on a help page shown from `helpFolder`: another help page
// opens as openHelpPage does, a place on the page is scrolled to by
// `browser`, the web and mail go to the desktop. A help page that is not
// there is reported in a message box.
void followHelpLink(QTextBrowser* browser, const QString& helpFolder, const QUrl& link);

// Scrolls `browser` so that the place `name` of its page is at the top,
// with only as much room after the page's end as that needs; an empty name
// takes the room away.
void showPlaceAtTop(QTextBrowser* browser, const QString& name);

// The text said when a linked help page is missing.
inline constexpr const char* kHelpPageMissingText = "Эта страница справки не установлена.";
// The text said when a help page is too deeply nested to be laid out.
inline constexpr const char* kHelpPageTooDeepText =
    "Эту страницу справки нельзя показать: она устроена слишком сложно.";

}  // namespace varkell::visual
