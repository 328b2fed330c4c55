#include "visual-common/controls/flow_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace varkell::visual {

namespace {

// The height a box needs at this width, or -1 where its height does not
// follow its width. A widget is asked itself: its layout item would ask the
// widget's layout, which knows nothing of what the widget adds around it
// (the title lines of a WrappingGroupBox).
int heightAt(const QLayoutItem* item, int width) {
    const QWidget* widget = item->widget();
    if (widget == nullptr) return item->hasHeightForWidth() ? item->heightForWidth(width) : -1;
    const int height = widget->heightForWidth(width);
    return height < 0 ? -1 : std::clamp(height, widget->minimumHeight(), widget->maximumHeight());
}

// Whether a box may be narrower than it wants, its texts wrapping.
bool wraps(const QLayoutItem* item) { return heightAt(item, item->minimumSize().width()) >= 0; }

}  // namespace

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int FlowLayout::gap() const {
    if (spacing() >= 0) return spacing();
    const QWidget* owner = parentWidget();
    return owner != nullptr ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize FlowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return {width + std::max(0, shown - 1) * gap() + margins.left() + margins.right(),
            height + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // A box that wraps its texts may be narrower than its hint.
        const int width = wraps(item) ? item->minimumSize().width() : item->sizeHint().width();
        size = size.expandedTo(QSize(width, item->minimumSize().height()));
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int spacing = gap();
    // A box wider than the whole row takes the row's width where it can
    // (its text wraps), and the height it then needs.
    int columnWidth = 0;
    if (evenColumns_) {
        int widest = 0;
        int shown = 0;
        for (const QLayoutItem* item : items_) {
            if (item->isEmpty()) continue;
            widest = std::max(widest, item->sizeHint().width());
            ++shown;
        }
        int columns = std::max(1, (area.width() + spacing) / std::max(1, widest + spacing));
        // Limited columns are a grid's: fewer boxes than columns share the row.
        if (maximumColumns_ > 0) columns = std::max(1, std::min({columns, maximumColumns_, shown}));
        columnWidth = std::max(widest, (area.width() - (columns - 1) * spacing) / columns);
    }
    const auto sizeOf = [&area, columnWidth](const QLayoutItem* item) {
        const QSize hint = columnWidth > 0 ? QSize(columnWidth, item->sizeHint().height()) : item->sizeHint();
        const int width = std::max(std::min(hint.width(), area.width()), item->minimumSize().width());
        const int height = std::max(hint.height(), heightAt(item, width));
        return QSize(width, height);
    };
    if (packed_) {
        QList<std::pair<QLayoutItem*, QSize>> boxes;
        for (QLayoutItem* item : items_) {
            if (!item->isEmpty()) boxes.append({item, sizeOf(item)});
        }
        if (boxes.isEmpty()) return contentsMargins().top() + contentsMargins().bottom();
        return pack(area, boxes, apply) - rect.y() + contentsMargins().bottom();
    }
    // The boxes of one row, placed once the row's height is known.
    QList<std::pair<QLayoutItem*, QSize>> row;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    const auto placeRow = [&] {
        int left = area.x();
        for (const auto& [item, size] : row) {
            if (apply) item->setGeometry(QRect(left, y, size.width(), size.height()));
            left += size.width() + spacing;
        }
        row.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = sizeOf(item);
        if (!row.isEmpty() && x + size.width() > area.right() + 1) {
            placeRow();
            y += rowHeight + spacing;
            x = area.x();
            rowHeight = 0;
        }
        row.append({item, size});
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    placeRow();
    const QMargins margins = contentsMargins();
    return y + rowHeight - rect.y() + margins.bottom();
}

// Each box in turn takes the place where its lower edge is highest, the
// leftmost of equal ones: at the area's left edge or right of a box already
// placed, under every placed box it would stand beside too closely.
int FlowLayout::pack(const QRect& area, const QList<std::pair<QLayoutItem*, QSize>>& boxes, bool apply) const {
    const int spacing = gap();
    QList<QRect> placed;
    int bottom = area.y();
    for (const auto& [item, wanted] : boxes) {
        // A box that wraps its texts may also go narrower (and higher) into
        // a gap its wanted width would not fit.
        QList<QSize> sizes{wanted};
        const int narrowest = item->minimumSize().width();
        if (narrowest < wanted.width() && wraps(item)) {
            sizes.append(QSize(narrowest, std::max(heightAt(item, narrowest), item->minimumSize().height())));
        }
        QList<int> lefts{area.x()};
        for (const QRect& other : placed) lefts.append(other.right() + 1 + spacing);
        QRect at(area.x(), -1, wanted.width(), wanted.height());
        for (const QSize& size : sizes) {
            for (const int left : lefts) {
                if (left != area.x() && left + size.width() > area.right() + 1) continue;
                int top = area.y();
                for (const QRect& other : placed) {
                    const bool besideTooClosely =
                        left < other.right() + 1 + spacing && other.left() < left + size.width() + spacing;
                    if (besideTooClosely) top = std::max(top, other.bottom() + 1 + spacing);
                }
                // The lowest bottom wins; of equal ones the leftmost.
                const int bottomEdge = top + size.height();
                if (at.y() < 0 || bottomEdge < at.bottom() + 1 || (bottomEdge == at.bottom() + 1 && left < at.x())) {
                    at = QRect(QPoint(left, top), size);
                }
            }
        }
        if (apply) item->setGeometry(at);
        placed.append(at);
        bottom = std::max(bottom, at.bottom() + 1);
    }
    return bottom;
}

}  // namespace varkell::visual
