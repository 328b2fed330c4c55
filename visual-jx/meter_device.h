#pragma once
// TMeterDevice, JX form: the plug-in's whole store of what it knows of the
// connected meter. Its head is the 32-byte meter description the device
// library writes; the rest the pages fill.

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/tariff_image.h"

namespace varkell::jx_visual {

inline constexpr std::size_t kProfileRecords = 18001;
inline constexpr std::size_t kLimitValues = 5;
inline constexpr uint8_t kBatteryResourceUnset = 255;

struct TMeterDevice {
    MeterDescriptionJx Description;   // written by _Get_MeterDescription
    uint8_t Kd;
    uint8_t Kt;
    char SubscriberNumber[kNumberTextSize];
    char FactoryNumber[kNumberTextSize];
    PeriodEnergy Profile[kProfileRecords];
    int32_t ProfileCount;
    double InstantPower;              // kW
    uint8_t BatteryResource;          // percent; kBatteryResourceUnset = none set
    double ClockCorrection;           // seconds per day of the last row read or written
    DateTime ClockField;              // kept for the record layout; the pages edit the meter clock
    int32_t DecimalPlaces;
    visual::TarifTemplateFile Tariff;
    JournalEntry Journal[kJournalLines];
    double Limits[kLimitValues];
};
// The device library writes exactly the description at the record's address.
static_assert(offsetof(TMeterDevice, Description) == 0);
static_assert(offsetof(TMeterDevice, Kd) == sizeof(MeterDescriptionJx));

// The clock-precision mode: a description byte the device library leaves
// alone (offset 15), kept by the plug-in (0 off, 1 on).
inline uint8_t& clockPrecisionMode(MeterDescriptionJx& description) { return description.Reserved15[0]; }
static_assert(offsetof(MeterDescriptionJx, Reserved15) == 15);

// The network address and the divider coefficient in the address word.
inline uint8_t networkAddress(const MeterDescriptionJx& d) { return static_cast<uint8_t>(d.KdAndAddress & 0xFF); }
inline uint8_t dividerOf(const MeterDescriptionJx& d) { return static_cast<uint8_t>((d.KdAndAddress >> 8) & 0xFF); }
// The address word with a new network address; KD and the bits above stay.
inline uint32_t withNetworkAddress(uint32_t word, uint8_t address) { return (word & ~uint32_t{0xFF}) | address; }

// Decimal places shown for a decimal code: 0, 3, 2, 1 for 0..3, else 0.
int decimalPlacesOf(uint8_t decimalCode);
// The scale of a decimal code: 1, 1000, 100, 10 for 0..3, else 0.
int decimalScaleOf(uint8_t decimalCode);

}  // namespace varkell::jx_visual
