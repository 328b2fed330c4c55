#pragma once
// The form of a visualization plug-in inside the host's page area: a page
// control holding every page (one shown at a time, no tabs) and the 1 s
// clock timer. Each plug-in's form adds its pages in index order.

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

namespace varkell::visual {

class PageForm : public QWidget {
public:
    explicit PageForm(QWidget* parent);

    int activePage() const;
    // An index without a page changes nothing.
    void setActivePage(int index);
    // The page area's height and width.
    void resizeArea(int height, int width);
    QTimer* clockTimer() const { return timer1_; }

protected:
    void addPage(QWidget* page) { pageControl1_->addWidget(page); }
    // The page at `index`, or null.
    QWidget* pageWidget(int index) const { return pageControl1_->widget(index); }

private:
    QStackedWidget* pageControl1_;
    QTimer* timer1_;
};

}  // namespace varkell::visual
