#pragma once
// What the information and description pages say of a JX meter: the
// rated-data text of its model and variant, the rows of the information
// list, and the names of its picture and help page.

#include <string>
#include <utility>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-jx/generation.h"

namespace varkell::jx_visual {

// "Тип не определен" for variant 0, an unknown model or a variant beyond the model's table.
std::string ratedDataText(const MeterDescriptionJx& meter);

// Picture resource and help page base name: "NR4417K1", "NR4410", "NR4417K",
// or empty for any other model.
std::string pictureName(const MeterDescriptionJx& meter);

// The meter constant: KD (bits 8..15 of the address word) times the scale
// of the decimal code, as the information page shows it ("2000 imp/kW*h").
std::string meterConstantText(const MeterDescriptionJx& meter);

// The rows of the information list (caption, value), UTF-8, in order.
using InformationRow = std::pair<std::string, std::string>;
std::vector<InformationRow> informationRows(const Generation& generation, const MeterDescriptionJx& meter);

}  // namespace varkell::jx_visual
