#include "host/splash/form_start.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/jpeg_image.h"
#include "host/splash/splash_frames.h"

namespace varkell::host {

TStart::TStart(const QString& title, QWidget* parent)
    // No frame at all: window managers add close and maximise buttons to any
    // title bar, and the splash has none. The caption still names the window
    // in the task bar.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Start"));
    setWindowTitle(QStringLiteral("  ") + title);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    // Clicks on the picture reach the window.
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture_);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(kFrameMs);
    connect(timer_, &QTimer::timeout, this, &TStart::nextFrame);
    showFrame(0);
    setFixedSize(sizeHint());
}

void TStart::showFrame(int frame) {
    frame_ = frame;
    const auto frames = splashFrames();
    if (frame < 0 || static_cast<std::size_t>(frame) >= frames.size()) return;
    const QImage image = platform::decodeJpeg(frames[frame].data, frames[frame].size);
    // A frame that does not decode keeps the previous picture on show.
    if (!image.isNull()) picture_->setPixmap(QPixmap::fromImage(image));
}

void TStart::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    timer_->start();
}

void TStart::nextFrame() {
    if (frame_ + 1 >= kSplashFrameCount) {
        stopAndClose();
        return;
    }
    showFrame(frame_ + 1);
}

void TStart::stopAndClose() {
    timer_->stop();
    accept();
}

void TStart::mousePressEvent(QMouseEvent* event) {
    event->accept();
    stopAndClose();
}

void TStart::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    stopAndClose();
}

}  // namespace varkell::host
