/*
 * Makes a combo box selectable only. It turns editing off and installs a key filter that swallows
 * every key press carrying a printable character and shows a notice instead. Keys with no
 * printable text pass through to the list.
 */
#include "visual-jx/pages/choice_list.h"

#include <QComboBox>
#include <QKeyEvent>

#include "platform/qt_typed_field.h"

namespace varkell::jx_visual {

namespace {

class TypedCharacterRefusal final : public QObject {
public:
    // Parented to the list, so the filter is destroyed together with it.
    explicit TypedCharacterRefusal(QComboBox* list) : QObject(list), list_(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Arrows, Enter and other keys with no printable text reach the list unchanged.
        if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
        platform::showFieldNotice(list_, QStringLiteral("Здесь значение выбирается из списка."));
        // Returning true swallows the key, so the combo box's letter search never sees it.
        return true;
    }

private:
    QComboBox* list_;
};

}  // namespace

void chooseOnlyFromList(QComboBox* list) {
    list->setEditable(false);
    list->installEventFilter(new TypedCharacterRefusal(list));
}

}  // namespace varkell::jx_visual
