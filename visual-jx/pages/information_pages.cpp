/*
 * Fills two pages with fixed content about the connected meter. InformationPage shows the meter's
 * picture, rated-data text and property rows in an InformationView each time it is entered.
 * DescriptionPage opens the meter's .mht help archive from the program's help folder in an
 * embedded browser, which release() destroys.
 */
#include "visual-jx/pages/information_pages.h"

#include <QVBoxLayout>

#include "platform/dynamic_library.h"
#include "visual-jx/meter_texts.h"

namespace varkell::jx_visual {

InformationPage::InformationPage(VisualJx& plugin)
    : JxPage(PageId::Information, "InformationPage", plugin), view_(new visual::InformationView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
}

void InformationPage::prepare() {
    TMeterDevice& store = plugin().store();
    const MeterDescriptionJx& meter = store.Description;
    view_->showPicture(pictureName(meter));
    // On JX6 meters, entering the page also writes the store's DecimalPlaces from the configured
    // decimal code. Other generations leave the stored value as it is.
    if (plugin().generation().isJx6()) store.DecimalPlaces = decimalPlacesOf(meter.Config.DecimalCode);
    view_->show(ratedDataText(meter), informationRows(plugin().generation(), meter));
}

DescriptionPage::DescriptionPage(VisualJx& plugin)
    : JxPage(PageId::Description, "DescriptionPage", plugin), webBrowser1_(new visual::MhtmlBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser1_);
}

void DescriptionPage::prepare() {
    // webBrowser1_ is a QPointer, so once release() has deleted the browser it reads null and
    // prepare does nothing.
    if (!webBrowser1_) return;
    const std::string file = pictureName(plugin().meter()) + ".mht";
    webBrowser1_->openArchive(QString::fromStdString(platform::joinPath(plugin().programFolder(), "help", file)));
}

// Deleting through the QPointer nulls it, so a second release deletes a null pointer, which does
// nothing.
void DescriptionPage::release() { delete webBrowser1_.data(); }

}  // namespace varkell::jx_visual
