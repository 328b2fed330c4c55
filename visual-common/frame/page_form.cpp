#include "visual-common/frame/page_form.h"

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

int PageForm::activePage() const { return pageControl1_->currentIndex(); }

void PageForm::setActivePage(int index) {
    if (pageWidget(index) != nullptr) pageControl1_->setCurrentIndex(index);
}

void PageForm::resizeArea(int height, int width) {
    height = std::max(height, 0);
    width = std::max(width, 0);
    resize(width, height);
    pageControl1_->setGeometry(0, 0, width, height);
}

}  // namespace varkell::visual
