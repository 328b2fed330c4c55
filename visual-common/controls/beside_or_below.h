#pragma once
// Widgets side by side while the area is wide enough for all of them, one
// under the other where it is not (the 640 x 480 window of the first
// start): a chart with its list beside it on a wide screen, the list under
// the chart on a narrow one, instead of a side scroll bar. The widgets keep
// their order and stretch factors in both arrangements.

#include <QBoxLayout>
#include <QList>
#include <QWidget>

namespace varkell::visual {

class BesideOrBelow final : public QWidget {
public:
    explicit BesideOrBelow(QWidget* parent);

    void addWidget(QWidget* widget, int stretch = 0);
    // A part made of a layout of its own (held by a plain widget without margins).
    void addLayout(QLayout* layout, int stretch = 0);
    // A list whose own minimum width shows its columns whole beside the
    // others; under them it takes the width there is, scrolls its columns
    // inside itself and is as high as it would like to be, showing rows.
    void addList(QWidget* list, int stretch = 0);

    bool isBeside() const { return layout_->direction() == QBoxLayout::LeftToRight; }

    // As narrow as the widest widget alone, as high as the arrangement shown.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Part {
        QWidget* widget;
        int besideMinimumWidth;  // a list's own minimum width; 0 for the others
    };
    int besideWidth() const;
    int belowWidth() const;
    void arrange();

    QBoxLayout* layout_;
    QList<Part> parts_;
};

}  // namespace varkell::visual
