#include "platform/qt_user_dialogs.h"
#include "platform/atomic_file.h"
#include "platform/chosen_folders.h"
#include "platform/cp1251.h"
#include "platform/qt_russian.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// As the program wires the seam (host/main.cpp): every library's dialogs
// are Qt's, and a library that used a chosen file tells where.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    return varkell::platform::showQtUserDialog(request);
}
extern "C" __attribute__((visibility("default"))) void varkell_chosen_file_used_hook(const char* utf8Path) {
    varkell::platform::rememberFolderOfUsedFile(utf8Path);
}

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

QApplication& application() {
    static int argc = 1;
    static char name[] = "platform_qt_test";
    static char* argv[] = {name, nullptr};
    // One application in the program, whichever test made it first.
    static QApplication* instance = QApplication::instance() != nullptr
                                        ? static_cast<QApplication*>(QApplication::instance())
                                        : new QApplication(argc, argv);
    return *instance;
}

// Runs `act` on the modal dialog of type T once it is shown.
template <typename T>
void whenShown(std::function<void(T*)> act) {
    auto* timer = new QTimer(&application());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

// The user writes the whole path into the name box. QFileDialog::selectFile
// leaves that box as it is once it has the focus, which the dialog gives it
// at some moment after it is shown: the name would then be the folder's.
void typeFileName(QFileDialog* dialog, const QString& path) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(path);
}

TEST(QtFileFilter, ConvertsWindowsFilters) {
    struct Case {
        const char* windows;
        QString qt;
    };
    const Case cases[] = {
        {"\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5|*.ext|Other|*.x",
         QString::fromUtf16(u"Описание (*.ext);;Other (*.x)")},
        {"\xD4\xE0\xE9\xEB \xEE\xF2\xF7\xE5\xF2\xE0|*.pdf", QString::fromUtf16(u"Файл отчета (*.pdf)")},
        {"Texts|*.txt;*.log|All|*.*", "Texts (*.txt *.log);;All (*.*)"},
        {"|*.bin", "*.bin (*.bin)"},
        {"Dangling", ""},
        {"Empty||Good|*.g", "Good (*.g)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(qtFileFilter(c.windows), c.qt) << c.windows;
    EXPECT_EQ(qtFileFilter(nullptr), QString());
}

TEST(QtUserDialogs, MessageBoxShowsTheRequestAndAnswersWithTheButton) {
    application();
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool noWasDefault = false;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        icon = box->icon();
        noWasDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::Yes)->click();
    });
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.icon = VarkellIconQuestion;
    request.buttons = VarkellButtonsYesNo;
    request.defaultAnswer = VarkellAnswerNo;
    request.caption = "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5";  // "Внимание"
    request.text = "\xD1\xEE\xF5\xF0\xE0\xED\xE8\xF2\xFC?";  // "Сохранить?"
    EXPECT_EQ(showQtUserDialog(&request), VarkellAnswerYes);
    EXPECT_EQ(caption, QString::fromUtf16(u"Внимание"));
    EXPECT_EQ(text, QString::fromUtf16(u"Сохранить?"));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_TRUE(noWasDefault);
}

// A short box keeps its title whole: its caption, or the program's name
// where it has none, in a bold title font beside the title bar's buttons.
TEST(QtUserDialogs, AShortMessageKeepsItsTitleWhole) {
    application();
    const QString previous = QApplication::applicationName();
    QApplication::setApplicationName(QStringLiteral("Varkell Professional"));
    const struct {
        QString caption;
        QString title;
    } cases[] = {
        {QString::fromUtf16(u"Сообщение канала связи"), QString::fromUtf16(u"Сообщение канала связи")},
        {QString(), QStringLiteral("Varkell Professional")},
    };
    for (const auto& c : cases) {
        int width = 0;
        QFont bold;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            width = box->width();
            bold = box->font();
            box->button(QMessageBox::Ok)->click();
        });
        VarkellDialogRequest request{};
        request.kind = VarkellMessageBox;
        request.icon = VarkellIconError;
        request.buttons = VarkellButtonsOk;
        request.defaultAnswer = VarkellAnswerOk;
        const QByteArray captionBytes = toCp1251(c.caption);
        request.caption = captionBytes.constData();
        request.text = "COM9?";
        showQtUserDialog(&request);
        bold.setBold(true);
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(c.title) + 100) << c.title.toStdString();
    }
    QApplication::setApplicationName(previous);
}

