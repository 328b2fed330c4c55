/*
 * Fills the journal list by reading events by index through EventJournal::readEvent, one row per
 * event with its date, its time and its Windows-1251 text converted for display.
 */
#include "visual-common/journal/event_journal_view.h"

#include <optional>
#include <string_view>

#include "interfaces/audit_journal.h"
#include "platform/bounded_text.h"
#include "platform/qt_text.h"
#include "visual-common/values/qt_date_time.h"

namespace varkell::visual {

void fillEventJournal(QTreeWidget* list, const EventJournal& journal) {
    list->clear();
    for (int32_t index = 1; index <= audit_api::kMaxEventIndex; ++index) {
        const std::optional<JournalEvent> event = journal.readEvent(index);
        if (!event) continue;
        if (event->Time == 0.0) break;
        // The text is read only within its field, so a text without a terminator stops at the
        // field's end.
        const std::string_view text = platform::fieldText(event->Text, sizeof event->Text);
        list->addTopLevelItem(
            new QTreeWidgetItem({dateText(event->Time), timeText(event->Time), platform::fromCp1251(text)}));
    }
}

}  // namespace varkell::visual
