#include "platform/qt_user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/chosen_folders.h"
#include "platform/cp1251.h"
#include "platform/qt_file_columns.h"
#include "platform/qt_text.h"

namespace varkell::platform {
namespace {

// What a title bar takes beside its caption: the window menu, minimise,
// maximise and close buttons and the margins between them.
constexpr int kTitleBarButtonsWidth = 120;
// What a box leaves free of the screen's free area on each axis, and what it
// needs beside its text: the title bar, the buttons and the margins.
constexpr int kScreenMargin = 40;
constexpr int kBoxRoomBesideText = 170;
// How wide the text of a long message is laid out at most.
constexpr int kLongTextWidth = 560;

QRect freeScreenArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (const QWidget* active = QApplication::activeWindow(); active && active->screen()) screen = active->screen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

bool hasWordWiderThan(const QString& text, const QFontMetrics& metrics, int width) {
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (metrics.horizontalAdvance(word) > width) return true;
        }
    }
    return false;
}

// Qt lays a message out in one label that breaks lines between words only:
// a long file name ("Файл сохранен:" and the path) ran past the box's edge
// and was cut. Such a text is shown in a read-only text view of the label's
// look that breaks a word where it must. A text too long for the screen (a
// list of twenty places on 800 pixels) would push the buttons out of reach:
// it is shown in a scrolling area of the box instead. Either keeps the
// whole text (text()), selectable and copied as it is.
void placeText(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (grid == nullptr || label == nullptr) return;
    const QRect area = freeScreenArea();
    const int width = std::max(200, std::min(kLongTextWidth, area.width() - kScreenMargin - 120));
    const int highest = std::max(100, area.height() - kScreenMargin - kBoxRoomBesideText);
    const QFontMetrics metrics(label->font());
    QLabel measure(box.text());
    measure.setFont(label->font());
    measure.setWordWrap(true);
    const bool tooTall = measure.heightForWidth(width) > highest;
    if (!tooTall && !hasWordWiderThan(box.text(), metrics, width)) return;
    const int index = grid->indexOf(label);
    if (index < 0) return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    label->hide();
    if (!tooTall) {
        auto* text = new QTextEdit(&box);
        text->setObjectName(QStringLiteral("varkellWrappedMessageText"));
        text->setFont(label->font());
        text->setPlainText(box.text());
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFrameShape(QFrame::NoFrame);
        text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setFocusPolicy(Qt::NoFocus);
        QPalette palette = text->palette();
        palette.setColor(QPalette::Base, box.palette().color(QPalette::Window));
        text->setPalette(palette);
        text->document()->setDocumentMargin(0);
        int widest = 0;
        for (const QString& line : box.text().split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const int shownWidth = std::min(width, widest + 1);
        // Measured apart: the view lays its own document out again at every resize.
        QTextDocument measured;
        measured.setDefaultFont(label->font());
        measured.setDocumentMargin(0);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        measured.setDefaultTextOption(wrapping);
        measured.setPlainText(box.text());
        measured.setTextWidth(shownWidth);
        text->setFixedSize(shownWidth, static_cast<int>(std::ceil(measured.size().height())));
        grid->addWidget(text, row, column, rows, columns);
        return;
    }
    auto* text = new QLabel(box.text());
    text->setObjectName(QStringLiteral("varkellLongMessageText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("varkellLongMessage"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(text);
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    scroll->setFixedSize(width + scrollBar + 2 * scroll->frameWidth() + 4, highest);
    grid->addWidget(scroll, row, column, rows, columns);
}

QMessageBox::Icon qtIcon(int32_t icon) {
    switch (icon) {
    case VarkellIconInformation: return QMessageBox::Information;
    case VarkellIconWarning: return QMessageBox::Warning;
    case VarkellIconError: return QMessageBox::Critical;
    case VarkellIconQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int32_t answer;
};

std::vector<ButtonAnswer> buttonsOf(int32_t buttons) {
    switch (buttons) {
    case VarkellButtonsOkCancel:
        return {{QMessageBox::Ok, VarkellAnswerOk}, {QMessageBox::Cancel, VarkellAnswerCancel}};
    case VarkellButtonsYesNo:
        return {{QMessageBox::Yes, VarkellAnswerYes}, {QMessageBox::No, VarkellAnswerNo}};
    case VarkellButtonsYesNoCancel:
        return {{QMessageBox::Yes, VarkellAnswerYes},
                {QMessageBox::No, VarkellAnswerNo},
                {QMessageBox::Cancel, VarkellAnswerCancel}};
    default:
        return {{QMessageBox::Ok, VarkellAnswerOk}};
    }
}

// The answer when the box is closed without a button (Escape, window close).
int32_t dismissAnswer(int32_t buttons) {
    switch (buttons) {
    case VarkellButtonsOkCancel:
    case VarkellButtonsYesNoCancel: return VarkellAnswerCancel;
    case VarkellButtonsYesNo: return VarkellAnswerNo;
    default: return VarkellAnswerOk;
    }
}

// A short text would make the box narrower than its caption, which the
// window manager then cuts ("Сообщение канала св..."): the box keeps room for
// the caption in a bold title font and the title bar's buttons. A box
// without a caption has the program's name there ("Varkel…ssional" on a
// 640 x 480 screen otherwise).
void keepTitleWhole(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QString shown =
        box.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : box.windowTitle();
    if (grid == nullptr || shown.isEmpty()) return;
    QFont title = box.font();
    title.setBold(true);
    const int width = std::min(QFontMetrics(title).horizontalAdvance(shown) + kTitleBarButtonsWidth,
                               freeScreenArea().width() - kScreenMargin);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

int32_t showMessageBox(const VarkellDialogRequest& request) {
    QMessageBox box(qtIcon(request.icon), fromCp1251(request.caption), fromCp1251(request.text),
                    QMessageBox::NoButton, QApplication::activeWindow());
    const auto buttons = buttonsOf(request.buttons);
    const int32_t dismissed = dismissAnswer(request.buttons);
    QPushButton* defaultButton = nullptr;
    for (const ButtonAnswer& entry : buttons) {
        QPushButton* button = box.addButton(entry.button);
        if (entry.answer == request.defaultAnswer || defaultButton == nullptr) defaultButton = button;
        if (entry.answer == dismissed) box.setEscapeButton(button);
    }
    keepTitleWhole(box);
    placeText(box);
    // Enter always answers with the default button (the first one when the
    // request names none of its buttons), whichever button has the focus.
    box.setDefaultButton(defaultButton);
    for (QAbstractButton* button : box.buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    }
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonAnswer& entry : buttons) {
        if (entry.button == clicked) return entry.answer;
    }
    return dismissed;
}

// The folder a file of this kind was last chosen in, else the user's
// documents, else the home folder: never the working folder, which is
// wherever the program happened to be started.
QString startFolder(const std::string& kind) {
    const QString chosen = fromCp1251(chosenFolderFor(kind));
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) return chosen;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// Folders of files chosen but not yet opened or saved, with their kinds (UTF-8
// folder, kind): a folder is remembered only once a library used a file there.
std::vector<std::pair<QString, std::string>>& chosenNotYetUsed() {
    static std::vector<std::pair<QString, std::string>> pending;
    return pending;
}

// A name the libraries cannot be given is refused, and the user hears why:
// otherwise "Да" to replacing a file would leave it unchanged without a word.
void tellNameRefused(const QString& path, bool noWindows1251Form) {
    const QString reason =
        noWindows1251Form
            ? QStringLiteral("в имени есть символы, которых нет в кодировке Windows-1251, с которой "
                             "работают модули программы")
            : QStringLiteral("путь к файлу слишком длинный");
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка!"),
                    QStringLiteral("Файл \"%1\" не может быть использован: %2. Выберите другое имя или "
                                   "другую папку.")
                        .arg(path, reason),
                    QMessageBox::Ok, QApplication::activeWindow());
    keepTitleWhole(box);
    placeText(box);
    box.exec();
}

int32_t showFileDialog(const VarkellDialogRequest& request) {
    if (request.fileName == nullptr || request.fileNameCapacity == 0) return VarkellAnswerCancel;
    request.fileName[0] = '\0';

    const std::string kind = fileKindOf(request.filter != nullptr ? request.filter : "");
    QFileDialog dialog(QApplication::activeWindow(), fromCp1251(request.caption), startFolder(kind),
                       qtFileFilter(request.filter));
    showColumnsInProgramLocale(dialog);
    showColumnsWhole(dialog);
    if (request.kind == VarkellSaveFileDialog) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (const QString initial = fromCp1251(request.text); !initial.isEmpty()) {
        dialog.selectFile(initial);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return VarkellAnswerCancel;
    }

    // The path crosses into the libraries as Windows-1251. A path that has no
    // such form, or does not fit, would name another file: refuse it instead.
    const QByteArray utf8 = dialog.selectedFiles().constFirst().toUtf8();
    const auto path =
        utf8ToCp1251(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!path || path->size() >= request.fileNameCapacity) {
        tellNameRefused(dialog.selectedFiles().constFirst(), !path.has_value());
        return VarkellAnswerCancel;
    }
    std::memcpy(request.fileName, path->c_str(), path->size() + 1);
    const QString folder = QFileInfo(dialog.selectedFiles().constFirst()).absolutePath();
    auto& pending = chosenNotYetUsed();
    std::erase_if(pending, [&kind](const auto& entry) { return entry.second == kind; });
    pending.emplace_back(folder, kind);
    return VarkellAnswerOk;
}

int32_t showInThisThread(const VarkellDialogRequest& request) {
    switch (request.kind) {
    case VarkellMessageBox: return showMessageBox(request);
    case VarkellOpenFileDialog:
    case VarkellSaveFileDialog: return showFileDialog(request);
    default: return request.defaultAnswer;
    }
}

}  // namespace

int32_t showQtUserDialog(const VarkellDialogRequest* request) {
    if (request == nullptr) return VarkellAnswerCancel;
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr) {
        if (request->kind != VarkellMessageBox) return VarkellAnswerCancel;
        std::fprintf(stderr, "%s: %s\n", request->caption ? request->caption : "",
                     request->text ? request->text : "");
        return request->defaultAnswer;
    }
    if (QThread::currentThread() != application->thread()) {
        // Widgets live in the application's thread only.
        int32_t answer = VarkellAnswerCancel;
        QMetaObject::invokeMethod(
            application, [&] { answer = showInThisThread(*request); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    return showInThisThread(*request);
}

void rememberFolderOfUsedFile(const char* utf8Path) {
    if (utf8Path == nullptr || utf8Path[0] == '\0') return;
    const QString folder = QFileInfo(QString::fromUtf8(utf8Path)).absolutePath();
    auto& pending = chosenNotYetUsed();
    for (auto entry = pending.begin(); entry != pending.end(); ++entry) {
        if (entry->first != folder) continue;
        if (const auto cp1251Folder = utf8ToCp1251(folder.toStdString()))
            rememberChosenFolder(entry->second, *cp1251Folder);
        pending.erase(entry);
        return;
    }
}

QString qtFileFilter(const char* cp1251Filter) {
    if (cp1251Filter == nullptr || cp1251Filter[0] == '\0') return QString();
    const QStringList parts = fromCp1251(cp1251Filter).split(QLatin1Char('|'));
    QStringList filters;
    // Pairs of description and patterns; a description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty()) continue;
        const QString joined = patterns.join(QLatin1Char(' '));
        const QString description = parts[i].trimmed();
        filters << (description.isEmpty() ? joined : description) + QStringLiteral(" (") + joined +
                       QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace varkell::platform
