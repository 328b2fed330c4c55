/*
 * Moves a JX meter's tariff program between the device library and a tariff image. Each TariffLink
 * method looks up one library export through `call`, runs it, and turns the answer into a
 * Transfer. The whole read and the whole write walk the three day types across the 12 months, then
 * the 12 date blocks, advancing the progress by one 48th per step. Before any schedule is sent,
 * the write sends the tariff-count code computed from the highest tariff in the image. The write
 * also normalises the image it sent, so the editor holds what the meter keeps.
 */
#include "visual-jx/tariff_link.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-jx/pages/tariff_messages.h"
#include "visual-jx/visual_jx.h"

namespace varkell::jx_visual {

namespace {

constexpr std::size_t kJxPoints = 12;
constexpr std::array kDayTypes = {DayType::Working, DayType::Saturday, DayType::Sunday};
constexpr int kMonths = static_cast<int>(visual::kTariffMonths);

// Returns Missing without calling anything when the export is not found. It returns Failed when
// the plug-in's result check rejects the answer. The arguments are passed on by value.
template <typename Fn, typename... Args>
Transfer call(VisualJx& plugin, ExportName<Fn> name, Args... args) {
    Fn* fn = plugin.device().find(name);
    if (fn == nullptr) return Transfer::Missing;
    return plugin.checkDeviceResult(fn(args...)) ? Transfer::Done : Transfer::Failed;
}

// Scans all 12 slots whether or not they are in use. A slot holding tariff 0 never raises the
// result.
uint8_t highestTariff(const DaySchedule& day) {
    uint8_t highest = 0;
    for (std::size_t k = 0; k < kJxPoints; ++k) highest = std::max(highest, day.Points[k].Tariff);
    return highest;
}

}  // namespace

const visual::TariffRules& tariffRules(const Generation& generation) {
    return generation.isJx6() ? visual::kJx6Rules : visual::kJx4Rules;
}

uint8_t tariffCode(std::span<const DaySchedule* const> days) {
    uint8_t highest = 0;
    for (const DaySchedule* day : days) highest = std::max(highest, highestTariff(*day));
    // For example, a highest tariff of 3 gives code 2, while a highest tariff of 1 or 0 gives 0.
    return highest > 1 ? static_cast<uint8_t>(highest - 1) : 0;
}

uint8_t tariffCodeOfDayType(const visual::TarifTemplateFile& image, DayType dayType) {
    std::array<const DaySchedule*, visual::kTariffMonths> days{};
    // Months 1..12 fill array indexes 0..11.
    for (int m = 1; m <= kMonths; ++m) days[static_cast<std::size_t>(m - 1)] = &visual::scheduleOf(image, m, dayType);
    return tariffCode(days);
}

uint8_t tariffCodeOfProgram(const visual::TarifTemplateFile& image) {
    uint8_t code = 0;
    // The largest code over the three day types wins. If working days use tariff 4 and Sundays use
    // tariff 2, the code is 3.
    for (DayType dayType : kDayTypes) code = std::max(code, tariffCodeOfDayType(image, dayType));
    return code;
}

TariffLink::TariffLink(VisualJx& plugin) : plugin_(plugin) {}

const visual::TariffRules& TariffLink::rules() const { return tariffRules(plugin_.generation()); }

void TariffLink::progress(double x) const { plugin_.progressPosition(x); }

Transfer TariffLink::loadSchedule(int month, DayType dayType, DaySchedule& into) const {
    const Transfer read = call(plugin_, device_api::kLoadTarifProgram, static_cast<uint8_t>(month),
                               static_cast<uint8_t>(dayType), &into);
    // A meter that keeps the filler points of a write answers them as
    // further 00:00 points: the day has one.
    if (read == Transfer::Done) visual::keepOneMidnight(into, kJxPoints);
    return read;
}

Transfer TariffLink::saveSchedule(int month, DayType dayType, DaySchedule& schedule) const {
    return call(plugin_, device_api::kSaveTarifProgram, static_cast<uint8_t>(month), static_cast<uint8_t>(dayType),
                &schedule);
}

Transfer TariffLink::loadDates(int month, visual::SpecialDateBlock& into) const {
    // The block is handed over as a pointer to its first entry.
    return call(plugin_, device_api::kLoadSpecialDates, static_cast<uint8_t>(month), &into[0]);
}

Transfer TariffLink::saveDates(int month, visual::SpecialDateBlock& dates) const {
    return call(plugin_, device_api::kSaveSpecialDates, static_cast<uint8_t>(month), &dates[0]);
}

Transfer TariffLink::writeTariffCode(uint8_t code) const {
    // The stored configuration takes the new code before the call, so it keeps that code even when
    // the write fails.
    MeterConfig& stored = plugin_.meter().Config;
    stored.TariffCode = code;
    // Value-initialised, so every field not copied below is sent as zero.
    MeterConfig record{};
    record.TariffCode = code;
    record.SummerWinterSwitch = stored.SummerWinterSwitch;
    record.ExternalTariffing = stored.ExternalTariffing;
    record.DecimalCode = kKeepDecimalCode;
    record.WeekendTariffing = stored.WeekendTariffing;
    return call(plugin_, device_api::jx6::kWriteConfiguration, &record);
}

Transfer TariffLink::reload() const {
    // The meter's stored configuration is passed as raw bytes.
    return call(plugin_, device_api::kReLoadTarifProgram, reinterpret_cast<uint8_t*>(&plugin_.meter().Config));
}

void TariffLink::readFinished() const {
    plugin_.journalRead();
    platform::showMessage("", platform::utf8ToCp1251Lossy(kReadDone), VarkellIconNone, VarkellButtonsOk,
                          VarkellAnswerOk);
}

uint8_t readTariffProgram(const TariffLink& link, visual::TarifTemplateFile& into) {
    // Zeroing first means a read that stops early leaves the unread schedules and blocks at zero.
    std::memset(static_cast<void*>(&into), 0, sizeof into);
    // 36 schedules plus 12 date blocks make 48 steps, each about 2.08 percent.
    const double step = 100.0 / 48.0;
    link.progress(0);
    for (DayType dayType : kDayTypes) {
        for (int m = 1; m <= kMonths; ++m) {
            if (link.loadSchedule(m, dayType, visual::scheduleOf(into, m, dayType)) != Transfer::Done) {
                return device_api::kReadFailed;
            }
            link.progress(step);
        }
    }
    for (int m = 1; m <= kMonths; ++m) {
        if (link.loadDates(m, visual::datesOf(into, m)) != Transfer::Done) return device_api::kReadFailed;
        link.progress(step);
    }
    // The dates are sorted after reading, before the editor shows them.
    visual::sortSpecialDates(into);
    link.progress(100);
    link.readFinished();
    return kResultOk;
}

ProgramWrite writeTariffProgram(const TariffLink& link, visual::TarifTemplateFile& image) {
    // A program that does not fit is refused before the progress is touched or anything is sent.
    if (!visual::programFits(image, link.rules())) return ProgramWrite::Refused;
    const double step = 100.0 / 48.0;
    link.progress(0);
    // The meter's tariff count follows the program, higher or lower.
    if (link.writeTariffCode(tariffCodeOfProgram(image)) != Transfer::Done) return ProgramWrite::Ended;
    for (DayType dayType : kDayTypes) {
        for (int m = 1; m <= kMonths; ++m) {
            if (link.saveSchedule(m, dayType, visual::scheduleOf(image, m, dayType)) != Transfer::Done) {
                return ProgramWrite::Ended;
            }
            link.progress(step);
        }
    }
    // The library leaves the unused slots as 00:00 points of tariff 1.
    for (DayType dayType : kDayTypes) {
        for (int m = 1; m <= kMonths; ++m) {
            // The edited image itself is normalised after sending, so it matches what the meter
            // now holds.
            DaySchedule& day = visual::scheduleOf(image, m, dayType);
            visual::keepOneMidnight(day, kJxPoints);
            visual::sortSchedule(day, link.rules());
        }
    }
    // The library sends the first entries of a block: the used ones go first.
    visual::sortSpecialDates(image);
    // The blocks are sent after sorting, so the library's first entries are the used ones.
    for (int m = 1; m <= kMonths; ++m) {
        if (link.saveDates(m, visual::datesOf(image, m)) != Transfer::Done) return ProgramWrite::Ended;
        link.progress(step);
    }
    // The reload comes last. If it fails, the result is Ended even though every schedule and block
    // was sent.
    return link.reload() == Transfer::Done ? ProgramWrite::Done : ProgramWrite::Ended;
}

}  // namespace varkell::jx_visual
