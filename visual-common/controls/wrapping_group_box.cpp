#include "visual-common/controls/wrapping_group_box.h"

#include <QEvent>
#include <QLayout>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>

namespace varkell::visual {

namespace {

constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;

// A line of the title as the style shows a whole title: a space on each side.
QString padded(const QString& line) { return QLatin1Char(' ') + line + QLatin1Char(' '); }

}  // namespace

WrappingGroupBox::WrappingGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

int WrappingGroupBox::titleWidth(const QString& text) const {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = text;
    const QFontMetrics metrics = fontMetrics();
    const QSize label(metrics.horizontalAdvance(text) + metrics.horizontalAdvance(QLatin1Char(' ')), metrics.height());
    return style()->sizeFromContents(QStyle::CT_GroupBox, &option, label, this).width();
}

QStringList WrappingGroupBox::titleLines(int width) const {
    if (titleWidth(title()) <= width) return {title()};
    QStringList lines;
    QString line;
    for (const QString& word : title().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && titleWidth(padded(longer)) > width) {
            lines << padded(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines << padded(line);
    return lines;
}

int WrappingGroupBox::linesAbove(int width) const {
    return (static_cast<int>(titleLines(width).size()) - 1) * fontMetrics().height();
}

QSize WrappingGroupBox::minimumSizeHint() const {
    // The contents' own minimum, or the longest word of the title on a line.
    int narrowest = QWidget::minimumSizeHint().width();
    for (const QString& word : title().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        narrowest = std::max(narrowest, titleWidth(padded(word)));
    return {std::min(narrowest, QGroupBox::minimumSizeHint().width()), QGroupBox::minimumSizeHint().height()};
}

QSize WrappingGroupBox::sizeHint() const {
    const int width = std::max(QGroupBox::sizeHint().width(), titleWidth(title()));
    return {width, heightForWidth(width)};
}

int WrappingGroupBox::heightForWidth(int width) const {
    // The contents as the layout measures them with the margins of the
    // present width, moved by the difference in the lines above the title.
    const QLayout* contents = layout();
    int height = 0;
    if (contents != nullptr && contents->hasHeightForWidth()) {
        height = contents->totalHeightForWidth(width);
    } else {
        height = QGroupBox::sizeHint().height();
    }
    height = std::max(height, QGroupBox::minimumSizeHint().height());
    return height - above_ + linesAbove(width);
}

// The layout of the box measures the contents with these margins.
void WrappingGroupBox::placeContents() {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect contents = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this);
    above_ = linesAbove(width());
    setContentsMargins(contents.left() - option.rect.left(), contents.top() - option.rect.top() + above_,
                       option.rect.right() - contents.right(), option.rect.bottom() - contents.bottom());
}

void WrappingGroupBox::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    const int above = above_;
    placeContents();
    if (above != above_) updateGeometry();
}

void WrappingGroupBox::changeEvent(QEvent* event) {
    // The style sets the margins anew for a new font or style.
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) placeContents();
}

void WrappingGroupBox::paintEvent(QPaintEvent* event) {
    const QStringList lines = titleLines(width());
    if (lines.size() < 2) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Where the style puts a one-line title; the last line goes there,
    // lowered by the lines above it, and so does the frame below it.
    const QRect oneLine = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    option.rect.setTop(option.rect.top() + above_);
    option.text = lines.last();
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    const int lineHeight = fontMetrics().height();
    const int count = static_cast<int>(lines.size());
    for (int line = 0; line < count; ++line) {
        const QRect shown(oneLine.left(), oneLine.top() + above_ - (count - 1 - line) * lineHeight,
                          width() - oneLine.left(), oneLine.height());
        style()->drawItemText(&painter, shown, kTextFlags, palette(), isEnabled(), lines[line],
                              QPalette::WindowText);
    }
}

}  // namespace varkell::visual
