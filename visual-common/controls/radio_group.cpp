/*
 * Keeps the choices as wrapping radio buttons in an exclusive QButtonGroup whose ids are the item
 * indexes, and places them in a grid column by column; removeItem rebuilds the whole list, then
 * moves the selection to follow it.
 */
#include "visual-common/controls/radio_group.h"

#include <algorithm>

#include "visual-common/controls/wrapping_buttons.h"

namespace varkell::visual {

RadioGroup::RadioGroup(const QString& objectName, const QString& title, const QStringList& items,
                       QWidget* parent)
    : QGroupBox(title, parent), layout_(new QGridLayout(this)), buttons_(new QButtonGroup(this)) {
    setObjectName(objectName);
    buttons_->setExclusive(true);
    setItems(items);
}

int RadioGroup::count() const { return static_cast<int>(buttons_->buttons().size()); }

QString RadioGroup::item(int index) const {
    QAbstractButton* button = buttons_->button(index);
    return button != nullptr ? button->text() : QString();
}

QStringList RadioGroup::items() const {
    QStringList texts;
    for (int i = 0; i < count(); ++i) texts << item(i);
    return texts;
}

void RadioGroup::addItem(const QString& text) {
    auto* button = new WrappingRadioButton(text, this);
    // The id is the count before adding, so ids run 0, 1, 2 in the order added and button(index)
    // finds item index.
    buttons_->addButton(button, count());
    arrangeItems();
}

void RadioGroup::setRowsPerColumn(int rows) {
    // At least one row, so arrangeItems never divides by zero.
    rowsPerColumn_ = std::max(rows, 1);
    arrangeItems();
}

void RadioGroup::arrangeItems() {
    const int total = count();
    // Columns first, then rows evened over them: 10 items at 8 per column give 2 columns of 5, not
    // 8 and 2.
    const int columns = (total + rowsPerColumn_ - 1) / rowsPerColumn_;
    const int rows = columns > 0 ? (total + columns - 1) / columns : 0;
    for (int index = 0; index < total; ++index) {
        QAbstractButton* button = buttons_->button(index);
        layout_->removeWidget(button);
        layout_->addWidget(button, index % rows, index / rows);
    }
}

void RadioGroup::removeItem(int index) {
    if (index < 0 || index >= count()) return;
    QStringList texts = items();
    const int selected = itemIndex();
    texts.removeAt(index);
    setItems(texts);
    // The rebuilt buttons start unchecked, so the selection is set again: the removed item leaves
    // nothing selected and a later one moves down one (selected 2, remove 0, select 1).
    setItemIndex(selected == index ? -1 : (selected > index ? selected - 1 : selected));
}

void RadioGroup::setItems(const QStringList& items) {
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    for (const QString& text : items) addItem(text);
}

int RadioGroup::itemIndex() const { return buttons_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps its checked button; unchecking needs it off.
    buttons_->setExclusive(false);
    for (QAbstractButton* button : buttons_->buttons()) button->setChecked(false);
    buttons_->setExclusive(true);
}

}  // namespace varkell::visual
