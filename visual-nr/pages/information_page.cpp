/*
 * Shows the meter's picture and its title with property rows in one information view that fills
 * the page; each prepare refreshes both from the given meter description.
 */
#include "visual-nr/pages/information_page.h"

#include <QVBoxLayout>

#include "visual-nr/meter_texts.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

InformationPage::InformationPage(QWidget* parent)
    : NrPage(kInformationPage, "InformationPage", parent), view_(new visual::InformationView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
}

void InformationPage::prepare(const PageContext& context) {
    view_->showPicture(pictureName(context.meter));
    view_->show(informationTitle(context.meter), informationRows(context.meter));
}

}  // namespace varkell::nr_visual
