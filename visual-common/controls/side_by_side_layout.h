#pragma once
// Two parts of a page side by side while the page area is wide enough, the
// second under the first when it is not: a list beside the boxes that fill
// it on a wide screen, the boxes under the list on the 640 x 480 screen of
// the first start, instead of a side scroll bar there. Side by side, one
// part keeps its preferred width and the other (the first, unless told
// otherwise) takes the rest; one under the other, each is as wide as the
// area and as high as it needs at that width. Side by side, both start at
// the top; a part that grows downwards (a list) is as high as the row.
//
// The layout asks for the height of the arrangement it last laid out as its
// minimum rather than answering a height for every width: a page in a
// scroll area that answers heights for widths is held at its preferred
// height, and a page of charts and lists would then scroll on a wide screen
// instead of fitting them to the page area.

#include <QLayout>
#include <QList>
#include <QStyle>

namespace varkell::visual {

class SideBySideLayout final : public QLayout {
public:
    explicit SideBySideLayout(QWidget* parent = nullptr);
    ~SideBySideLayout() override;
    SideBySideLayout(const SideBySideLayout&) = delete;
    SideBySideLayout& operator=(const SideBySideLayout&) = delete;

    // The first item added is the first part, the second the second; more
    // are not laid out.
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    // A part made of a layout of its own.
    void addLayout(QLayout* layout);
    // The second part takes the width the first leaves, and the first
    // keeps its preferred width.
    void setSecondGrows(bool grows) { secondGrows_ = grows; }

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    void setGeometry(const QRect& rect) override;
    // Side by side.
    QSize sizeHint() const override;
    // One under the other, as wide as the wider part needs, and as high as
    // the arrangement last laid out needs.
    QSize minimumSize() const override;

    // Whether the parts lie side by side in an area this wide.
    bool sideBySideAt(int width) const;

private:
    int gap(QStyle::PixelMetric metric) const;
    // Lays the parts out in `rect`; answers the height they take.
    int arrange(const QRect& rect);

    QList<QLayoutItem*> items_;
    bool secondGrows_ = false;
    // The height the last laid-out arrangement needs, 0 before the first.
    int laidOutHeight_ = 0;
};

}  // namespace varkell::visual
