#pragma once
// What the energy and maxima pages share: a row of an energy list read value
// by value (tariffs 1..tariffs, then the sum when several are in use), the
// texts of a maximum, and the journal line of a read.

#include <QString>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

#include "visual-nr/meter_device.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

// One register read: the device library's result, or nullopt when its
// export is missing (the handler then stops without a message).
using RegisterRead = std::function<std::optional<uint8_t>(uint8_t tariff, double* value)>;

// The tariff arguments of a row: 1..tariffs, then 0 (the sum) when there
// are several tariffs.
std::vector<uint8_t> rowTariffs(int tariffs);

// Appends a row captioned `caption` (its date kept in the item's data and in
// `kept`) and reads its values into it, `step` of progress after each value.
// `value(tariff, v)` sees each value read. False when a read failed (the
// row keeps the values before it).
bool readEnergyRow(const PageContext& context, QTreeWidget* list, const QString& caption, DateTime date,
                   int tariffs, const RegisterRead& read, double step, std::vector<EnergyListRow>& kept,
                   const std::function<void(uint8_t tariff, double value)>& value = {});

// A progress step shared out over `parts`; 0 when there is nothing to share
// out (no tariffs, a reversed period), never a division by zero.
double progressShare(double total, long long parts);

// "09:30 - 10:00": the time of a maximum and half an hour later.
QString maximumTimeText(DateTime time);
// The cells of a maximum row: date, time, tariff, power.
QStringList maximumRow(const MaxPowerReading& reading, int tariff);

// "Произведено чтение: " and the page's caption, into the event journal.
void journalRead(const PageContext& context, const QString& pageCaption);

}  // namespace varkell::nr_visual
