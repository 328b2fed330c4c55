#pragma once
// Check boxes and radio buttons whose caption wraps at word boundaries when
// the page area is too narrow for it on one line (the 640 x 480 window of the
// first start), instead of being cut or forcing a side scroll bar. On a wide
// page they look and measure as plain buttons; text() stays the caption.

#include <QCheckBox>
#include <QRadioButton>

namespace varkell::visual {

class WrappingCheckBox final : public QCheckBox {
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

class WrappingRadioButton final : public QRadioButton {
public:
    explicit WrappingRadioButton(const QString& text, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace varkell::visual
