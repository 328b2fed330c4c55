// The staged help folder: every page the program, the NR plug-in and the
// other families ask for is there, every link between the pages leads to a
// staged file, and every description page reads as a single-file web page.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <string>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-common/help/help_place.h"
#include "visual-common/help/html_nesting.h"
#include "visual-common/help/mhtml.h"
#include "visual-nr/meter_texts.h"

namespace varkell {
namespace {

QDir helpFolder() { return QDir(QString::fromUtf8(VARKELL_STAGE) + QStringLiteral("/help")); }

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pages of one file: the file itself, or the HTML part of an archive.
QString pageText(const QFileInfo& file) {
    const QByteArray bytes = readAll(file.filePath());
    if (file.suffix() != QStringLiteral("mht")) return QString::fromUtf8(bytes);
    const auto archive = visual::parseMhtml(bytes);
    const visual::MhtmlPart* html = archive ? archive->htmlPart() : nullptr;
    return html ? visual::partText(*html) : QString();
}

MeterDescriptionNr nrMeter(uint8_t core, uint8_t model) {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = core;
    meter.Identity.Model = model;
    return meter;
}

TEST(HelpPages, EveryPageThatIsAskedForIsStaged) {
    std::vector<std::string> names = {"help.html", "faq.html"};
    // The NR plug-in: its help topics and the description pages it shows.
    for (const auto& [core, model] : std::vector<std::pair<uint8_t, uint8_t>>{{1, 1}, {2, 1}, {2, 2}}) {
        const MeterDescriptionNr meter = nrMeter(core, model);
        names.push_back(nr_visual::helpTopic(meter) + ".html");
        names.push_back(nr_visual::helpPage(meter).fileName);
    }
    // The JX and NR530 families: their topics and their models' pages.
    for (const char* name : {"HELP НР4417K1 В6,НР4417K В6,НР4410 В6.html",
                             "HELP НР4417K1,НР4417K,НР4410.html", "HELP NR530.html",
                             "NR4417K1.mht", "NR4410.mht", "NR4417K.mht", "NR530.mht"})
        names.push_back(name);
    for (const std::string& name : names)
        EXPECT_TRUE(QFileInfo(helpFolder().filePath(QString::fromStdString(name))).isFile()) << name;
}

TEST(HelpPages, EveryLinkLeadsToAStagedFile) {
    static const QRegularExpression link(QString::fromLatin1(R"re((?:href|src)\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList files =
        helpFolder().entryInfoList({QStringLiteral("*.html"), QStringLiteral("*.mht")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    int links = 0;
    for (const QFileInfo& file : files) {
        const QString text = pageText(file);
        ASSERT_FALSE(text.isEmpty()) << file.fileName().toStdString() << " has no page";
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QUrl target(match.next().captured(1));
            if (!target.scheme().isEmpty() || target.path().isEmpty()) continue;  // web, mail, anchors
            ++links;
            EXPECT_TRUE(QFileInfo(file.dir().filePath(target.path())).isFile())
                << file.fileName().toStdString() << " -> " << target.path().toStdString();
        }
    }
    EXPECT_GT(links, 0);
}

// The program shows every staged page in its own window: none is too
// complex to lay out, and the staged folder is one only root and the user
// may change.
TEST(HelpPages, EveryPageIsShownByTheProgram) {
    const QFileInfoList files =
        helpFolder().entryInfoList({QStringLiteral("*.html"), QStringLiteral("*.mht")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& file : files) {
        const QByteArray page = pageText(file).toUtf8();
        EXPECT_FALSE(visual::isTooComplexForHelp(std::string_view(page.constData(), std::size_t(page.size()))))
            << file.fileName().toStdString();
        EXPECT_EQ(visual::checkHelpPlace(helpFolder().path(), file.filePath()).place, platform::LibraryPlace::Safe)
            << file.fileName().toStdString();
    }
}

// The guides name the buttons by the captions the pages show, and the
// converter's guide walks through its authorization.
TEST(HelpPages, TheGuidesUseTheButtonsOwnCaptions) {
    const QFileInfoList files =
        helpFolder().entryInfoList({QStringLiteral("*.html"), QStringLiteral("*.mht")}, QDir::Files);
    for (const QFileInfo& file : files)
        EXPECT_FALSE(pageText(file).contains(QStringLiteral("«Прочитать»"))) << file.fileName().toStdString();
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"HELP NR210 S6,R5.html", "«Считать»"},
        {"HELP NR210 S6,R5.html", "«Записать»"},
        {"HELP НР4417K1 В6,НР4417K В6,НР4410 В6.html", "«Считать»"},
        {"HELP NR530.html", "«Произвести авторизацию»"},
        {"HELP NR530.html", "«Получить настройки устройства»"},
        {"HELP NR530.html", "«Применить изменения»"},
        {"help.html", "«Тарифная программа»"},
    };
    for (const auto& [name, caption] : expected) {
        EXPECT_TRUE(pageText(QFileInfo(helpFolder().filePath(QString::fromUtf8(name)))).contains(QString::fromUtf8(caption)))
            << name << " " << caption;
    }
}

}  // namespace
}  // namespace varkell
