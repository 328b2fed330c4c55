/*
 * Moves the tariff program between the meter's exports and a tariff image. Each single transfer
 * goes through call(), which looks the export up, runs it and maps the checked result to Done,
 * Failed or Missing. The whole program follows programSteps for kNrRules, hands each step to the
 * dates or schedule pair, and stops at the first step that is not Done. readTariffProgram zeroes
 * the image first and sorts the dates afterwards; writeTariffProgram adds the reload only after
 * every step was written.
 */
#include "visual-nr/tariff_transfer.h"

#include <cstring>

#include "interfaces/device_library.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_rules.h"

namespace varkell::nr_visual {

namespace {

constexpr uint8_t kYearBlock = 1;

template <typename Fn, typename... Args>
Transfer call(const TariffLink& link, ExportName<Fn> name, Args... args) {
    // A link without a device counts as a missing export.
    Fn* fn = link.device != nullptr ? link.device->find(name) : nullptr;
    if (fn == nullptr) return Transfer::Missing;
    return link.check(fn(args...)) ? Transfer::Done : Transfer::Failed;
}

void advance(const TariffLink& link, double step) {
    if (link.progress) link.progress(step);
}

// One step of the whole program, in either direction.
Transfer transferStep(const TariffLink& link, visual::TarifTemplateFile& image, const visual::ProgramStep& step,
                      bool write) {
    if (step.kind == visual::ProgramStep::Kind::Dates) {
        visual::SpecialDateBlock& dates = visual::datesOf(image, step.month);
        return write ? saveSpecialDates(link, dates) : loadSpecialDates(link, dates);
    }
    DaySchedule& day = visual::scheduleOf(image, step.month, step.dayType);
    return write ? saveSchedule(link, step.month, step.dayType, day)
                 : loadSchedule(link, step.month, step.dayType, day);
}

Transfer transferAll(const TariffLink& link, visual::TarifTemplateFile& image, bool write) {
    const auto steps = visual::programSteps(visual::kNrRules);
    // With the 38 steps this is 100/38 ≈ 2.63 per step, so the progress starts at 0 and reaches
    // 100 after the last step.
    const double step = 100.0 / static_cast<double>(steps.size());
    advance(link, 0.0);
    for (const visual::ProgramStep& s : steps) {
        const Transfer result = transferStep(link, image, s, write);
        if (result != Transfer::Done) return result;
        advance(link, step);
    }
    return Transfer::Done;
}

}  // namespace

TariffLink tariffLink(PageServices& services) {
    // Both lambdas and the pointers refer to `services`, so the link must not outlive it.
    return TariffLink{&services.device(), [&services](uint8_t result) { return services.checkDeviceResult(result); },
                      [&services](double x) { services.progressPosition(x); }, &services.meter()};
}

Transfer loadSchedule(const TariffLink& link, int month, DayType dayType, DaySchedule& into) {
    return call(link, device_api::kLoadTarifProgram, static_cast<uint8_t>(month), static_cast<uint8_t>(dayType), &into);
}

Transfer saveSchedule(const TariffLink& link, int month, DayType dayType, DaySchedule& schedule) {
    return call(link, device_api::kSaveTarifProgram, static_cast<uint8_t>(month), static_cast<uint8_t>(dayType),
                &schedule);
}

Transfer loadSpecialDates(const TariffLink& link, visual::SpecialDateBlock& into) {
    return call(link, device_api::kLoadSpecialDates, kYearBlock, &into[0]);
}

Transfer saveSpecialDates(const TariffLink& link, visual::SpecialDateBlock& dates) {
    return call(link, device_api::kSaveSpecialDates, kYearBlock, &dates[0]);
}

Transfer reloadTariffProgram(const TariffLink& link) {
    uint8_t scratch = 0;
    // Without a description the export writes into a local scratch byte: the reload still runs,
    // but the tariff count is dropped.
    uint8_t* tariffs = link.description != nullptr ? &link.description->Config.TariffCount : &scratch;
    return call(link, device_api::kReLoadTarifProgram, tariffs);
}

// The meter answers its special dates in the order they were written; they
// are put in date order where they land, so the pages, the settings report
// and a template saved afterwards all hold the same list.
uint8_t readTariffProgram(const TariffLink& link, visual::TarifTemplateFile& into) {
    // The whole image is zeroed, so after a failure the steps not reached stay zero.
    std::memset(&into, 0, sizeof into);
    if (transferAll(link, into, false) != Transfer::Done) return device_api::kReadFailed;
    visual::sortSpecialDates(into);
    return kResultOk;
}

Transfer writeTariffProgram(const TariffLink& link, visual::TarifTemplateFile& image) {
    const Transfer written = transferAll(link, image, true);
    // A Failed or Missing step is returned as is, and the reload is skipped.
    return written == Transfer::Done ? reloadTariffProgram(link) : written;
}

}  // namespace varkell::nr_visual
