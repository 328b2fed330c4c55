/*
 * Keeps its widgets in one margin-free box layout that runs left to right while its width holds
 * every shown part side by side, and top to bottom otherwise. Each add records a Part, and lists
 * also record their own minimum width, which arrange() gives back to them only while they sit
 * beside the others. A resize or an added list reruns arrange(). minimumSizeHint() offers the
 * stacked width, so a parent can make it narrower than the side-by-side width.
 */
#include "visual-common/controls/beside_or_below.h"

#include <algorithm>

namespace varkell::visual {

BesideOrBelow::BesideOrBelow(QWidget* parent)
    : QWidget(parent), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
}

void BesideOrBelow::addWidget(QWidget* widget, int stretch) {
    parts_.append({widget, 0});
    layout_->addWidget(widget, stretch);
    updateGeometry();
}

void BesideOrBelow::addLayout(QLayout* layout, int stretch) {
    auto* part = new QWidget(this);
    layout->setContentsMargins(0, 0, 0, 0);
    part->setLayout(layout);
    addWidget(part, stretch);
}

void BesideOrBelow::addList(QWidget* list, int stretch) {
    parts_.append({list, list->minimumWidth()});
    layout_->addWidget(list, stretch);
    arrange();
}

int BesideOrBelow::besideWidth() const {
    int width = 0;
    int shown = 0;
    for (const Part& part : parts_) {
        if (part.widget->isHidden()) continue;
        // The beside minimum still counts after arrange() has set a list's own minimum to 0 below.
        // For example, parts needing 300 and 200 with spacing 6 need 506.
        width += std::max({part.besideMinimumWidth, part.widget->minimumWidth(),
                           part.widget->minimumSizeHint().width()});
        ++shown;
    }
    return width + std::max(0, shown - 1) * layout_->spacing();
}

int BesideOrBelow::belowWidth() const {
    int width = 0;
    for (const Part& part : parts_) {
        if (part.widget->isHidden()) continue;
        // A list below the others keeps no minimum width of its own.
        const int own = part.besideMinimumWidth > 0 ? 0 : part.widget->minimumWidth();
        width = std::max({width, own, part.widget->minimumSizeHint().width()});
    }
    return width;
}

QSize BesideOrBelow::minimumSizeHint() const {
    return {belowWidth(), layout_->minimumSize().height()};
}

void BesideOrBelow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void BesideOrBelow::arrange() {
    const bool beside = width() >= besideWidth();
    for (const Part& part : parts_) {
        // Below, a list drops its minimum width and asks for its preferred height, so its rows
        // show.
        if (part.besideMinimumWidth == 0) continue;
        part.widget->setMinimumWidth(beside ? part.besideMinimumWidth : 0);
        part.widget->setMinimumHeight(beside ? 0 : part.widget->sizeHint().height());
    }
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Only a change of direction asks the parent for new geometry.
    if (layout_->direction() == direction) return;
    layout_->setDirection(direction);
    updateGeometry();
}

}  // namespace varkell::visual
