/*
 * Implements the frame that page button handlers run in. The constructor takes the page's services
 * only when they exist and no operation scope is running, opens its own scope, and sets the
 * progress to 0. The journal helpers send lines built from the page caption.
 */
#include "visual-nr/pages/page_action.h"

#include "visual-common/journal/event_journal.h"
#include "visual-common/controls/page_messages.h"

namespace varkell::nr_visual {

PageAction::PageAction(const NrPage& page) : page_(page) {
    // Leaving services_ null makes operator bool false, so the handler returns without touching
    // the device.
    if (page.services() == nullptr || visual::OperationScope::isRunning()) return;
    services_ = page.services();
    // Services are taken before the scope opens, because progress(0) reaches the device through
    // them.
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

void showDone(std::string_view text) { visual::showPlainMessage(text); }

void showInputError(std::string_view text) { visual::showInputError(text); }

}  // namespace varkell::nr_visual
