#pragma once
// Texts the pages build from the plug-in's copy of the meter description:
// the meter designation, the rows of the information page, the meter picture
// and the help page of the description page. All UTF-8.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "interfaces/device_records.h"

namespace varkell::nr_visual {

// The designation (FillStrMeter), cut to 255 characters.
std::string meterDesignation(const MeterDescriptionNr& meter);

// The caption and text of each row of the information page.
using InformationRow = std::pair<std::string, std::string>;
std::vector<InformationRow> informationRows(const MeterDescriptionNr& meter);
// The text above the rows.
std::string informationTitle(const MeterDescriptionNr& meter);

// The picture of the meter: one of NR4410, NR210R5, NR210R8, NR210S6,
// NR210S7, HOLTEK, MICROCHIP; empty when none fits.
std::string pictureName(const MeterDescriptionNr& meter);

// The description page's help file.
struct HelpPage {
    bool blank = false;    // show an empty page
    std::string fileName;  // "<name>.mht" in help/ (".mht" alone when unknown)
};
HelpPage helpPage(const MeterDescriptionNr& meter);

// The lists of the meter code on "Служебные команды", each indexed by its
// code byte: model code, connection scheme, accuracy class, rated voltage,
// current range, tariff count, tariffication type (identity bytes 16..22),
// antenna type (byte 26) and housing (byte 27).
inline constexpr std::size_t kMeterCodeLists = 9;
std::vector<std::vector<std::string_view>> meterCodeLists();
// The option list: item n stands for bit 15 - n of the option word.
std::vector<std::string_view> meterOptionTexts();

// The help topic _GetHelpFile names; empty for an unknown core type.
std::string helpTopic(const MeterDescriptionNr& meter);

}  // namespace varkell::nr_visual
