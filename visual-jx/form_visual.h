#pragma once
// The plug-in's form inside the host's page area: a page control holding
// every page of the generation (one shown at a time, no tabs) and the 1 s
// clock timer.

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class VisualJx;

class FormVisual final : public QWidget {
public:
    FormVisual(VisualJx& plugin, QWidget* parent);

    JxPage* page(int index) const;
    int activePage() const;
    void setActivePage(int index);
    // The page area's height and width.
    void resizeArea(int height, int width);
    // The help-page browser goes away when the plug-in is disconnected.
    void releaseBrowser();

    QTimer* clockTimer() const { return timer1_; }

private:
    QStackedWidget* pageControl1_;
    QTimer* timer1_;
    std::vector<JxPage*> pages_;
};

}  // namespace varkell::jx_visual
