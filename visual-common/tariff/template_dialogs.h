#pragma once
// Opening and saving tariff-template files (*.tp) through the user's file
// dialogs, for every page that keeps a program in template files: a bad file
// leaves the image as it was and says why under "Ошибка!"; a save goes through a
// temporary file and a rename, so a failed one keeps the old file whole.

#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_template_file.h"

namespace varkell::visual {

// Asks for a template file and reads it into `image`; true when the image
// was replaced (false also when the user cancelled). With `rules`, a program
// that meter group cannot hold is refused too.
bool openTemplateWithDialog(TarifTemplateFile& image, const TariffRules* rules = nullptr);
// Asks for a file name and writes `image` there; true when it was written,
// and then the user is told where.
bool saveTemplateWithDialog(const TarifTemplateFile& image);
// For a meter that keeps the year's special dates in one list: warns, when
// `image` (an opened template) keeps dates month by month as JX templates do,
// which dates that meter is never sent.
void tellDatesOutsideYearList(const TarifTemplateFile& image);
// The template editor in a meter group that keeps the year's special dates
// in one list: tells, when `image` keeps dates month by month, that the
// template keeps them but this group cannot edit them.
void tellDatesKeptInTemplate(const TarifTemplateFile& image);

}  // namespace varkell::visual