// A message too long for the screen (twenty places and more) keeps its
// buttons on the screen: its text scrolls within the box.
TEST(QtUserDialogs, ALongMessageStaysWithinTheScreenAndScrolls) {
    application();
    QString text = QStringLiteral("Папки:\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("/opt/varkell/Device/Module%1.so: запись разрешена всем пользователям.\n").arg(i);
    QRect box, screen, okButton;
    bool scrolls = false;
    QString shownText;
    whenShown<QMessageBox>([&](QMessageBox* shown) {
        box = shown->frameGeometry();
        screen = shown->screen()->availableGeometry();
        QAbstractButton* ok = shown->button(QMessageBox::Ok);
        okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        auto* area = shown->findChild<QScrollArea*>(QStringLiteral("varkellLongMessage"));
        scrolls = area != nullptr && area->isVisible() && area->verticalScrollBar()->maximum() > 0;
        shownText = shown->text();
        ok->click();
    });
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.icon = VarkellIconWarning;
    request.buttons = VarkellButtonsOk;
    request.defaultAnswer = VarkellAnswerOk;
    request.caption = "c";
    const QByteArray bytes = toCp1251(text);
    request.text = bytes.constData();
    EXPECT_EQ(showQtUserDialog(&request), VarkellAnswerOk);
    EXPECT_TRUE(scrolls);
    EXPECT_EQ(shownText, text);
    EXPECT_LE(box.height(), screen.height()) << box.height() << " on " << screen.height();
    EXPECT_TRUE(screen.contains(okButton)) << okButton.y() << " on " << screen.height();
}

// A long file name is broken where it must, inside the box, and shown
// whole: Qt breaks lines only between words and cut it at the box's edge.
// The user may still select it and copy it as it is.
TEST(QtUserDialogs, ALongFileNameWrapsWhole) {
    application();
    const QString path = QStringLiteral("/home/engineer/Документы/") +
                         QString::fromUtf16(u"Шаблон_тарифной_программы_для_счетчиков_группы_один_")
                             .repeated(3) +
                         QStringLiteral("зима.tp");
    const QString text = QString::fromUtf16(u"Файл сохранен:\n") + path;
    struct Shown {
        QString text;  // as the user reads it
        QRect place;   // within the box
        int lines = 0;
        int overflow = 0;  // what runs past its right or bottom edge
        int spareLines = 0;  // empty lines below it
        QString copied;
    };
    Shown shown;
    QRect box, screen;
    QString boxText;
    whenShown<QMessageBox>([&](QMessageBox* message) {
        box = message->frameGeometry();
        screen = message->screen()->availableGeometry();
        boxText = message->text();
        for (QLabel* label : message->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text() != text) continue;
            shown.text = label->text();
            shown.place = QRect(label->mapTo(message, QPoint(0, 0)), label->size());
            const QRect laid = label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 100000),
                                                                 Qt::TextWordWrap, label->text());
            shown.overflow = std::max(laid.width() - label->contentsRect().width(),
                                      laid.height() - label->contentsRect().height());
            shown.lines = laid.height() / label->fontMetrics().lineSpacing();
        }
        for (QTextEdit* view : message->findChildren<QTextEdit*>()) {
            if (!view->isVisible() || view->toPlainText() != text) continue;
            shown.text = view->toPlainText();
            shown.place = QRect(view->mapTo(message, QPoint(0, 0)), view->size());
            const QSizeF laid = view->document()->size();
            shown.overflow = std::max(static_cast<int>(std::ceil(laid.width())) - view->viewport()->width(),
                                      static_cast<int>(std::ceil(laid.height())) - view->viewport()->height());
            shown.lines = static_cast<int>(laid.height()) / view->fontMetrics().lineSpacing();
            shown.spareLines = (view->viewport()->height() - static_cast<int>(std::ceil(laid.height()))) /
                               view->fontMetrics().lineSpacing();
            view->selectAll();
            view->copy();
            shown.copied = QGuiApplication::clipboard()->text();
        }
        message->button(QMessageBox::Ok)->click();
    });
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.buttons = VarkellButtonsOk;
    request.defaultAnswer = VarkellAnswerOk;
    request.caption = "";
    const QByteArray bytes = toCp1251(text);
    request.text = bytes.constData();
    EXPECT_EQ(showQtUserDialog(&request), VarkellAnswerOk);
    EXPECT_EQ(boxText, text);
    ASSERT_EQ(shown.text, text) << "no label shows the whole text";
    EXPECT_LE(shown.overflow, 0) << "the text runs past its place by " << shown.overflow;
    EXPECT_GE(shown.lines, 4);
    EXPECT_EQ(shown.spareLines, 0);
    EXPECT_LE(shown.place.right(), box.width());
    EXPECT_LE(box.width(), screen.width());
    EXPECT_EQ(shown.copied, text);
}

