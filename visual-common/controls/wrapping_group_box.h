#pragma once
// A group box whose title wraps at word boundaries when the page area is too
// narrow for it on one line (the 640 x 480 window of the first start),
// instead of forcing a side scroll bar: the lines above the last stand over
// the frame, the last one on it where a one-line title stands, and the
// contents move down by the lines added. Where the title fits, it looks and
// measures as a plain group box; title() stays the whole title.

#include <QGroupBox>
#include <QStringList>

namespace varkell::visual {

class WrappingGroupBox final : public QGroupBox {
public:
    explicit WrappingGroupBox(const QString& title, QWidget* parent = nullptr);

    // As narrow as the contents or the longest word of the title allow; as
    // high as the lines of the title at the present width need (the box
    // measures itself anew once resized).
    QSize minimumSizeHint() const override;
    // As wide as the contents and the title on one line want, and as high
    // as that width needs.
    QSize sizeHint() const override;
    // The height at a width counts the title's lines at that width, so that
    // a FlowLayout can offer the box a narrower place where it grows higher.
    // (Qt's own layouts ask the box's layout instead, which knows the lines
    // of the present width only; they see the box grow once it is resized.)
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The box width a one-line title of this text needs.
    int titleWidth(const QString& text) const;
    // The title's lines at this width of the box (one where it fits).
    QStringList titleLines(int width) const;
    // The height the lines above the last one take.
    int linesAbove(int width) const;
    // The contents margins the style gives a one-line title, moved down by
    // the lines above it at the present width.
    void placeContents();

    int above_ = 0;
};

}  // namespace varkell::visual
