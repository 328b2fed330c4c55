#pragma once
// What the buttons of a page use at click time: the device library, the
// result check, the progress, the event journal, the plug-in's copy of the
// meter description and the meter clock, the meter data store and the menu.
// The plug-in offers them; tests offer their own.

#include <cstdint>
#include <string_view>

#include "interfaces/device_records.h"
#include "visual-common/device/device_facade.h"
#include "visual-nr/meter_device.h"

namespace varkell::nr_visual {

class PageServices {
public:
    virtual ~PageServices() = default;

    virtual const visual::DeviceFacade& device() const = 0;
    // CheckDeviceResult: true for 255, else the error is shown and journalled.
    virtual bool checkDeviceResult(uint8_t result) = 0;
    virtual void progressPosition(double x) = 0;
    virtual bool addEventJournal(std::string_view cp1251Line) = 0;

    // The plug-in's copy of the meter description, which successful writes update.
    virtual MeterDescriptionNr& meter() = 0;
    virtual DateTime meterClock() const = 0;
    // Sets the meter clock and the host's meter date-time cell.
    virtual void setMeterClock(DateTime value) = 0;
    virtual DateTime computerClock() const = 0;
    virtual TMeterDevice& store() = 0;
    virtual uint8_t userLevel() const = 0;

    // SetMenu: the menu follows the description copy at the host's next
    // rebuild (the form shows the information page, as after every SetMenu).
    virtual void setMenu() = 0;
    // ClearCaptionTarif: the tariff marks of "Текущее значение энергии" go.
    virtual void clearTariffMarks() = 0;
};

}  // namespace varkell::nr_visual