// Qt's own button texts come from its Russian translations, and Enter
// answers with the default button whichever button has the focus.
TEST(QtUserDialogs, ButtonsAreRussianAndEnterChoosesTheDefault) {
    application();
    ASSERT_TRUE(installRussianInterface()) << "Qt's Russian translations are missing in "
                                           << qtTranslationsFolder().toStdString();
    struct Case {
        int32_t buttons;
        int32_t defaultAnswer;
        std::vector<QString> texts;
        int32_t enterAnswer;
    };
    const Case cases[] = {
        {VarkellButtonsYesNo, VarkellAnswerNo, {QStringLiteral("Да"), QStringLiteral("Нет")},
         VarkellAnswerNo},
        {VarkellButtonsOkCancel, VarkellAnswerOk, {QStringLiteral("OK"), QStringLiteral("Отмена")},
         VarkellAnswerOk},
        {VarkellButtonsYesNoCancel, VarkellAnswerCancel,
         {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}, VarkellAnswerCancel},
        // A default the buttons do not offer: the first button.
        {VarkellButtonsYesNo, VarkellAnswerOk, {QStringLiteral("Да"), QStringLiteral("Нет")},
         VarkellAnswerYes},
    };
    for (const Case& c : cases) {
        std::vector<QString> texts;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) texts.push_back(button->text().remove('&'));
            // The focus on another button than the default one.
            box->buttons().constLast()->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
        VarkellDialogRequest request{};
        request.kind = VarkellMessageBox;
        request.buttons = c.buttons;
        request.defaultAnswer = c.defaultAnswer;
        request.caption = "c";
        request.text = "t";
        EXPECT_EQ(showQtUserDialog(&request), c.enterAnswer) << c.buttons;
        std::sort(texts.begin(), texts.end());
        std::vector<QString> expected = c.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected) << c.buttons;
    }
}

TEST(QtUserDialogs, ClosingTheBoxIsItsCancelAnswer) {
    application();
    whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.buttons = VarkellButtonsYesNoCancel;
    request.defaultAnswer = VarkellAnswerYes;
    request.caption = "c";
    request.text = "t";
    EXPECT_EQ(showQtUserDialog(&request), VarkellAnswerCancel);
}

TEST(QtUserDialogs, WorksFromAnotherThread) {
    application();
    whenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
    VarkellDialogRequest request{};
    request.kind = VarkellMessageBox;
    request.buttons = VarkellButtonsOkCancel;
    request.defaultAnswer = VarkellAnswerCancel;
    request.caption = "c";
    request.text = "t";
    int32_t answer = 0;
    std::thread worker([&] {
        answer = showQtUserDialog(&request);
        QMetaObject::invokeMethod(&application(), [] { QApplication::quit(); });
    });
    application().exec();
    worker.join();
    EXPECT_EQ(answer, VarkellAnswerOk);
}

class QtFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        char pattern[] = "/tmp/qt-dialog-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Qt's file dialog keeps its column widths and history in the user's
        // settings: each test starts from none, and leaves the user's alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString((folder_ / "settings").string()));
    }
    void TearDown() override { fs::remove_all(folder_); }

    int32_t chooseFile(const fs::path& chosen, char* fileName, std::size_t capacity) {
        QString filters;
        whenShown<QFileDialog>([&filters, chosen](QFileDialog* dialog) {
            filters = dialog->nameFilters().join(";;");
            typeFileName(dialog, QString::fromStdString(chosen.string()));
            static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides it
        });
        const int32_t answer =
            showFileDialog(VarkellSaveFileDialog, "\xD4\xE0\xE9\xEB \xEE\xF2\xF7\xE5\xF2\xE0|*.pdf", fileName, capacity);
        EXPECT_EQ(filters, QString::fromUtf16(u"Файл отчета (*.pdf)"));
        return answer;
    }

    static int32_t showFileDialog(int32_t kind, const char* filter, char* fileName, std::size_t capacity) {
        VarkellDialogRequest request{};
        request.kind = kind;
        request.caption = "Save";
        request.text = "";
        request.filter = filter;
        request.fileName = fileName;
        request.fileNameCapacity = capacity;
        return showQtUserDialog(&request);
    }

    fs::path folder_;
};

