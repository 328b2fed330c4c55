// The tokenizer's dialog driven through its widgets.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "protocol-nr530/dialog/hyper_parse_form.h"
#include "protocol-nr530/html/hyper_parse.h"

namespace {
std::vector<VarkellDialogRequest> requests;
std::string lastFilter;  // the request's own texts live only during the call
std::string chosenFile;
std::string lastText;  // UTF-8
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    requests.push_back(*request);
    lastFilter = request->filter ? request->filter : "";
    lastText = request->text ? varkell::platform::cp1251ToUtf8(request->text) : "";
    if (request->kind == VarkellOpenFileDialog && !chosenFile.empty() &&
        chosenFile.size() < request->fileNameCapacity) {
        std::memcpy(request->fileName, chosenFile.c_str(), chosenFile.size() + 1);
        return VarkellAnswerOk;
    }
    return request->kind == VarkellMessageBox ? request->defaultAnswer : VarkellAnswerCancel;
}

namespace varkell::nr530 {
namespace {

class HyperParseForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "nr530_dialog_test";
        static char* argv[] = {name, nullptr};
        if (QApplication::instance() == nullptr) new QApplication(argc, argv);
    }
    void SetUp() override {
        requests.clear();
        chosenFile.clear();
    }

    template <typename T>
    T* find(const char* name) {
        T* widget = form_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    std::string writeFile(const std::string& bytes) {
        // One file per test program: ctest runs the tests side by side.
        path_ = std::filesystem::temp_directory_path() / ("nr530 form test ф " + std::to_string(::getpid()) + ".html");
        std::ofstream(path_, std::ios::binary) << bytes;
        return path_.string();
    }
    void TearDown() override {
        if (!path_.empty()) std::filesystem::remove(path_);
    }

    TForm1 form_;
    std::filesystem::path path_;
};

TEST_F(HyperParseForm, Controls) {
    EXPECT_EQ(form_.windowTitle(), "Form1");
    EXPECT_EQ(find<QLabel>("Label1")->text(), "File to Parse:");
    EXPECT_EQ(find<QPushButton>("BrowseBtn")->text(), "Browse");
    EXPECT_EQ(find<QPushButton>("Button1")->text(), "Parse HTML!");
    EXPECT_EQ(find<QPlainTextEdit>("Memo")->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_NE(find<QLineEdit>("FileBox"), nullptr);
}

TEST_F(HyperParseForm, ParseListsTheItems) {
    // Windows-1251 bytes in the file: "текст" shown as Unicode.
    const std::string file = writeFile("<a href=\"x y\" name=z>" + platform::utf8ToCp1251Lossy("текст") +
                                       "&amp;</a><!-- note -->");
    find<QLineEdit>("FileBox")->setText(QString::fromStdString(file));
    find<QPlainTextEdit>("Memo")->setPlainText("old");
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(find<QPlainTextEdit>("Memo")->toPlainText(),
              "TAG:  A\n  Params[0]: href=\"x y\"\n  Params[1]: name=z\nTXT:  текст&\nTAG:  /A\n"
              "TAG:  !--\n  Params[0]: note");
    EXPECT_TRUE(requests.empty());
}

TEST_F(HyperParseForm, AFileThatCannotBeReadShowsTheErrorAndNothingElse) {
    find<QLineEdit>("FileBox")->setText("/nonexistent/page.html");
    find<QPlainTextEdit>("Memo")->setPlainText("old");
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(find<QPlainTextEdit>("Memo")->toPlainText(), "");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, VarkellMessageBox);
    EXPECT_EQ(requests[0].icon, VarkellIconError);
}

TEST_F(HyperParseForm, AFileOverTheLimitIsNamedOnceWithTheReasonAndTheLimit) {
    const std::string file = writeFile(std::string(kMaxHtmlFileSize + 1, 'x'));
    find<QLineEdit>("FileBox")->setText(QString::fromStdString(file));
    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(lastText, "Не удается разобрать файл " + file +
                            ": он больше предельного размера 1 МБ (1048576 байт).");
}

// Files up to the size limit that make very long or very many memo lines:
// the memo is filled within seconds, and every character of every
// item is there (a long line goes on in the memo lines that follow it).
TEST_F(HyperParseForm, LargeFilesFillTheMemoInBoundedTimeAndCompletely) {
    struct Case {
        const char* name;
        std::string file;
        QString shown;  // the memo's text without its line breaks
        qsizetype lines;  // at least
    };
    const std::size_t size = kMaxHtmlFileSize;
    const std::string quoted = "<a href=\"" + std::string(size - 9, 'v');
    const std::size_t tags = size / 3;
    const std::size_t params = (size - 2) / 2;
    QString manyTags;
    for (std::size_t i = 0; i < tags; ++i) manyTags += QStringLiteral("TAG:  A");
    QString manyParams = QStringLiteral("TAG:  A");
    for (std::size_t k = 0; k < params; ++k) manyParams += QStringLiteral("  Params[%1]: b").arg(k);
    const Case cases[] = {
        {"a megabyte of &", std::string(size, '&'), QStringLiteral("TXT:  ") + QString(qsizetype(size), QLatin1Char('&')),
         qsizetype(size / 1024)},
        {"one unclosed quoted value", quoted,
         QStringLiteral("TAG:  A  Params[0]: href=\"") + QString(qsizetype(size - 9), QLatin1Char('v')), qsizetype(size / 1024)},
        {"a third of a million tags", [&] {
             std::string text;
             for (std::size_t i = 0; i < tags; ++i) text += "<a>";
             return text;
         }(), manyTags, qsizetype(tags)},
        {"half a million parameters", "<a" + [&] {
             std::string text;
             for (std::size_t k = 0; k < params; ++k) text += " b";
             return text;
         }(), manyParams, qsizetype(params)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.file.size(), kMaxHtmlFileSize);
        find<QLineEdit>("FileBox")->setText(QString::fromStdString(writeFile(c.file)));
        auto* memo = find<QPlainTextEdit>("Memo");
        memo->clear();
        form_.show();
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
        QApplication::processEvents();  // the memo lays out what it shows
        const qint64 elapsed = timer.elapsed();
        // Generous for a loaded machine or a sanitizer build; a megabyte
        // line in one memo line took well over a minute.
        EXPECT_LT(elapsed, 20000) << "ms to fill the memo";
        EXPECT_TRUE(requests.empty());
        const QString text = memo->toPlainText();
        EXPECT_GE(memo->blockCount(), c.lines);
        QString joined = text;
        joined.remove(QLatin1Char('\n'));
        EXPECT_EQ(joined.size(), c.shown.size());
        EXPECT_TRUE(joined == c.shown) << "the memo lost or changed characters";
        form_.hide();
    }
}

TEST_F(HyperParseForm, BrowsePutsTheChosenFileInTheBox) {
    chosenFile = platform::utf8ToCp1251Lossy("/tmp/страница.htm");
    QTest::mouseClick(find<QPushButton>("BrowseBtn"), Qt::LeftButton);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, VarkellOpenFileDialog);
    EXPECT_EQ(lastFilter, "HTML Files|*.htm;*.html|XML Files|*.xml|All files|*.*");
    EXPECT_EQ(find<QLineEdit>("FileBox")->text(), "/tmp/страница.htm");
    // Cancelled: the box keeps its text.
    chosenFile.clear();
    QTest::mouseClick(find<QPushButton>("BrowseBtn"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("FileBox")->text(), "/tmp/страница.htm");
}

// The file box takes a path as typed or pasted, Cyrillic letters too; a
// character the open-file dialog cannot carry (no Windows-1251 form) is
// refused with a notice, never turned into "?". The typed path is the one
// parsed, and the one "Browse" starts from.
TEST_F(HyperParseForm, TheFileBoxTakesThePathAsTypedOrRefusesACharacterWithANotice) {
    const std::string file = writeFile("<p>x</p>");
    QLineEdit* box = find<QLineEdit>("FileBox");
    for (const QChar c : QString::fromStdString(file)) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(box->text().toStdString(), file);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("ü"), Qt::NoModifier);
    EXPECT_EQ(box->text().toStdString(), file);
    EXPECT_EQ(box->property(platform::kFieldNoticesProperty).toInt(), 1);

    QTest::mouseClick(find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(find<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("TAG:  P\nTXT:  x\nTAG:  /P"));
    QTest::mouseClick(find<QPushButton>("BrowseBtn"), Qt::LeftButton);
    ASSERT_EQ(requests.back().kind, VarkellOpenFileDialog);
    EXPECT_EQ(lastText, file);
}

}  // namespace
}  // namespace varkell::nr530
