/*
 * Shows the tariff pages' messages through the platform dialog, converting UTF-8 text to CP1251
 * first, and adds read or correction lines to the session's journal only when one is set.
 */
#include "visual-nr/tariff_session.h"

#include <string>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::nr_visual {

void showTariffMessage(std::string_view text) {
    // Information messages have an empty caption; only errors get a title.
    platform::showMessage("", platform::utf8ToCp1251Lossy(std::string(text)), VarkellIconInformation);
}

void showTariffError(std::string_view text) {
    platform::showMessage(platform::cp1251Literal("Ошибка!"), platform::utf8ToCp1251Lossy(std::string(text)),
                          VarkellIconError);
}

void journalRead(const TariffSession& session, std::string_view pageCaption) {
    if (session.journal != nullptr) session.journal->addEvent(visual::readLine(pageCaption));
}

void journalCorrection(const TariffSession& session, std::string_view pageCaption) {
    if (session.journal != nullptr) session.journal->addEvent(visual::correctionLine(pageCaption));
}

}  // namespace varkell::nr_visual
