#include "visual-nr/pages/page_action.h"

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/event_journal.h"

namespace varkell::nr_visual {

PageAction::PageAction(const NrPage& page) : page_(page) {
    if (page.services() == nullptr || visual::OperationScope::isRunning()) return;
    services_ = page.services();
    running_.emplace();
    progress(0);
}

void PageAction::readLine() const {
    services_->addEventJournal(visual::readLine(page_.caption().toStdString()));
}

void PageAction::correctionLine() const {
    services_->addEventJournal(visual::correctionLine(page_.caption().toStdString()));
}

void PageAction::writeLine() const {
    services_->addEventJournal(visual::writeLine(page_.caption().toStdString()));
}

void showDone(std::string_view text) {
    platform::showMessage("", platform::utf8ToCp1251Lossy(text), VarkellIconNone, VarkellButtonsOk,
                          VarkellAnswerOk);
}

void showInputError(std::string_view text) {
    platform::showMessage(platform::cp1251Literal("Ошибка!"), platform::utf8ToCp1251Lossy(text),
                          VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
}

}  // namespace varkell::nr_visual
