/*
 * Builds the report's meter reads as three closures over the device and the result check: the
 * factory and subscriber numbers into the meter description, the KT byte, and one tariff's energy.
 * The closures capture `device` and `meter` by reference, so both must outlive the returned
 * ReportReads.
 */
#include "visual-nr/report_reads.h"

#include <cstring>

#include "interfaces/device_library.h"

namespace varkell::nr_visual {

namespace {

template <typename Fn>
void readNumber(const visual::DeviceFacade& device, ExportName<Fn> name, const std::function<bool(uint8_t)>& check,
                char (&into)[kNumberTextSize]) {
    auto* read = device.find(name);
    if (read == nullptr) return;
    // The export fills a zeroed local buffer, and the last byte is forced to '\0', so `into`
    // changes only after a passed check and always ends in a terminator.
    char text[kNumberTextSize] = {};
    if (!check(read(text))) return;
    text[kNumberTextSize - 1] = '\0';
    std::memcpy(into, text, sizeof into);
}

}  // namespace

ReportReads deviceReportReads(const visual::DeviceFacade& device, std::function<bool(uint8_t)> check,
                              MeterDescriptionNr& meter) {
    ReportReads reads;
    reads.refreshNumbers = [&device, check, &meter] {
        readNumber(device, device_api::kReadFactoryNumber, check, meter.FactoryNumber);
        readNumber(device, device_api::kReadAbonentNumber, check, meter.SubscriberNumber);
    };
    reads.readKt = [&device, check]() -> std::optional<uint8_t> {
        auto* read = device.find(device_api::kReadKT);
        uint8_t value = 0;
        // nullopt covers both a missing export and a result the check rejects.
        if (read == nullptr || !check(read(&value))) return std::nullopt;
        return value;
    };
    reads.readTariffEnergy = [&device, check](int tariff, double* value) {
        auto* read = device.find(device_api::kReadTarifValue);
        if (read == nullptr) return false;
        // A failed tariff shows its error; the report goes on with the others.
        check(read(static_cast<uint8_t>(tariff), 0, value));
        // true means only that the export exists, not that this tariff's read succeeded.
        return true;
    };
    return reads;
}

}  // namespace varkell::nr_visual
