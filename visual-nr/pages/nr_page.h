#pragma once
// One page of the NR plug-in. A page knows its index and caption and
// prepares itself on entry from the plug-in's copy of the meter description;
// its buttons talk to the meter through the plug-in's device facade.

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

#include "interfaces/device_records.h"
#include "interfaces/report.h"
#include "visual-common/device/device_facade.h"
#include "visual-common/journal/event_journal.h"
#include "interfaces/tariff_image.h"
#include "visual-nr/meter_device.h"

namespace varkell::nr_visual {

class PageServices;
class NrReports;

// What a page may read when it is opened.
struct PageContext {
    const MeterDescriptionNr& meter;
    DateTime meterClock = 0.0;
    DateTime computerClock = 0.0;
    uint8_t userLevel = 0;
    std::string programFolder;  // with a trailing '/'
    // The device library (looked up before every call) and the check every
    // result goes through; the event journal; the form holding all pages.
    const visual::DeviceFacade* device = nullptr;
    std::function<bool(uint8_t result)> checkResult;
    visual::EventJournal* journal = nullptr;
    QWidget* form = nullptr;
    // The plug-in's tariff image; the tariff pages show and order it.
    visual::TarifTemplateFile* tariff = nullptr;
    // The energy, power and profile pages: the host's progress bar
    // (ProgressPosition, which lets the window paint; the second form does
    // not, for steps the event loop itself drives), the meter data store and
    // its energy lists, the running meter clock and what a clock or
    // factory-number read updates in the plug-in's copy of the description.
    std::function<void(double)> progress;
    std::function<void(double)> progressWithoutPump;
    TMeterDevice* store = nullptr;
    EnergyLists* lists = nullptr;
    std::function<DateTime()> clock;
    std::function<void(DateTime)> setClock;
    std::function<void(const char* cp1251)> setFactoryNumber;
    // The plug-in's reports (the list reports and the settings report).
    NrReports* reports = nullptr;
};

class NrPage : public QWidget {
public:
    NrPage(int index, const char* objectName, QWidget* parent = nullptr);

    int index() const { return index_; }
    // The caption of the page; the menu item that opens it reads the same.
    QString caption() const;

    // Adapts the page to the meter before it is shown. Pages whose controls
    // need nothing from the meter keep this default.
    virtual void prepare(const PageContext& context) {}

    // What the page's buttons use; null until the plug-in attaches them.
    void attachServices(PageServices* services) { services_ = services; }
    PageServices* services() const { return services_; }

private:
    int index_;
    PageServices* services_ = nullptr;
};

}  // namespace varkell::nr_visual
