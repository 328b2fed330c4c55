#pragma once
// Opening and saving tariff-template files (*.tp) through the user's file
// dialogs, for every page that keeps a program in template files: a bad file
// leaves the image as it was and says "Ошибка!"; a save goes through a
// temporary file and a rename, so a failed one keeps the old file whole.

#include <functional>

#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_template_file.h"

namespace varkell::visual {

// Whether a sound template suits the meter the program is edited for.
using TemplateFits = std::function<bool(const TarifTemplateFile&)>;

// Asks for a template file and reads it into `image`; true when the image
// was replaced (false also when the user cancelled). A template that `fits`
// refuses is a bad file too.
bool openTemplateWithDialog(TarifTemplateFile& image, const TemplateFits& fits = {});
// Asks for a file name and writes `image` there; true when it was written.
bool saveTemplateWithDialog(const TarifTemplateFile& image);

}  // namespace varkell::visual
