/*
 * Runs the user's file dialogs around the template reader and writer. Opening asks for a path and
 * reads it, with the meter group's check when rules are given. It replaces the image only on
 * success and otherwise shows templateRefusal. Saving adds the .tp extension, asks again before
 * replacing a file the dialog did not ask about, and then writes. Two notices list the dates kept
 * outside block 1.
 */
#include "visual-common/tariff/template_dialogs.h"

#include <filesystem>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/tariff/special_dates_editor.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"

namespace varkell::visual {

namespace {

// Captioned "Ошибка!", as every refused input.
void showFileError(const std::string& utf8Text) { showInputError(utf8Text); }

}  // namespace

bool openTemplateWithDialog(TarifTemplateFile& image, const TariffRules* rules) {
    // The filter is stored as UTF-8 and converted for the dialog; an empty path means the user
    // cancelled.
    const std::string path = platform::askOpenFilePath("", platform::cp1251Literal(kTemplateFilter));
    if (path.empty()) return false;
    TarifTemplateFile read{};
    std::string readProblem;
    const TemplateFault fault =
        rules ? readTemplateFile(path, read, *rules, &readProblem) : readTemplateFile(path, read, &readProblem);
    if (fault != TemplateFault::None) {
        showFileError(templateRefusal(fault, path, readProblem));
        return false;
    }
    // The image is replaced only after the read returned None, and only then is the file reported
    // as used.
    image = read;
    platform::tellChosenFileUsed(path);
    return true;
}

bool saveTemplateWithDialog(const TarifTemplateFile& image) {
    const std::string chosen = platform::askSaveFilePath("", platform::cp1251Literal(kTemplateFilter));
    if (chosen.empty()) return false;
    // The dialog asked about the name it gave; a name that only now gets its
    // extension may be another file that exists.
    const std::string path = withTemplateExtension(chosen);
    // Any answer but Yes, including the default No, cancels the save before anything is written.
    if (path != chosen && std::filesystem::exists(path) &&
        platform::showMessage("", platform::utf8ToCp1251Lossy("Файл " + path + " уже существует. Заменить?"),
                              VarkellIconQuestion, VarkellButtonsYesNo, VarkellAnswerNo) != VarkellAnswerYes) {
        return false;
    }
    std::string error;
    if (!writeTemplateFile(path, image, &error)) {
        // The writer's error text is shown as it is, under the same caption as a refused file.
        showFileError(error);
        return false;
    }
    // As every file the user asks for: where it went.
    platform::tellFileSaved("", path);
    return true;
}

namespace {

void warn(const std::string& utf8Text) {
    platform::showMessage(platform::cp1251Literal("Внимание!"), platform::utf8ToCp1251Lossy(utf8Text),
                          VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
}

}  // namespace

void tellDatesOutsideYearList(const TarifTemplateFile& image) {
    // Both notices use the same list from datesOutsideYearList (dates in blocks 2..12) and stay
    // silent when it is empty; they differ only in their text.
    const std::vector<DateTime> dates = datesOutsideYearList(image);
    if (!dates.empty()) warn(datesOutsideYearListNotice(dates));
}

void tellDatesKeptInTemplate(const TarifTemplateFile& image) {
    const std::vector<DateTime> dates = datesOutsideYearList(image);
    if (!dates.empty()) warn(datesKeptInTemplateNotice(dates));
}

}  // namespace varkell::visual
