#pragma once
// The page "Журнал событий" of every plug-in: the newest hundred events of
// the program's event journal, one row each (date, time, text).

#include <QTreeWidget>

#include "visual-common/journal/event_journal.h"

namespace varkell::visual {

// ReadEvenJournal: the list emptied and filled from index 1 on until an
// event without a date-time; an index that cannot be read is skipped.
void fillEventJournal(QTreeWidget* list, const EventJournal& journal);

}  // namespace varkell::visual
