/*
 * Sets the enabled mask of NR menu items from fields of the meter description. applyBindRules
 * handles the relay page and the weekend pages. applyMenuRules sets the limits, maxima, relay,
 * ratio and stored-data items from core type, model and firmware. Both end with the weekend rule.
 * Each call only sets masks through PageTable::setItemEnabled.
 */
#include "visual-nr/menu_rules.h"

#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

namespace {

constexpr uint8_t kOn = visual::kOfferedAlways;
constexpr uint8_t kOff = visual::kOfferedNever;

void applyWeekendRule(visual::PageTable& pages, const MeterDescriptionNr& meter) {
    // Any nonzero weekend-tariffing value turns all four weekend-related items on; zero turns them
    // off.
    const uint8_t mask = meter.Config.WeekendTariffing != 0 ? kOn : kOff;
    for (std::string_view caption : {kSaturdays, kSundays, kSpecialDays, kSpecialDates}) {
        pages.setItemEnabled(caption, mask);
    }
}

}  // namespace

bool hasAnyRelay(const MeterDescriptionNr& meter) {
    return meter.Config.SignalRelayPresent == 1 || meter.Config.ExtraSignalRelayPresent == 1;
}

void applyBindRules(visual::PageTable& pages, const MeterDescriptionNr& meter) {
    // Only core-2 meters lose the relay page for lacking both relays; other cores leave its mask
    // as it was.
    if (meter.Identity.CoreType == 2 && !hasAnyRelay(meter)) pages.setItemEnabled(kRelayControl, kOff);
    applyWeekendRule(pages, meter);
}

void applyMenuRules(visual::PageTable& pages, const MeterDescriptionNr& meter) {
    const uint8_t core = meter.Identity.CoreType;
    const uint8_t model = meter.Identity.Model;
    const uint8_t firmware = meter.Identity.FirmwareVersion;

    // Power limits are off only for firmware 1 on a model other than 4; every other meter gets
    // them turned on.
    pages.setItemEnabled(kPowerLimits, (firmware == 1 && model != 4) ? kOff : kOn);
    if (core == 2) {
        // Core 2 with firmware 2, or with firmware 1 on model 4, has no maxima pages.
        if (firmware == 2 || (firmware == 1 && model == 4)) {
            pages.setItemEnabled(kMonthMaxima, kOff);
            pages.setItemEnabled(kDayMaxima, kOff);
        }
        if (!hasAnyRelay(meter)) pages.setItemEnabled(kRelayControl, kOff);
    }
    // Connection scheme (identity byte 17) 2 has a transformation ratio.
    pages.setItemEnabled(kTransformationRatio, meter.Identity.CodeBytes[1] == 2 ? kOn : kOff);
    // Comes after the connection-scheme rule on purpose: core 2 model 3 always gets the
    // transformation ratio, whatever its scheme byte, and loses the correction ratio.
    if (model == 3 && core == 2) {
        pages.setItemEnabled(kTransformationRatio, kOn);
        pages.setItemEnabled(kCorrectionRatio, kOff);
    }
    // Stored data stays available on core 2 only for model 4; other cores are left as they were.
    if (core == 2 && model != 4) pages.setItemEnabled(kStoredData, kOff);
    applyWeekendRule(pages, meter);
}

}  // namespace varkell::nr_visual
