#include "visual-common/controls/wrapping_label.h"

#include <algorithm>

namespace varkell::visual {

WrappingLabel::WrappingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize WrappingLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    const QSize line = fontMetrics().size(Qt::TextSingleLine, text());
    const QSize wrapped = QLabel::sizeHint();
    return {std::max(wrapped.width(), line.width() + around + margins.left() + margins.right()),
            line.height() + around + margins.top() + margins.bottom()};
}

}  // namespace varkell::visual
