#pragma once
// The NR530 plug-in's form inside the host's page area: the ten pages (one
// shown at a time, no tabs) and the 1 s clock timer.

#include <array>

#include "visual-common/frame/page_form.h"
#include "visual-nr530/page_catalog.h"
#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class AuthorizationPage;
class DescriptionPage;

class FormNr530 final : public visual::PageForm {
public:
    FormNr530(ConverterServices& services, QWidget* parent);

    ConverterPage* page(int index) const;
    // Shows the form as well: a page opened from the menu is always seen.
    void setActivePage(int index);
    DescriptionPage* descriptionPage() const;
    AuthorizationPage* authorizationPage() const;

private:
    std::array<ConverterPage*, kPageCount> pages_{};
};

}  // namespace varkell::nr530_visual
