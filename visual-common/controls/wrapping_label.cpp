#include "visual-common/controls/wrapping_label.h"

#include <algorithm>

namespace varkell::visual {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize WrappingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    // Its lines as written (a text may break its own lines), each on one line.
    const QSize line = fontMetrics().size(0, text());
    const QSize wrapped = QLabel::sizeHint();
    return {std::max(wrapped.width(), line.width() + around + margins.left() + margins.right()),
            line.height() + around + margins.top() + margins.bottom()};
}

}  // namespace varkell::visual
