#pragma once
// The form of a visualization plug-in inside the host's page area: a page
// control holding every page (one shown at a time, no tabs) and the 1 s
// clock timer. Each plug-in's form adds its pages in index order.

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/running_clock.h"

namespace varkell::visual {

class PageForm : public QWidget {
public:
    explicit PageForm(QWidget* parent);

    int activePage() const;
    // An index without a page changes nothing. A page other than the one
    // shown opens scrolled to its top.
    void setActivePage(int index);
    // The page area's height and width.
    void resizeArea(int height, int width);
    // Its ticks hand the plug-in's running meter clock to the host.
    QTimer* clockTimer() const { return timer1_; }
    // The clock timer ticks once a second, each tick just after `clock` has
    // moved on by a whole second. A plain one-second timer drifts against
    // the clock's seconds, and a tick that a meter exchange holds up then
    // finds the second it already showed: the host's clock would stand
    // still for two seconds and then jump.
    void startClock(const platform::RunningClock& clock);
    // The clock was set: its seconds now begin at another moment.
    void clockSet();
    void stopClock();

protected:
    // Every page sits in a scroll area of its own: a page larger than the
    // page area scrolls instead of squeezing its controls below the size
    // their texts need.
    void addPage(QWidget* page);
    // The page at `index`, or null.
    QWidget* pageWidget(int index) const;

private:
    void nextClockTick();

    QStackedWidget* pageControl1_;
    QTimer* timer1_;
    const platform::RunningClock* clock_ = nullptr;
    std::vector<QWidget*> pages_;
};

}  // namespace varkell::visual
