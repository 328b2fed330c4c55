#include "visual-nr530/form_nr530.h"

#include <QVBoxLayout>

#include "visual-nr530/pages/apply_page.h"
#include "visual-nr530/pages/authorization_page.h"
#include "visual-nr530/pages/description_page.h"
#include "visual-nr530/pages/information_page.h"
#include "visual-nr530/pages/register_page.h"

namespace varkell::nr530_visual {

FormNr530::FormNr530(ConverterServices& services, QWidget* parent)
    : QWidget(parent), pageControl1_(new QStackedWidget(this)), timer1_(new QTimer(this)) {
    setObjectName(QStringLiteral("FormVisual"));
    pageControl1_->setObjectName(QStringLiteral("PageControl1"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageControl1_);

    pages_ = {
        new InformationPage(services, pageControl1_),
        new DescriptionPage(services, pageControl1_),
        new RegisterPage(kAddressesPage, services, "AddressesPage", pageControl1_),
        new PasswordPage(services, pageControl1_),
        new RegisterPage(kRs232Page, services, "Rs232Page", pageControl1_),
        new RegisterPage(kRs485Page, services, "Rs485Page", pageControl1_),
        new RegisterPage(kCanPage, services, "CanPage", pageControl1_),
        new RegisterPage(kEncryptionPage, services, "EncryptionPage", pageControl1_),
        new ApplyPage(services, pageControl1_),
        new AuthorizationPage(services, pageControl1_),
    };
    for (ConverterPage* page : pages_) pageControl1_->addWidget(page);
}

ConverterPage* FormNr530::page(int index) const {
    return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

int FormNr530::activePage() const { return pageControl1_->currentIndex(); }

void FormNr530::setActivePage(int index) {
    if (ConverterPage* shown = page(index)) pageControl1_->setCurrentWidget(shown);
    show();
}

void FormNr530::resizeArea(int height, int width) { resize(width, height); }

DescriptionPage* FormNr530::descriptionPage() const {
    return static_cast<DescriptionPage*>(pages_[kDescriptionPage]);
}

}  // namespace varkell::nr530_visual
