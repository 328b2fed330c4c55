#include "visual-nr/pages/display_items_page.h"

#include <QVBoxLayout>

#include "visual-common/display_items.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

DisplayItemsPage::DisplayItemsPage(QWidget* parent)
    : NrPage(kDisplayItemsPage, "DisplayItemsPage", parent), listBox1_(new QListWidget(this)) {
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox1_);
}

void DisplayItemsPage::prepare(const PageContext& context) {
    // The list is asked for once; later entries keep it.
    if (listBox1_->count() > 0) return;
    listBox1_->addItems(visual::readDisplayItemNames(context.device, context.checkResult));
    if (listBox1_->count() > 0) listBox1_->setCurrentRow(0);
}

}  // namespace varkell::nr_visual