TEST_F(QtFileDialogTest, ChosenPathComesBackInWindows1251) {
    char name[512] = "stale";
    ASSERT_EQ(chooseFile(folder_ / "отчет.pdf", name, sizeof name), VarkellAnswerOk);
    EXPECT_EQ(std::string(name), folder_.string() + "/\xEE\xF2\xF7\xE5\xF2.pdf");
}

// A name the libraries cannot be given is refused, and the user is told
// which file and why, never left believing it was saved or opened.
TEST_F(QtFileDialogTest, ANameThatCannotBePassedOnIsRefusedWithAMessage) {
    const fs::path foreign = folder_ / "Müller 报告.pdf";
    const fs::path longOne = folder_ / "report.pdf";
    struct Case {
        fs::path chosen;
        std::size_t capacity;  // 0: the default
        const char* reason;
    };
    const Case cases[] = {
        {foreign, 0, "Windows-1251"},
        {longOne, longOne.string().size(), "слишком длинный"},  // one byte short of the NUL
    };
    for (const Case& c : cases) {
        std::string name(c.capacity != 0 ? c.capacity : 512, '#');
        QString told, caption;
        whenShown<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            caption = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(chooseFile(c.chosen, name.data(), name.size()), VarkellAnswerCancel);
        EXPECT_EQ(name[0], '\0');
        EXPECT_EQ(caption, QStringLiteral("Ошибка!"));
        EXPECT_TRUE(told.contains(QString::fromStdString(c.chosen.string()))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.reason))) << told.toStdString();
    }
}

