#pragma once
// The NR530 plug-in's form inside the host's page area: the ten pages (one
// shown at a time, no tabs) and the 1 s clock timer.

#include <QStackedWidget>
#include <QTimer>
#include <QWidget>

#include <array>

#include "visual-nr530/page_catalog.h"
#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class DescriptionPage;

class FormNr530 final : public QWidget {
public:
    FormNr530(ConverterServices& services, QWidget* parent);

    ConverterPage* page(int index) const;
    int activePage() const;
    void setActivePage(int index);
    void resizeArea(int height, int width);
    QTimer* clockTimer() const { return timer1_; }
    DescriptionPage* descriptionPage() const;

private:
    QStackedWidget* pageControl1_;
    QTimer* timer1_;
    std::array<ConverterPage*, kPageCount> pages_{};
};

}  // namespace varkell::nr530_visual
