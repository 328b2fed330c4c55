/*
 * Builds the NR plug-in's page form. The constructor creates every page once, stores each pointer
 * in pages_ at its catalog index, hands it to the base PageForm and then shows the information
 * page. Everything else reaches a page through page(index). The typed accessors static_cast that
 * result to a concrete page class, so the order of the list in the constructor must match the
 * index constants. attachServices passes one services pointer to every page, stopReads ends the
 * energy graph page's read, and the report helpers forward to single pages.
 */
#include "visual-nr/form_visual.h"

#include <algorithm>

#include "visual-nr/pages/clock_correction_page.h"
#include "visual-nr/pages/configuration_page.h"
#include "visual-nr/pages/date_time_page.h"
#include "visual-nr/pages/description_page.h"
#include "visual-nr/pages/display_items_page.h"
#include "visual-nr/pages/empty_pages.h"
#include "visual-nr/pages/energy_graph_page.h"
#include "visual-nr/pages/energy_pages.h"
#include "visual-nr/pages/energy_sum_limit_page.h"
#include "visual-nr/pages/information_page.h"
#include "visual-nr/pages/journal_pages.h"
#include "visual-nr/pages/limit_pages.h"
#include "visual-nr/pages/maxima_pages.h"
#include "visual-nr/pages/meter_address_page.h"
#include "visual-nr/pages/meter_password_page.h"
#include "visual-nr/pages/number_text_pages.h"
#include "visual-nr/pages/ratio_pages.h"
#include "visual-nr/pages/relay_control_page.h"
#include "visual-nr/pages/service_commands_page.h"
#include "visual-nr/pages/settings_pages.h"
#include "visual-nr/pages/stored_data_page.h"
#include "visual-nr/pages/settings_report_page.h"
#include "visual-nr/pages/dates_page.h"
#include "visual-nr/pages/tariff_day_page.h"
#include "visual-nr/pages/templates_page.h"

namespace varkell::nr_visual {

FormVisual::FormVisual(QWidget* parent) : PageForm(parent) {
    // A page's position in this list is its index: page(kDescriptionPage) returns whatever sits at
    // that position, and the casts below do not check the class, so a page may only move together
    // with its index constant.
    const std::array<NrPage*, kPageCount> pages = {
        new InformationPage, new DescriptionPage, new ConfigurationPage, new DateTimePage,
        new MeterAddressPage, new MeterPasswordPage, new SubscriberNumberPage, new FactoryNumberPage,
        new TransformationRatioPage, new DivisionRatioPage, new CorrectionRatioPage,
        new ClockCorrectionPage, new ProtectionPage, new BatteryPage, new ServiceCommandsPage,
        new RelayControlPage, new CurrentEnergyPage, new DailyEnergyPage, new MonthEnergyPage,
        new InstantPowerPage, new EnergyGraphPage, new MonthMaximaPage, new DisplayItemsPage,
        new MeterJournalPage, new EventJournalPage, new LinkJournalPage, new EnergyLimitsPage,
        new TariffDayPage, new EnergySumLimitPage, new TemplatesPage, new SpecialDatesPage,
        new PowerLimitsPage, new SettingsReportPage, new DayMaximaPage, new DailyGraphPage,
        new StoredDataPage,
    };
    for (int index = 0; index < kPageCount; ++index) {
        pages_[static_cast<std::size_t>(index)] = pages[static_cast<std::size_t>(index)];
        // Each page is kept in pages_ for lookup and also added to the base form, both in index
        // order.
        addPage(pages[static_cast<std::size_t>(index)]);
    }
    // Runs after every page has been added, so the index names a page the form already holds.
    setActivePage(kInformationPage);
}

void FormVisual::attachServices(PageServices* services) {
    // Each page receives the same pointer; pages_ is filled by the constructor before this can
    // run.
    for (NrPage* page : pages_) page->attachServices(services);
}

NrPage* FormVisual::page(int index) const {
    // An index out of range, such as -1 or kPageCount, gives nullptr instead of reading past the
    // array.
    if (index < 0 || index >= kPageCount) return nullptr;
    return pages_[static_cast<std::size_t>(index)];
}

DescriptionPage* FormVisual::descriptionPage() const {
    // The cast is unchecked; it relies on the description page sitting at kDescriptionPage in the
    // constructor's list.
    return static_cast<DescriptionPage*>(page(kDescriptionPage));
}

void FormVisual::stopReads() {
    // Only the energy graph page is stopped here; the if skips the call when the lookup gives
    // nullptr.
    if (auto* graph = static_cast<EnergyGraphPage*>(page(kEnergyGraphPage))) graph->stopRead();
}

void FormVisual::readNumbersForReport() {
    // The factory number is read first, then the subscriber number, each by its own page.
    static_cast<FactoryNumberPage*>(page(kFactoryNumberPage))->readForReport();
    static_cast<SubscriberNumberPage*>(page(kSubscriberNumberPage))->readForReport();
}

std::optional<uint8_t> FormVisual::readKtForReport() {
    // The page's optional result is returned as it is.
    return static_cast<TransformationRatioPage*>(page(kTransformationRatioPage))->readForReport();
}

uint8_t FormVisual::readProgramForReport(visual::TarifTemplateFile& into) {
    // The template page fills `into`, and its uint8_t result is passed back.
    return static_cast<TemplatesPage*>(page(kTemplatesPage))->readForReport(into);
}

TariffDayPage* FormVisual::tariffDayPage() const {
    return static_cast<TariffDayPage*>(page(kTariffDayPage));
}

}  // namespace varkell::nr_visual
