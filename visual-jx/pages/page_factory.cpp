/*
 * Maps a page id to a newly allocated object of its page class, built with the plugin; each call
 * makes a fresh page.
 */
#include "visual-jx/pages/page_factory.h"

#include "visual-jx/pages/address_page.h"
#include "visual-jx/pages/clock_correction_page.h"
#include "visual-jx/pages/coefficient_pages.h"
#include "visual-jx/pages/configuration_page.h"
#include "visual-jx/pages/date_time_page.h"
#include "visual-jx/pages/information_pages.h"
#include "visual-jx/pages/number_pages.h"
#include "visual-jx/pages/password_page.h"
#include "visual-jx/pages/service_pages.h"

namespace varkell::jx_visual {

// Constructors such as PasswordPage's read the plugin's generation, so the generation must be
// known before this is called.
JxPage* makePage(PageId id, VisualJx& plugin) {
    switch (id) {
        case PageId::Information: return new InformationPage(plugin);
        case PageId::Description: return new DescriptionPage(plugin);
        case PageId::Configuration: return new ConfigurationPage(plugin);
        case PageId::DateTime: return new DateTimePage(plugin);
        case PageId::Address: return new AddressPage(plugin);
        case PageId::Password: return new PasswordPage(plugin);
        case PageId::SubscriberNumber: return new SubscriberNumberPage(plugin);
        case PageId::FactoryNumber: return new FactoryNumberPage(plugin);
        case PageId::TransformationRatio: return new TransformationRatioPage(plugin);
        case PageId::DivisionRatio: return new DivisionRatioPage(plugin);
        case PageId::ClockCorrection: return new ClockCorrectionPage(plugin);
        case PageId::Protection: return new ProtectionPage(plugin);
        case PageId::RawMemory: return new RawMemoryPage(plugin);
        case PageId::Load: return new LoadPage(plugin);
        case PageId::Battery: return new BatteryPage(plugin);
        case PageId::DisplayItems: return new DisplayItemsPage(plugin);
        case PageId::MeterJournal: return new MeterJournalPage(plugin);
        // Any id without a case here gets a PlainPage that keeps the id.
        default: return new PlainPage(id, plugin);
    }
}

}  // namespace varkell::jx_visual
