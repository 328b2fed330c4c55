/*
 * Shows the converter's help archive in an MhtmlBrowser that fills the page with no margins.
 * prepare reopens help/NR530.mht under the program folder each time the page is shown.
 */
#include "visual-nr530/pages/description_page.h"

#include <QVBoxLayout>

#include "platform/dynamic_library.h"
#include "visual-nr530/converter_services.h"

namespace varkell::nr530_visual {

DescriptionPage::DescriptionPage(ConverterServices& services, QWidget* parent)
    : ConverterPage(services, "DescriptionPage", parent), webBrowser1_(new visual::MhtmlBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser1_);
}

void DescriptionPage::prepare() {
    // The QPointer becomes null once destroyBrowser has deleted the browser, so prepare then does
    // nothing.
    if (!webBrowser1_) return;
    const std::string path = platform::joinPath(services_.programFolder(), "help", "NR530.mht");
    webBrowser1_->openArchive(QString::fromStdString(path));
}

}  // namespace varkell::nr530_visual
