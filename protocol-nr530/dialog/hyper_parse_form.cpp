#include "protocol-nr530/dialog/hyper_parse_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "protocol-nr530/html/hyper_parse.h"
#include "visual-common/controls/input_guard.h"

namespace varkell::nr530 {
namespace {

QString fromCp1251(const std::string& text) {
    return QString::fromStdString(platform::cp1251ToUtf8(text));
}

// The memo lays out each of its lines as a whole: one line of a megabyte
// (a file of nothing but "&", or one unclosed quoted value) kept the dialog
// from answering for over a minute. A longer line goes on in further memo
// lines of this length, so every character is still shown.
constexpr qsizetype kMemoLineLength = 1024;

// A file name as the open-file dialog hands it over: Windows-1251, at most
// 4095 characters (a path of the file system).
constexpr int kFileNameCharacters = 4095;

void addLine(QStringList& lines, const QString& line) {
    lines << line.left(kMemoLineLength);
    for (qsizetype at = kMemoLineLength; at < line.size(); at += kMemoLineLength)
        lines << line.mid(at, kMemoLineLength);
}

QStringList memoLines(const THyperParse& parser) {
    QStringList lines;
    for (std::size_t i = 0; i < parser.Count(); ++i) {
        const THtmlInfo& item = parser.Item(i);
        if (!item.isTag) {
            addLine(lines, QStringLiteral("TXT:  ") + fromCp1251(item.text));
            continue;
        }
        addLine(lines, QStringLiteral("TAG:  ") + fromCp1251(item.tagName));
        for (std::size_t k = 0; k < item.params.size(); ++k)
            addLine(lines, QStringLiteral("  Params[%1]: ").arg(k) + fromCp1251(item.params[k].whole));
    }
    return lines;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QDialog(parent),
      memo_(new QPlainTextEdit(this)),
      fileBox_(new QLineEdit(this)),
      browseButton_(new QPushButton(QStringLiteral("Browse"), this)),
      parseButton_(new QPushButton(QStringLiteral("Parse HTML!"), this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setReadOnly(true);
    fileBox_->setObjectName(QStringLiteral("FileBox"));
    platform::shapeField(fileBox_, platform::FieldShape::text(kFileNameCharacters));
    browseButton_->setObjectName(QStringLiteral("BrowseBtn"));
    parseButton_->setObjectName(QStringLiteral("Button1"));
    auto* label = new QLabel(QStringLiteral("File to Parse:"), this);
    label->setObjectName(QStringLiteral("Label1"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label);
    fileRow->addWidget(fileBox_, 1);
    fileRow->addWidget(browseButton_);
    fileRow->addWidget(parseButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addLayout(fileRow);
    resize(560, 420);

    connect(browseButton_, &QPushButton::clicked, this, &TForm1::browse);
    connect(parseButton_, &QPushButton::clicked, this, &TForm1::parseFile);
}

void TForm1::browse() {
    // The box holds only text with a Windows-1251 form; anything else (set
    // past the box's shape) starts the dialog without a name, not with "?".
    const std::string typed = fileBox_->text().toStdString();
    const std::string chosen = platform::askOpenFileName(
        platform::utf8ToCp1251Lossy("Открыть"),
        "HTML Files|*.htm;*.html|XML Files|*.xml|All files|*.*",
        platform::utf8ToCp1251(typed).value_or(std::string()));
    if (!chosen.empty()) fileBox_->setText(fromCp1251(chosen));
}

void TForm1::parseFile() {
    memo_->clear();
    THyperParse parser;
    parser.fileName = fileBox_->text().toStdString();
    // A large file takes a while: the window keeps painting, but no click
    // may start a second parse or close the dialog meanwhile.
    const std::optional<std::string> error = parser.Parse(visual::pumpEventsRefusingInput);
    if (error) {
        // The error names the file itself.
        platform::showMessage(platform::utf8ToCp1251Lossy("Ошибка!"), platform::utf8ToCp1251Lossy(*error),
                              VarkellIconError);
        return;
    }
    memo_->setPlainText(memoLines(parser).join(QLatin1Char('\n')));
    platform::tellChosenFileUsed(parser.fileName);
}

}  // namespace varkell::nr530
