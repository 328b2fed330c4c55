#pragma once
// Boxes of a page side by side while the page area is wide enough, wrapping
// to the next row when it is not: a page of many group boxes shows them in
// three columns on a wide screen and in one on the 640 x 480 screen of the
// first start, instead of needing a side scroll bar there. The boxes keep
// their order and their own heights, top-aligned in rows as high as their
// highest box (or packed, see setPacked); hidden boxes take no room.

#include <QLayout>
#include <QList>

#include <utility>

namespace varkell::visual {

class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    // Boxes of one kind (the tariff registers) in even columns: as many as
    // the widest box allows, all of one width, filling the row.
    void setEvenColumns(bool even) { evenColumns_ = even; }
    // At most this many even columns, however wide the area (0: no limit),
    // and no more than there are boxes shown: a page keeps the columns it
    // was designed with on a wide screen.
    void setMaximumColumns(int columns) { maximumColumns_ = columns; }
    // Boxes of many heights (a settings page): each box goes as high up as
    // it fits beside and under the boxes before it, instead of every row
    // starting under the tallest box of the row before.
    void setPacked(bool packed) { packed_ = packed; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    // Every box in one row.
    QSize sizeHint() const override;
    // The widest box alone in a row (a box that wraps its texts at its
    // narrowest).
    QSize minimumSize() const override;

private:
    // Lays the boxes out in `rect` (or only measures, `apply` false); answers
    // the height they take.
    int arrange(const QRect& rect, bool apply) const;
    // The packed arrangement of boxes of these sizes in `area`; answers the
    // lowest edge.
    int pack(const QRect& area, const QList<std::pair<QLayoutItem*, QSize>>& boxes, bool apply) const;
    int gap() const;

    QList<QLayoutItem*> items_;
    bool evenColumns_ = false;
    int maximumColumns_ = 0;
    bool packed_ = false;
};

}  // namespace varkell::visual
