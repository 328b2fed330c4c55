// How long the program's own help window takes to show the heaviest help
// pages it still shows: for each shape, as many of its pieces as the limits
// of visual::isTooComplexForHelp let through, from the page's check to its
// first painting, in elapsed and in processor time (on a machine busy with
// other work the elapsed time also counts their turns). The limits are
// chosen so that every line here stays well within a second.
// Run: QT_QPA_PLATFORM=offscreen build/bench/help_page_bench [part of a shape's name ...]

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "visual-common/help/help_window.h"
#include "visual-common/help/html_nesting.h"

namespace {

std::string repeated(const std::string& piece, long times) {
    std::string all;
    all.reserve(piece.size() * static_cast<std::size_t>(times));
    for (long i = 0; i < times; ++i) all += piece;
    return all;
}

std::string nestedTables(int depth) {
    return repeated("<table><tr><td>", depth) + "x" + repeated("</td></tr></table>", depth);
}

struct Shape {
    const char* what;
    std::string before;
    std::string piece;
    std::string after;

    std::string page(long times) const { return before + repeated(piece, times) + after; }
};

// The most pieces a page of this shape may hold and still be shown (at
// most what fits in a 4 MiB help page).
long mostPieces(const Shape& shape) {
    const long cap = static_cast<long>((std::size_t(4) << 20) / shape.piece.size());
    if (!varkell::visual::isTooComplexForHelp(shape.page(cap))) return cap;
    long shown = 0;
    long refused = cap;
    while (refused - shown > 1) {
        const long middle = (shown + refused) / 2;
        (varkell::visual::isTooComplexForHelp(shape.page(middle)) ? refused : shown) = middle;
    }
    return shown;
}

// Processor time of this thread: on a busy machine the elapsed time also
// counts the other programs' turns.
qint64 threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

struct Layout {
    qint64 elapsedMs;
    qint64 cpuMs;
    bool shown;
};

// The page shown by the program's own help window from a help folder that
// also holds a picture, from its check to its first painting.
Layout layOut(const std::string& html, const QString& helpFolder) {
    std::ofstream(QDir(helpFolder).filePath(QStringLiteral("page.html")).toStdString(), std::ios::binary) << html;
    QWidget owner;
    varkell::visual::HelpWindow window(helpFolder, &owner);
    QElapsedTimer timer;
    timer.start();
    const qint64 cpuStart = threadCpuMilliseconds();
    window.showPage(QStringLiteral("page.html"));
    window.browser()->document()->documentLayout()->documentSize();
    QCoreApplication::processEvents();
    return {timer.elapsed(), threadCpuMilliseconds() - cpuStart, window.isVisible()};
}

// A help folder in a private folder of its own, as the program's is.
QString makeHelpFolder(const QTemporaryDir& place) {
    QDir(place.path()).mkdir(QStringLiteral("help"));
    const QString folder = QDir(place.path()).filePath(QStringLiteral("help"));
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(QDir(folder).filePath(QStringLiteral("a.png")));
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QTemporaryDir place;
    const QString helpFolder = makeHelpFolder(place);
    const Shape shapes[] = {
        {"10 nested tables", "", nestedTables(10), ""},
        {"9 nested tables", "", nestedTables(9), ""},
        {"tables side by side", "", nestedTables(1), ""},
        {"rows of one table", "<table>", "<tr><td>x</td></tr>", "</table>"},
        {"cells of one row", "<table><tr>", "<td>x</td>", "</tr></table>"},
        {"rows of a table in 9 others", repeated("<table><tr><td>", 9) + "<table>", "<tr><td>x", "</table>"},
        {"items of one list", "<ul>", "<li>x", "</ul>"},
        {"items of one numbered list", "<ol>", "<li>x", "</ol>"},
        {"lists of four items", "", "<ul><li>x<li>y<li>z<li>w</ul>", ""},
        {"bold words in one paragraph", "<p>", "<b>x</b> ", "</p>"},
        {"paragraphs", "", "<p>x", ""},
        {"blocks", "", "<div>x</div>", ""},
        {"200 nested blocks", "", repeated("<div>", 200) + "x" + repeated("</div>", 200), ""},
        {"words without markup", "", "word ", ""},
        {"words of 1000 letters", "", std::string(1000, 'x') + " ", ""},
        {"one long word", "", "x", ""},
        {"words without a break", "<nobr>", "word ", "</nobr>"},
        {"words joined by no-break spaces", "", "x&nbsp;", ""},
        {"words in 10 nested tables", repeated("<table><tr><td>", 10), "word ", ""},
        {"bold words in 5 nested tables", repeated("<table><tr><td>", 5), "<b>x</b> ", ""},
        {"items of a list in a table", "<table><tr><td><ul>", "<li>x", ""},
        {"Cyrillic words", "", "слово ", ""},
        {"lines", "", "x<br>", ""},
        {"list items inside a script", "<script>", "<li>x", "</script>"},
        {"words in a script", "<script>", "word ", "</script>"},
        {"words in a table cell", "<table><tr><td>", "word ", "</td></tr></table>"},
        {"words in a cell that does not wrap", "<table><tr><td nowrap>", "word ", "</td></tr></table>"},
        {"preformatted words", "<pre>", "word ", "</pre>"},
        {"preformatted lines", "<pre>", "x\n", "</pre>"},
        {"lines of a preformatted style", "<p style=\"white-space:pre\">", "x\n", "</p>"},
        {"line breaks by reference", "<pre>", "x &#10;", "</pre>"},
        {"paragraph separators", "", "x \u2029", ""},
        {"spans with a style", "<p>", "<span style=\"color:red\">x</span> ", "</p>"},
        {"links", "<p>", "<a href=\"#a\">x</a> ", "</p>"},
        {"pictures in one paragraph", "<p>", "<img src=a.png>", "</p>"},
        {"pictures side by side", "<p>", "<img src=a.png> ", "</p>"},
        {"floating pictures", "<p>", "<img src=a.png align=left>x ", "</p>"},
        {"missing pictures", "<p>", "<img src=b.png>", "</p>"},
        {"list items with pictures", "<ol>", "<li><img src=a.png>x", "</ol>"},
        {"rows of a cell spanning 1000 columns", "<table>", "<tr><td>x<td colspan=1000>y", "</table>"},
        {"cells spanning 1000 columns", "<table>", "<tr><td colspan=1000>x", "</table>"},
    };
    std::printf("%-31s %8s %9s %9s %9s\n", "shape", "pieces", "bytes", "ms", "cpu ms");
    // Shapes named on the command line (a part of their name) only; all without.
    const QStringList only = QCoreApplication::arguments().mid(1);
    for (const Shape& shape : shapes) {
        const QString what = QString::fromUtf8(shape.what);
        if (!only.isEmpty() && std::none_of(only.begin(), only.end(), [&](const QString& part) { return what.contains(part); }))
            continue;
        const long pieces = mostPieces(shape);
        const std::string page = shape.page(pieces);
        const Layout layout = layOut(page, helpFolder);
        if (!layout.shown) {
            std::fprintf(stderr, "help_page_bench: the help window did not show \"%s\"\n", shape.what);
            return 1;
        }
        std::printf("%-31s %8ld %9zu %9lld %9lld\n", shape.what, pieces, page.size(),
                    static_cast<long long>(layout.elapsedMs), static_cast<long long>(layout.cpuMs));
        std::fflush(stdout);
    }
    // The page that held the program for minutes: refused at once.
    const std::string heavy = repeated(nestedTables(9), 13700);
    QElapsedTimer timer;
    timer.start();
    const bool refused = varkell::visual::isTooComplexForHelp(heavy);
    std::printf("%zu bytes of 9 nested tables: %s in %lld ms\n", heavy.size(), refused ? "refused" : "shown",
                static_cast<long long>(timer.elapsed()));
    return 0;
}
