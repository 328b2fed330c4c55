#include "visual-nr/pages/display_items_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "interfaces/device_library.h"
#include "platform/qt_text.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {
constexpr int kMaxDisplayItems = 255;
constexpr const char* kEndOfItems = "+++";
}  // namespace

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
    if (item < 0 || item > 255 || setCommand == nullptr) return;
    if (!action.check(setCommand(static_cast<uint8_t>(item)))) return;
    action.progress(100);
    action.correctionLine();
}

void DisplayItemsPage::prepare(const PageContext& context) {
    // The list is asked for once; later entries keep it.
    if (listBox1_->count() > 0) return;
    auto* getCommand = context.device != nullptr ? context.device->find(device_api::kGetCommand) : nullptr;
    if (getCommand != nullptr) {
        for (int item = 0; item < kMaxDisplayItems; ++item) {
            const char* name = nullptr;
            const uint8_t result = getCommand(static_cast<uint8_t>(item), &name);
            if (context.checkResult && !context.checkResult(result)) break;
            if (result != kResultOk || name == nullptr || std::strcmp(name, kEndOfItems) == 0) break;
            listBox1_->addItem(platform::fromCp1251(name));
        }
    }
    if (listBox1_->count() > 0) listBox1_->setCurrentRow(0);
}

}  // namespace varkell::nr_visual
