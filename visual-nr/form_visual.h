#pragma once
// The plug-in's form inside the host's page area: a page control holding
// every page (only one shown at a time, no tabs) and the 1 s clock timer.


#include <array>

#include "visual-common/frame/page_form.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class DescriptionPage;
class TariffDayPage;

class FormVisual final : public visual::PageForm {
public:
    explicit FormVisual(QWidget* parent);

    // What the buttons of every page use.
    void attachServices(PageServices* services);
    NrPage* page(int index) const;

    DescriptionPage* descriptionPage() const;
    TariffDayPage* tariffDayPage() const;
    // Ends the reads that run from the event loop (the load profile) before
    // the plug-in lets go of the device library.
    void stopReads();

private:
    std::array<NrPage*, kPageCount> pages_{};
};

}  // namespace varkell::nr_visual
