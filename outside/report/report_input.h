#pragma once
// What the library takes from a report block: checked, and copied during the
// call (the plug-in owns the block and its cell table), texts in UTF-8.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/report.h"

namespace varkell::report {

struct ReportInput {
    ReportKind kind = ReportKind::EnergyProfile;
    ReportTarget target = ReportTarget::Print;
    std::string title;
    std::string designation;
    std::string subscriberNumber;
    std::string factoryNumber;
    std::array<uint8_t, 20> config{};
    uint32_t address = 0;
    uint8_t family = 0;
    DateTime meterTime = 0.0;
    DateTime periodFrom = 0.0;
    DateTime periodTo = 0.0;
    int columnCount = 0;
    std::vector<std::vector<std::string>> rows;  // columnCount cells each
    visual::TarifTemplateFile tariff{};
    std::array<double, kReportTariffs> tariffEnergy{};
    uint8_t kt = 0;

    bool isSettingsReport() const {
        return kind == ReportKind::Settings || kind == ReportKind::SettingsJx4;
    }
};

// The copied block, or nullptr with the reason in `refusal`: an unknown kind
// or target, a column count outside 0..256, a row count outside
// 0..kMaxReportRows, or rows without a cell table.
std::unique_ptr<ReportInput> readReportBlock(const TReportMeter* block, std::string* refusal);

}  // namespace varkell::report
