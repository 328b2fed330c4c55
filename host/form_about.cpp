/*
 * Builds the About dialog. The constructor lays out a picture, a title label, a read-only text box
 * and an OK button, and fill must then be called with a TExeInfo to put the program texts into the
 * label and the box.
 */
#include "host/form_about.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/jpeg_image.h"
#include "host/splash/splash_frames.h"

namespace varkell::host {

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("О программе..."));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    // The last splash frame, at half size.
    const auto frames = splashFrames();
    // This relies on splashFrames returning at least one frame.
    const QImage image = platform::decodeJpeg(frames.back().data, frames.back().size);
    // A frame that fails to decode leaves the picture label empty. scaledToWidth keeps the aspect
    // ratio, so the height halves as well.
    if (!image.isNull())
        picture->setPixmap(QPixmap::fromImage(image.scaledToWidth(image.width() / 2,
                                                                  Qt::SmoothTransformation)));
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label1"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    // Stretch 1 gives the label all spare width beside the picture; the memo below likewise takes
    // all spare height.
    top->addWidget(label_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(memo_, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    resize(460, 320);
}

void TFormAbout::fill(const TExeInfo& info) {
    // The TExeInfo strings are read as UTF-8, which is what fromStdString expects.
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    label_->setText(text(info.ProductName) + QLatin1Char('\n') + QStringLiteral("Версия ") +
                    text(info.ProductVersion));
    memo_->setPlainText(text(info.OriginalFileName) + QStringLiteral(" (C) ") +
                        text(info.CompanyName) + QLatin1Char('\n') +
                        QStringLiteral("Версия exe-файла: ") + text(info.FileVersion) +
                        QLatin1Char('\n') + text(info.FileDescription) + QLatin1Char('\n') +
                        text(info.Comments) + QLatin1Char('\n') +
                        QStringLiteral("Текущая операционная система: ") + text(info.OsName));
}

}  // namespace varkell::host
