// How long Qt lays out the heaviest help pages the program still shows: for
// each shape, as many of its pieces as the limits of visual::isTooComplexForHelp
// let through, laid out in a shown text browser. The limits are chosen so
// that every line here stays within about a second.
// Run: QT_QPA_PLATFORM=offscreen build/bench/help_page_bench

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

#include <cstdio>
#include <string>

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

qint64 layoutMilliseconds(const std::string& html) {
    QTextBrowser browser;
    browser.resize(800, 600);
    browser.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    browser.setHtml(QString::fromStdString(html));
    browser.document()->documentLayout()->documentSize();
    QCoreApplication::processEvents();
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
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
    };
    std::printf("%-30s %8s %9s %9s\n", "shape", "pieces", "bytes", "ms");
    for (const Shape& shape : shapes) {
        const long pieces = mostPieces(shape);
        const std::string page = shape.page(pieces);
        std::printf("%-30s %8ld %9zu %9lld\n", shape.what, pieces, page.size(),
                    static_cast<long long>(layoutMilliseconds(page)));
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