// Where the dialogs open: the user's documents at first, then the folder last
// chosen for the same kind of file, also in the next run of the program.
TEST_F(QtFileDialogTest, StartsInTheDocumentsAndThenWhereTheKindWasLastChosen) {
    const fs::path home = folder_ / "home";
    fs::create_directories(home / "Documents");
    fs::create_directories(folder_ / "Отчеты");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    const std::string ini = (folder_ / "config.ini").string();
    keepChosenFoldersIn(ini);

    // Opens a dialog for `filter`, notes where it starts and chooses `chosen` (or cancels).
    const auto ask = [](const char* filter, const fs::path& chosen, bool used = true) {
        QString startedIn;
        whenShown<QFileDialog>([&startedIn, chosen](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            if (chosen.empty()) return dialog->reject();
            typeFileName(dialog, QString::fromStdString(chosen.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        char name[512] = "";
        // The folder counts once the file there was used (opened or saved).
        if (showFileDialog(VarkellSaveFileDialog, filter, name, sizeof name) == VarkellAnswerOk && used)
            rememberFolderOfUsedFile(cp1251ToUtf8(name).c_str());
        return startedIn.toStdString();
    };
    const char* reports = "R|*.pdf";
    const char* templates = "T|*.tp";
    fs::create_directories(folder_ / "failed");
    // A save that failed there: the folder is not remembered.
    EXPECT_EQ(ask(reports, folder_ / "failed" / "a.pdf", false), (home / "Documents").string());
    EXPECT_EQ(ask(reports, folder_ / "Отчеты" / "a.pdf"), (home / "Documents").string());
    EXPECT_EQ(ask(reports, folder_ / "failed" / "b.pdf", false), (folder_ / "Отчеты").string());
    EXPECT_EQ(ask(reports, {}), (folder_ / "Отчеты").string());
    EXPECT_EQ(ask(templates, {}), (home / "Documents").string());
    keepChosenFoldersIn("");  // another run
    keepChosenFoldersIn(ini);
    EXPECT_EQ(ask(reports, {}), (folder_ / "Отчеты").string());
    fs::remove_all(folder_ / "Отчеты");  // a folder that went away
    EXPECT_EQ(ask(reports, {}), (home / "Documents").string());
    fs::remove_all(home / "Documents");
    EXPECT_EQ(ask(reports, {}), home.string());

    keepChosenFoldersIn("");
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

// The whole way a library goes: it asks for a file name through the seam,
// writes the file with the one writer of chosen files, and the next save
// dialog for that kind of file opens in that folder; another kind still
// opens in the documents.
TEST_F(QtFileDialogTest, ASavedFileLeadsTheNextSaveDialogOfItsKindToItsFolder) {
    const fs::path home = folder_ / "home";
    fs::create_directories(home / "Documents");
    fs::create_directories(folder_ / "Отчеты");
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.c_str(), 1);
    keepChosenFoldersIn((folder_ / "config.ini").string());

    const auto save = [](const char* utf8Filter, const fs::path& chosen) {
        QString startedIn;
        whenShown<QFileDialog>([&startedIn, chosen](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            if (chosen.empty()) return dialog->reject();
            typeFileName(dialog, QString::fromStdString(chosen.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::string path = askSaveFilePath("", utf8ToCp1251Lossy(utf8Filter), utf8ToCp1251Lossy("Отчет.odt"));
        if (!path.empty()) EXPECT_TRUE(saveChosenFile(path, "report", nullptr)) << path;
        return startedIn.toStdString();
    };
    EXPECT_EQ(save("Документ OpenDocument|*.odt", folder_ / "Отчеты" / "май.odt"), (home / "Documents").string());
    EXPECT_EQ(save("Документ OpenDocument|*.odt", {}), (folder_ / "Отчеты").string());
    EXPECT_EQ(save("Книга Excel|*.xlsx", {}), (home / "Documents").string());

    keepChosenFoldersIn("");
    setenv("HOME", oldHome.c_str(), 1);
}

// The dialog's columns in Russian: the type of a folder and the dates.
TEST_F(QtFileDialogTest, ColumnsAreInTheProgramsLanguage) {
    ASSERT_TRUE(installRussianInterface());
    fs::create_directories(folder_ / "sub");
    QString type, date, expectedDate;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(folder_.string()));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        const auto row = [&]() -> int {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                if (model->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("sub")) return r;
            }
            return -1;
        };
        QTest::qWaitFor([&] { return row() >= 0; }, 5000);
        if (row() >= 0) {
            type = model->index(row(), 2, view->rootIndex()).data().toString();
            date = model->index(row(), 3, view->rootIndex()).data().toString();
            expectedDate = QLocale(QLocale::Russian, QLocale::Russia)
                               .toString(QFileInfo(QString::fromStdString((folder_ / "sub").string())).lastModified(),
                                         QLocale::ShortFormat);
        }
        dialog->reject();
    });
    char name[512] = "";
    showFileDialog(VarkellOpenFileDialog, "R|*.pdf", name, sizeof name);
    EXPECT_EQ(type, QStringLiteral("Папка"));
    EXPECT_FALSE(date.isEmpty());
    EXPECT_EQ(date, expectedDate);
}

// Qt sizes the size, type and date columns for short English samples
// ("128.88 GB", "mp3Folder"); the program's values ("22,46 KiB", "Документ
// PDF", "Электронная таблица Excel 2007", "14.12.2026 14:27") are shown
// whole at the dialog's default size, which grows for them within the
// screen, without scrolling sideways.
TEST_F(QtFileDialogTest, DetailColumnsShowTheirValuesWhole) {
    ASSERT_TRUE(installRussianInterface());
    fs::create_directories(folder_ / "Шаблоны тарифных программ");
    std::ofstream(folder_ / "Отчет о настройках счетчика.pdf", std::ios::binary) << std::string(23'000, 'x');
    std::ofstream(folder_ / "a.pdf", std::ios::binary) << "%PDF";
    std::ofstream(folder_ / "Профиль.xlsx", std::ios::binary) << "PK";
    struct Cut {
        QString value;
        int shown;
        int needed;
    };
    std::vector<Cut> cut;
    int rows = 0;
    int nameColumn = 0;
    int nameColumnBefore = 0;
    int scrollsSideways = -1;
    bool withinScreen = false;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        nameColumnBefore = view->header()->sectionSize(0);
        dialog->setDirectory(QString::fromStdString(folder_.string()));
        QAbstractItemModel* model = view->model();
        // Cells cut, and cells whose type has not come yet.
        const auto cells = [&] {
            std::vector<Cut> found;
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                for (int column = 1; column <= 3; ++column) {
                    const QModelIndex index = model->index(r, column, view->rootIndex());
                    const QString value = index.data().toString();
                    const int needed = view->sizeHintForIndex(index).width();
                    const int shown = view->header()->sectionSize(column);
                    if ((value.isEmpty() && column == 2) || (!value.isEmpty() && shown < needed))
                        found.push_back({value, shown, needed});
                }
            }
            return found;
        };
        // The rows and their details come from the folder-reading thread.
        QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 4 && cells().empty(); }, 5000);
        QTest::qWait(50);
        rows = model->rowCount(view->rootIndex());
        cut = cells();
        nameColumn = view->header()->sectionSize(0);
        scrollsSideways = view->header()->length() > view->viewport()->width() ? 1 : 0;
        withinScreen = dialog->screen()->availableGeometry().width() >= dialog->frameGeometry().width();
        dialog->reject();
    });
    char name[512] = "";
    showFileDialog(VarkellOpenFileDialog, "R|*.pdf;*.xlsx", name, sizeof name);
    EXPECT_EQ(rows, 4);
    for (const Cut& c : cut) ADD_FAILURE() << c.value.toStdString() << ": " << c.shown << " < " << c.needed;
    // The test's screen is 800 pixels wide: the names give up a little.
    EXPECT_GE(nameColumn, nameColumnBefore * 3 / 5);
    EXPECT_EQ(scrollsSideways, 0);
    EXPECT_TRUE(withinScreen);
}

}  // namespace
}  // namespace varkell::platform

