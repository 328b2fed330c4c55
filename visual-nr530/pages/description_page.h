#pragma once
// "Описание": the converter's help page (help/NR530.mht), shown inside the
// program.

#include <QPointer>

#include "visual-common/help/mhtml_browser.h"
#include "visual-nr530/pages/converter_page.h"

namespace varkell::nr530_visual {

class DescriptionPage final : public ConverterPage {
public:
    DescriptionPage(ConverterServices& services, QWidget* parent);
    void prepare() override;
    // The browser goes away when the plug-in is disconnected.
    void destroyBrowser() { delete webBrowser1_.data(); }

private:
    QPointer<visual::MhtmlBrowser> webBrowser1_;
};

}  // namespace varkell::nr530_visual
