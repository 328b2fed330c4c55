/*
 * Reads the damaged-entry count from an optional export of the device library and turns it into
 * the message shown after a journal read.
 */
#include "visual-common/journal/journal_read_done.h"

#include <algorithm>

#include "interfaces/device_library.h"
#include "visual-common/controls/page_messages.h"

namespace varkell::visual {

int32_t damagedJournalEntries(const DeviceFacade& device) {
    auto* damaged = device.find(device_api::kDamagedJournalEntries);
    // A missing export gives 0, and a negative answer is clamped to 0, so the plain success text
    // is shown.
    return damaged != nullptr ? std::max(damaged(), 0) : 0;
}

std::string journalReadDoneText(int32_t damagedEntries) {
    if (damagedEntries <= 0) return "Чтение произведено успешно!";
    return "Чтение произведено.\nПропущено поврежденных записей журнала: " + std::to_string(damagedEntries) + ".";
}

void showJournalReadDone(int32_t damagedEntries) { showPlainMessage(journalReadDoneText(damagedEntries)); }

}  // namespace varkell::visual