namespace varkell::platform {
namespace {

// The dialog tells the type of a file by its name alone: reading a file's
// start to tell its type, it would wait for good on a file whose read never
// ends (a pipe nobody writes, left in a folder by a failed save), and the
// program with it, at every start that opens the dialog there. A file with
// a picture's content but no extension is shown as what its name says; a
// pipe there is never opened.
TEST_F(QtFileDialogTest, TypesComeFromNamesAndNoFileIsRead) {
    const fs::path pipe = folder_ / "stuck.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path picture = folder_ / "picture";
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    const QString byContent = QMimeDatabase().mimeTypeForFile(QString::fromStdString(picture.string())).comment();
    const QString byName =
        QMimeDatabase().mimeTypeForFile(QString::fromStdString(picture.string()), QMimeDatabase::MatchExtension).comment();
    ASSERT_NE(byContent, byName);
    // Whoever opens the pipe for reading is found here and let go at once.
    std::atomic<bool> done{false};
    std::atomic<bool> read{false};
    std::thread watch([&] {
        while (!done) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                read = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    QString type;
    QString pipeType;
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(QString::fromStdString(folder_.string()));
        // Pipes listed too, as a dialog that shows every entry would.
        dialog->setFilter(dialog->filter() | QDir::System);
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        const auto row = [&](const QString& name) -> int {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                if (model->index(r, 0, view->rootIndex()).data().toString() == name) return r;
            }
            return -1;
        };
        const auto typeOf = [&](const QString& name) {
            const int r = row(name);
            return r < 0 ? QString() : model->index(r, 2, view->rootIndex()).data().toString();
        };
        // The types are told by the folder's reading thread: wait for both.
        QTest::qWaitFor([&] { return !typeOf(QStringLiteral("picture")).isEmpty() &&
                                     !typeOf(QStringLiteral("stuck.pdf")).isEmpty(); },
                        5000);
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            model->index(r, 0, view->rootIndex()).data(Qt::DecorationRole);  // the icons, as painted
        type = typeOf(QStringLiteral("picture"));
        pipeType = typeOf(QStringLiteral("stuck.pdf"));
        dialog->reject();
    });
    char name[512] = "";
    showFileDialog(VarkellOpenFileDialog, "All|*", name, sizeof name);
    done = true;
    watch.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(type, byName);
    EXPECT_FALSE(pipeType.isEmpty());
}

}  // namespace
}  // namespace varkell::platform
