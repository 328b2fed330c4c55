/*
 * Shows the meter's help page in a browser that fills the page with no margins. prepare opens the
 * help file found for the context's meter in the program folder's "help" folder, or shows a blank
 * page when the meter has none.
 */
#include "visual-nr/pages/description_page.h"

#include <QVBoxLayout>

#include "platform/dynamic_library.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

DescriptionPage::DescriptionPage(QWidget* parent)
    : NrPage(kDescriptionPage, "DescriptionPage", parent), webBrowser1_(new MhtmlBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser1_);
}

void DescriptionPage::prepare(const PageContext& context) {
    // After destroyBrowser the QPointer is null, so prepare does nothing.
    if (!webBrowser1_) return;
    const HelpPage help = helpPage(context.meter);
    if (help.blank) {
        webBrowser1_->showBlank();
        return;
    }
    const std::string path = platform::joinPath(context.programFolder, "help", help.fileName);
    webBrowser1_->openArchive(QString::fromStdString(path));
}

void DescriptionPage::destroyBrowser() { delete webBrowser1_.data(); }

}  // namespace varkell::nr_visual
