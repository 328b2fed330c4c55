#pragma once
// The splash window shown at start-up: the built-in frames one after the
// other, 50 ms each, kept on top and centred on the screen. It closes itself
// after the last frame, or at once on a click.

#include <QDialog>

class QLabel;
class QTimer;

namespace varkell::host {

class TStart : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFrameMs = 50;

    explicit TStart(const QString& title, QWidget* parent = nullptr);

    // The frame on show (0 .. kSplashFrameCount - 1).
    int frame() const { return frame_; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showFrame(int frame);
    void nextFrame();
    void stopAndClose();

    QLabel* picture_ = nullptr;  // Image1
    QTimer* timer_ = nullptr;    // Timer1
    int frame_ = 0;
};

}  // namespace varkell::host
