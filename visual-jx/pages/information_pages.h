#pragma once
// "Информация": picture, rated data and the list of the meter's properties;
// "Описание": the meter's help page. Both consist of their entry alone.

#include <QPointer>

#include "visual-common/frame/information_view.h"
#include "visual-common/help/mhtml_browser.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class InformationPage final : public JxPage {
public:
    explicit InformationPage(VisualJx& plugin);
    void prepare() override;

private:
    visual::InformationView* view_;
};

class DescriptionPage final : public JxPage {
public:
    explicit DescriptionPage(VisualJx& plugin);
    void prepare() override;
    void release() override;
    visual::MhtmlBrowser* browser() const { return webBrowser1_; }

private:
    QPointer<visual::MhtmlBrowser> webBrowser1_;
};

}  // namespace varkell::jx_visual
