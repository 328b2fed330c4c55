/*
 * Lays out at most two items: arrange picks side by side or one under the other through
 * sideBySideAt, places both and returns the height used. setGeometry keeps that height in
 * laidOutHeight_ and, when it changed, queues an invalidate so the parent asks again for sizeHint
 * and minimumSize, which both report at least that height. The destructor deletes every item still
 * held.
 */
#include "visual-common/controls/side_by_side_layout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace varkell::visual {

namespace {

// The height an item takes at this width.
int heightAt(const QLayoutItem* item, int width) {
    const int preferred = item->sizeHint().height();
    // The larger of the preferred height and heightForWidth, so a wrapping part is never set lower
    // than its hint.
    return item->hasHeightForWidth() ? std::max(preferred, item->heightForWidth(width)) : preferred;
}

}  // namespace

SideBySideLayout::SideBySideLayout(QWidget* parent) : QLayout(parent) {}

SideBySideLayout::~SideBySideLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void SideBySideLayout::addItem(QLayoutItem* item) { items_.append(item); }

// Makes the layout a child of this one before it becomes a part.
void SideBySideLayout::addLayout(QLayout* layout) {
    addChildLayout(layout);
    addItem(layout);
}

QLayoutItem* SideBySideLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int SideBySideLayout::gap(QStyle::PixelMetric metric) const {
    if (spacing() >= 0) return spacing();
    const QWidget* owner = parentWidget();
    // A set spacing wins; otherwise the parent widget's style metric, 6 pixels without a parent
    // widget.
    return owner != nullptr ? owner->style()->pixelMetric(metric, nullptr, owner) : 6;
}

bool SideBySideLayout::sideBySideAt(int width) const {
    if (items_.size() < 2) return true;
    const QMargins margins = contentsMargins();
    const int area = width - margins.left() - margins.right();
    const QLayoutItem* growing = items_[secondGrows_ ? 1 : 0];
    const QLayoutItem* keeping = items_[secondGrows_ ? 0 : 1];
    // Fits when the area inside the margins holds the growing part's minimum width, the gap and
    // the kept part's preferred width: 300 + 6 + 250 = 556 fits in 600.
    return area >= growing->minimumSize().width() + gap(QStyle::PM_LayoutHorizontalSpacing) +
                       keeping->sizeHint().width();
}

void SideBySideLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int needed = arrange(rect);
    // An unchanged height queues nothing; otherwise each invalidate would bring another pass and
    // another invalidate.
    if (needed == laidOutHeight_) return;
    // The new height becomes the minimum once this layout pass is over.
    laidOutHeight_ = needed;
    // The context object drops the call if this layout is destroyed before the event loop runs it.
    QMetaObject::invokeMethod(this, [this] { invalidate(); }, Qt::QueuedConnection);
}

QSize SideBySideLayout::sizeHint() const {
    QSize size(0, 0);
    for (const QLayoutItem* item : items_.mid(0, 2)) {
        const QSize hint = item->sizeHint();
        size = QSize(size.width() + hint.width(), std::max(size.height(), hint.height()));
    }
    if (items_.size() >= 2) size.rwidth() += gap(QStyle::PM_LayoutHorizontalSpacing);
    const QMargins margins = contentsMargins();
    size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return {size.width(), std::max(size.height(), laidOutHeight_)};
}

QSize SideBySideLayout::minimumSize() const {
    QSize size(0, 0);
    for (const QLayoutItem* item : items_.mid(0, 2)) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    size += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return {size.width(), std::max(size.height(), laidOutHeight_)};
}

int SideBySideLayout::arrange(const QRect& rect) {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();
    if (items_.isEmpty()) return margins.top() + margins.bottom();
    QLayoutItem* first = items_[0];
    QLayoutItem* second = items_.value(1);
    if (second == nullptr) {
        first->setGeometry(area);
        return heightAt(first, area.width()) + margins.top() + margins.bottom();
    }
    if (sideBySideAt(rect.width())) {
        const int between = gap(QStyle::PM_LayoutHorizontalSpacing);
        const int secondWidth = secondGrows_ ? area.width() - between - first->sizeHint().width()
                                             : second->sizeHint().width();
        // The first takes what is left: area 800, gap 6, second 250 wide leaves 544 for the first.
        const int firstWidth = area.width() - between - secondWidth;
        const int firstHeight = heightAt(first, firstWidth);
        const int secondHeight = heightAt(second, secondWidth);
        // Both at the top; a part that grows downwards is as high as the row.
        const auto rowHeight = [&area](const QLayoutItem* item, int height) {
            return item->expandingDirections() & Qt::Vertical ? area.height() : std::min(area.height(), height);
        };
        first->setGeometry(QRect(area.x(), area.y(), firstWidth, rowHeight(first, firstHeight)));
        // Right-aligned: area.right() + 1 is one past the area's last pixel.
        second->setGeometry(
            QRect(area.right() + 1 - secondWidth, area.y(), secondWidth, rowHeight(second, secondHeight)));
        // The parts' needs, not their clipped row heights, so a part the row cannot hold raises
        // the minimum on the next pass.
        const int height = std::max(firstHeight, secondHeight);
        return height + margins.top() + margins.bottom();
    }
    const int firstHeight = heightAt(first, area.width());
    const int secondHeight = heightAt(second, area.width());
    // The vertical spacing metric here, the horizontal one side by side.
    const int between = gap(QStyle::PM_LayoutVerticalSpacing);
    first->setGeometry(QRect(area.x(), area.y(), area.width(), firstHeight));
    second->setGeometry(QRect(area.x(), area.y() + firstHeight + between, area.width(), secondHeight));
    return firstHeight + between + secondHeight + margins.top() + margins.bottom();
}

}  // namespace varkell::visual
