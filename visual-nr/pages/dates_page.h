#pragma once
// "Особые даты": the shared special-dates editor on the year's dates of the
// plug-in's tariff image, and the read and write of the year's dates.

#include <QPushButton>

#include "visual-common/special_dates_editor.h"
#include "visual-common/tariff_image.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class SpecialDatesPage final : public NrPage {
public:
    explicit SpecialDatesPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // TarifDatesUpdate: puts every month block of the image in date order
    // and lists the year's special dates (block 1) with their day programs.
    void showDates(visual::TarifTemplateFile& image);

private:
    // The plug-in's tariff image.
    visual::TarifTemplateFile* image() const;
    void readDates();
    void writeDates();

    visual::SpecialDatesEditor* editor_;
    QPushButton* button105_;
    QPushButton* writeButton40_;
    QPushButton* button106_;
    QPushButton* writeButton47_;
};

}  // namespace varkell::nr_visual
