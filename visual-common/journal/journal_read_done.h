#pragma once
// What a user is told when a meter journal has been read: that it was read,
// and how many entries the device library skipped because the meter
// answered them damaged (their check value right, their contents no entry),
// so that an empty or short list is never taken for the meter's journal.

#include <cstdint>
#include <string>

#include "visual-common/device/device_facade.h"

namespace varkell::visual {

// The entries the device library skipped as damaged in its last journal
// read; 0 when it does not tell.
int32_t damagedJournalEntries(const DeviceFacade& device);

// "Чтение произведено успешно!", or, with damaged entries, the read and
// their number (UTF-8).
std::string journalReadDoneText(int32_t damagedEntries);

// That text in a plain message box.
void showJournalReadDone(int32_t damagedEntries);

}  // namespace varkell::visual
