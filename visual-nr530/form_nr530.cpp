/*
 * Builds the NR530 form's ten pages in the order of the Page enumeration, so that each index of
 * pages_ is also the page's menu index, and passes each page to PageForm through addPage. page
 * answers any index from that array, and descriptionPage and authorizationPage downcast the
 * entries at their fixed Page indexes. Those downcasts rely on the order of the list in the
 * constructor.
 */
#include "visual-nr530/form_nr530.h"

#include "visual-nr530/pages/apply_page.h"
#include "visual-nr530/pages/authorization_page.h"
#include "visual-nr530/pages/description_page.h"
#include "visual-nr530/pages/information_page.h"
#include "visual-nr530/pages/register_page.h"

namespace varkell::nr530_visual {

FormNr530::FormNr530(ConverterServices& services, QWidget* parent) : PageForm(parent) {
    // The entries must follow the Page enumeration. descriptionPage and authorizationPage
    // static_cast the pages at kDescriptionPage and kAuthorizationPage, so moving an entry here
    // would cast the wrong page. Each page is created without a parent and is then handed to
    // addPage.
    pages_ = {
        new InformationPage(services, nullptr),
        new DescriptionPage(services, nullptr),
        new RegisterPage(kAddressesPage, services, "AddressesPage", nullptr),
        new PasswordPage(services, nullptr),
        new RegisterPage(kRs232Page, services, "Rs232Page", nullptr),
        new RegisterPage(kRs485Page, services, "Rs485Page", nullptr),
        new RegisterPage(kCanPage, services, "CanPage", nullptr),
        new RegisterPage(kEncryptionPage, services, "EncryptionPage", nullptr),
        new ApplyPage(services, nullptr),
        new AuthorizationPage(services, nullptr),
    };
    for (ConverterPage* page : pages_) addPage(page);
}

ConverterPage* FormNr530::page(int index) const {
    // An index outside the ten pages answers nullptr instead of reading past the array. For
    // example, both -1 and 10 give nullptr.
    return index >= 0 && index < kPageCount ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

void FormNr530::setActivePage(int index) {
    PageForm::setActivePage(index);
    show();
}

DescriptionPage* FormNr530::descriptionPage() const {
    return static_cast<DescriptionPage*>(pages_[kDescriptionPage]);
}

AuthorizationPage* FormNr530::authorizationPage() const {
    return static_cast<AuthorizationPage*>(pages_[kAuthorizationPage]);
}

}  // namespace varkell::nr530_visual
