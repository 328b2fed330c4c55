#pragma once
// "Описание": the meter's help page, a single-file web page (.mht) from the
// program's help folder, shown inside the program.

#include <QPointer>

#include "visual-common/help/mhtml_browser.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

using visual::MhtmlBrowser;

class DescriptionPage final : public NrPage {
public:
    explicit DescriptionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // The browser goes away when the plug-in is disconnected.
    void destroyBrowser();
    MhtmlBrowser* browser() const { return webBrowser1_; }

private:
    QPointer<MhtmlBrowser> webBrowser1_;
};

}  // namespace varkell::nr_visual
