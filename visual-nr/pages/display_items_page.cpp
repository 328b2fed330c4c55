#include "visual-nr/pages/display_items_page.h"

#include <QVBoxLayout>

#include <cstring>

#include "interfaces/device_library.h"
#include "platform/qt_text.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

namespace {
constexpr int kMaxDisplayItems = 255;
constexpr const char* kEndOfItems = "+++";
}  // namespace

DisplayItemsPage::DisplayItemsPage(QWidget* parent)
    : NrPage(kDisplayItemsPage, "DisplayItemsPage", parent), listBox1_(new QListWidget(this)) {
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listBox1_);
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
