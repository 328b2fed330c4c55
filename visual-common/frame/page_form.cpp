#include "visual-common/frame/page_form.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace varkell::visual {

PageForm::PageForm(QWidget* parent)
    : QWidget(parent), pageControl1_(new QStackedWidget(this)), timer1_(new QTimer(this)) {
    setObjectName(QStringLiteral("FormVisual"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
}

void PageForm::addPage(QWidget* page) {
    auto* scroll = new QScrollArea(pageControl1_);
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page fills the area when it fits and keeps its own minimum when not.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setBackgroundRole(QPalette::Button);
    scroll->setWidget(page);
    pageControl1_->addWidget(scroll);
    pages_.push_back(page);
}

QWidget* PageForm::pageWidget(int index) const {
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<std::size_t>(index)]
                                                                 : nullptr;
}

int PageForm::activePage() const { return pageControl1_->currentIndex(); }

void PageForm::setActivePage(int index) {
    if (pageWidget(index) == nullptr) return;
    // Another page opens at its top: an offset it kept from the last visit
    // would put other buttons under the spot the user last clicked.
    if (index != pageControl1_->currentIndex()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(pageControl1_->widget(index))) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->minimum());
            scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->minimum());
        }
    }
    pageControl1_->setCurrentIndex(index);
}

void PageForm::resizeArea(int height, int width) {
    height = std::max(height, 0);
    width = std::max(width, 0);
    resize(width, height);
    pageControl1_->setGeometry(0, 0, width, height);
}

}  // namespace varkell::visual
