#pragma once
// A caption that keeps its one line wherever the page area allows it and
// wraps at word boundaries where it does not (the 640 x 480 window of the
// first start). A plain word-wrapped label prefers a few short lines even on
// a wide page; this one prefers its line (or the lines its text breaks
// itself).

#include <QLabel>

namespace varkell::visual {

class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

}  // namespace varkell::visual
