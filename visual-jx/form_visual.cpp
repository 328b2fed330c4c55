#include "visual-jx/form_visual.h"

#include <algorithm>

#include "visual-jx/pages/page_factory.h"
#include "visual-jx/visual_jx.h"

namespace varkell::jx_visual {

FormVisual::FormVisual(VisualJx& plugin, QWidget* parent)
    : QWidget(parent), pageControl1_(new QStackedWidget(this)), timer1_(new QTimer(this)) {
    setObjectName(QStringLiteral("FormVisual"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    for (int index = 0; index < plugin.generation().pageCount; ++index) {
        JxPage* page = makePage(*pageAt(plugin.generation(), index), plugin);
        pages_.push_back(page);
        pageControl1_->addWidget(page);
    }
    setActivePage(0);
}

JxPage* FormVisual::page(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

int FormVisual::activePage() const { return pageControl1_->currentIndex(); }

void FormVisual::setActivePage(int index) {
    if (page(index) != nullptr) pageControl1_->setCurrentIndex(index);
}

void FormVisual::resizeArea(int height, int width) {
    height = std::max(height, 0);
    width = std::max(width, 0);
    resize(width, height);
    pageControl1_->setGeometry(0, 0, width, height);
}

void FormVisual::releaseBrowser() {
    for (JxPage* page : pages_) page->release();
}

}  // namespace varkell::jx_visual
