/*
 * Lists the meter's display item names, which the device library is asked for on the first
 * prepare. The button sends the chosen row's index as the item number to the device library's set
 * command.
 */
#include "visual-nr/pages/display_items_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/device/display_items.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

DisplayItemsPage::DisplayItemsPage(QWidget* parent)
    : NrPage(kDisplayItemsPage, "DisplayItemsPage", parent), listBox1_(new QListWidget(this)) {
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    auto* button45 = makeButton(this, "Button45", QStringLiteral("Индицировать"));
    connect(button45, &QPushButton::clicked, this, [this] { showItem(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox1_);
    layout->addWidget(button45);
}

void DisplayItemsPage::showItem() {
    PageAction action(*this);
    if (!action) return;
    const int item = listBox1_->currentRow();
    auto* setCommand = action.find(device_api::kSetCommand);
    // Nothing is sent when no row is chosen (-1), when the index does not fit the uint8_t
    // argument, or when the library has no set command.
    if (item < 0 || item > 255 || setCommand == nullptr) return;
    // A failed command ends here, with no progress and no correction line.
    if (!action.check(setCommand(static_cast<uint8_t>(item)))) return;
    action.progress(100);
    action.correctionLine();
}

void DisplayItemsPage::prepare(const PageContext& context) {
    // The list is asked for once; later entries keep it.
    if (listBox1_->count() > 0) return;
    listBox1_->addItems(visual::readDisplayItemNames(context.device, context.checkResult));
    // The first row is selected so that the button has an item from the start.
    if (listBox1_->count() > 0) listBox1_->setCurrentRow(0);
}

}  // namespace varkell::nr_visual
