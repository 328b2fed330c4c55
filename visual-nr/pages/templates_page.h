#pragma once
// "Шаблоны": the whole tariff program between the meter, the plug-in's tariff
// image and template files (*.tp), and the clears of the image.

#include <QPushButton>

#include "visual-nr/pages/nr_page.h"
#include "visual-nr/tariff_session.h"

namespace varkell::nr_visual {

class TemplatesPage final : public NrPage {
public:
    explicit TemplatesPage(QWidget* parent = nullptr);
    void attachSession(const TariffSession* session) { session_ = session; }

private:
    void openTemplate();
    void saveTemplate();
    void readProgram();
    void writeProgram();

    const TariffSession* session_ = nullptr;
};

}  // namespace varkell::nr_visual
