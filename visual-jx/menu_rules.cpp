/*
 * Sets which page-menu items the connected meter offers, from its description. The
 * transformation-ratio item follows the current-transformer test, then the JX6 or JX4 rules set
 * the energy-graph, load and raw-memory items, and last the Saturday, Sunday and special-date
 * items follow the weekend-tariffing flag. Every item touched is set to always or never offered,
 * so what it held before does not matter.
 */
#include "visual-jx/menu_rules.h"

#include "visual-jx/page_catalog.h"

namespace varkell::jx_visual {

namespace {

constexpr uint8_t kOn = visual::kOfferedAlways;
constexpr uint8_t kOff = visual::kOfferedNever;

uint8_t offeredWhen(bool condition) { return condition ? kOn : kOff; }

// Only a meter of version kJx6Version has its energy-graph item set here; for any other version
// that item keeps its state and load is switched off.
void applyJx6Rules(visual::PageTable& pages, const MeterDescriptionJx& meter) {
    if (meter.VersionCode == kJx6Version) {
        pages.setItemEnabled(kEnergyGraphItem, offeredWhen(meter.Config.ProfileFlag != 0));
        pages.setItemEnabled(kLoadItem, offeredWhen(meter.ModelCode == kModelThreePhase ||
                                                    meter.ModelCode == kModelSinglePhase));
    } else {
        pages.setItemEnabled(kLoadItem, kOff);
    }
}

void applyJx4Rules(visual::PageTable& pages, const MeterDescriptionJx& meter, uint8_t storedLevel) {
    pages.setItemEnabled(kEnergyGraphItem, offeredWhen(meter.Config.ProfileFlag != 0));
    pages.setItemEnabled(kLoadItem, offeredWhen(meter.VersionCode == kJx4AddressAndSubnet &&
                                                meter.ModelCode == kModelSinglePhase));
    // Exactly level 3 is needed; the level is the one stored by the previous menu load, not the
    // current one.
    pages.setItemEnabled(kRawMemoryItem, offeredWhen(storedLevel == 3));
}

}  // namespace

// Example: model 16 with variant 5 is not direct, so it is a transformer meter; with variant 3 it
// is direct. Any other model gives false whatever the variant.
bool isTransformerVariant(const MeterDescriptionJx& meter) {
    const uint8_t variant = meter.VariantCode;
    const bool direct = (variant >= 1 && variant <= 4) || (variant >= 7 && variant <= 10);
    return meter.ModelCode == kModelThreePhase && !direct;
}

void applyMenuRules(const Generation& generation, visual::PageTable& pages,
                    const MeterDescriptionJx& meter, uint8_t storedLevel) {
    pages.setItemEnabled(kTransformationRatioItem, offeredWhen(isTransformerVariant(meter)));
    if (generation.isJx6()) {
        applyJx6Rules(pages, meter);
    } else {
        applyJx4Rules(pages, meter, storedLevel);
    }
    const uint8_t weekend = offeredWhen(meter.Config.WeekendTariffing != 0);
    for (std::string_view caption : {kSaturdays, kSundays, kSpecialDatesItem}) {
        pages.setItemEnabled(caption, weekend);
    }
}

}  // namespace varkell::jx_visual
