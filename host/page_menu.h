#pragma once
// The page menu on the left of the main window: one panel per group of the
// hosted plug-in's menu, each listing its items with their icons.

#include <QIcon>
#include <QToolBox>
#include <string>
#include <vector>

#include "host/menu_table.h"

namespace varkell::host {

class PageMenu : public QToolBox {
    Q_OBJECT
public:
    explicit PageMenu(QWidget* parent = nullptr);

    int panelCount() const { return count(); }
    void removeAllPanels();
    // One panel per group; an item whose image index has no icon gets none.
    void addPanels(const std::vector<PageMenuGroup>& groups, const std::vector<QIcon>& icons);
    // The caption (cp1251) of the first item of the first panel that has
    // items; empty when there is none.
    std::string firstItemCaption() const;
    // Acts as a click on the item with this caption; false when no item has it.
    bool clickItem(const std::string& caption);
    // Shows the item with this caption as the current one, without a click;
    // false when no item has it.
    bool selectItem(const std::string& caption);
    // Gives the keyboard to the list of the open panel.
    void focusCurrentList();

    // The width that shows the longest group or item caption whole, within
    // kMinimumWidth..kMaximumWidth.
    int preferredWidth() const;
    static constexpr int kMinimumWidth = 140;
    static constexpr int kMaximumWidth = 360;

signals:
    // An item was clicked, or the keyboard moved the highlight onto it; its
    // caption as the plug-in gave it (cp1251).
    void itemClicked(const std::string& caption);

private:
    int captionsWidth_ = 0;
};

}  // namespace varkell::host
