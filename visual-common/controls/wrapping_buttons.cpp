/*
 * Both button classes share free functions that take a ButtonParts entry naming the style's
 * contents type, metrics, control and text sub-element for their kind. Sizes come from the style's
 * one-line size: the room beside the text plus the longest word gives the minimum width, and the
 * wrapped lines in place of one line give heightForWidth. Painting lets the style draw the button
 * without its text, then draws the text wrapped across the rest of the button.
 */
#include "visual-common/controls/wrapping_buttons.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace varkell::visual {

namespace {

// Shared by measuring and drawing, so the lines heightFor counts are the lines paint draws.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;

// What a kind of button needs from the style.
struct ButtonParts {
    QStyle::ContentsType contents;
    QStyle::PixelMetric indicatorWidth;
    QStyle::PixelMetric indicatorHeight;
    QStyle::PixelMetric spacing;
    QStyle::ControlElement control;
    QStyle::SubElement textRect;
};

constexpr ButtonParts kCheckBox{QStyle::CT_CheckBox, QStyle::PM_IndicatorWidth, QStyle::PM_IndicatorHeight,
                                QStyle::PM_CheckBoxLabelSpacing, QStyle::CE_CheckBox,
                                QStyle::SE_CheckBoxContents};
constexpr ButtonParts kRadioButton{QStyle::CT_RadioButton, QStyle::PM_ExclusiveIndicatorWidth,
                                   QStyle::PM_ExclusiveIndicatorHeight, QStyle::PM_RadioButtonLabelSpacing,
                                   QStyle::CE_RadioButton, QStyle::SE_RadioButtonContents};

// The room beside the text: the indicator, its spacing, and the style's own
// margins (what the one-line size hint adds to the text's width).
int besideText(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonParts& parts) {
    const QSize oneLine = button.style()->sizeFromContents(
        parts.contents, &option, button.fontMetrics().size(Qt::TextShowMnemonic, button.text()), &button);
    // E.g. a one-line hint 120 wide for text 96 wide leaves 24 pixels beside the text.
    return oneLine.width() - button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
}

int longestWord(const QAbstractButton& button) {
    int longest = 0;
    // Words split at spaces, empty parts from repeated spaces skipped; the widest word is the
    // narrowest the text can wrap to.
    for (const QString& word : button.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, button.fontMetrics().horizontalAdvance(word));
    return longest;
}

QSize narrowestSize(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonParts& parts) {
    const int indicator = button.style()->pixelMetric(parts.indicatorHeight, &option, &button);
    return {besideText(button, option, parts) + longestWord(button),
            std::max(indicator, button.fontMetrics().height())};
}

int heightFor(const QAbstractButton& button, const QStyleOptionButton& option, const ButtonParts& parts, int width) {
    // At least 1, so a width narrower than the room beside the text still measures.
    const int textWidth = std::max(1, width - besideText(button, option, parts));
    // Tall enough not to cut the text, so the rectangle's height is all the wrapped lines'.
    const QRect lines = button.fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), kTextFlags, button.text());
    const int oneLine = button.sizeHint().height();
    return std::max(oneLine, oneLine - button.fontMetrics().height() + lines.height());
}

void paint(QAbstractButton& button, QStyleOptionButton option, const ButtonParts& parts) {
    QPainter painter(&button);
    const QString text = option.text;
    // The option is a copy, cleared of its text so the style's control leaves the caption out.
    option.text.clear();
    // The indicator (and focus frame) as the style draws it, then the text,
    // wrapped within the part of the button the style leaves for it.
    button.style()->drawControl(parts.control, &option, &painter, &button);
    QRect textArea = button.style()->subElementRect(parts.textRect, &option, &button);
    // Stretched to the button's right edge, so the text uses the whole width the button was given.
    textArea.setRight(button.rect().right());
    button.style()->drawItemText(&painter, textArea, kTextFlags, option.palette, button.isEnabled(), text,
                                 QPalette::WindowText);
}

// Narrower than one line and as high as the wrapped lines need.
QSizePolicy wrappingPolicy() {
    // Preferred width lets a layout shrink it to minimumSizeHint; Minimum height keeps it at least
    // its hint; the flag makes layouts ask heightForWidth.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    return policy;
}

}  // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setSizePolicy(wrappingPolicy());
}

QSize WrappingCheckBox::minimumSizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return narrowestSize(*this, option, kCheckBox);
}

int WrappingCheckBox::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return heightFor(*this, option, kCheckBox, width);
}

// Paints entirely here, with the option filled from the button's current state.
void WrappingCheckBox::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    paint(*this, option, kCheckBox);
}

WrappingRadioButton::WrappingRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
    setSizePolicy(wrappingPolicy());
}

QSize WrappingRadioButton::minimumSizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return narrowestSize(*this, option, kRadioButton);
}

int WrappingRadioButton::heightForWidth(int width) const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return heightFor(*this, option, kRadioButton, width);
}

void WrappingRadioButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    paint(*this, option, kRadioButton);
}

}  // namespace varkell::visual
