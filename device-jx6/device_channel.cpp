// The batch reader of outside pollers: profile values, current registers and
// the registers at the start of a month, one ChannelRequest at a time.

#include "device-jx6/civil_minutes.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// A request for tariff 0 asks for the sum of tariffs 1..kTariffs.
constexpr uint8_t kSumOfTariffs = 0;

// Every request is given a status, and the value is forced to 0 unless the status is Valid, so a
// failed answer never carries an old number.
void answer(ChannelRequest& request, ChannelStatus status, double value = 0) {
    request.Status = static_cast<uint8_t>(status);
    request.Value = status == ChannelStatus::Valid ? value : 0;
}

// The moment a request asks for, to the minute; nullopt when it is none.
std::optional<int64_t> requestedMoment(const ChannelRequest& request, bool firstOfMonth) {
    // Month-start requests ignore Day, Hour and Minute and use the first of the month at 00:00.
    // dayNumberOf rejects dates such as 30 February.
    const auto day = dayNumberOf(request.Year, request.Month, firstOfMonth ? 1 : request.Day);
    if (!day) return std::nullopt;
    const int hour = firstOfMonth ? 0 : request.Hour;
    const int minute = firstOfMonth ? 0 : request.Minute;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
    return int64_t{*day} * kMinutesPerDay + hour * 60 + minute;
}

}  // namespace

// The loop stops at the first request with Stop set and returns 1 without serving it. counter
// grows by one per served request and is never reset here.
int32_t Device::readChannelData(std::span<ChannelRequest> requests, int32_t& counter) {
    for (auto& request : requests) {
        if (request.Stop != 0) return 1;
        serveChannelRequest(request);
        ++counter;
    }
    return result::kOk;
}

void Device::serveChannelRequest(ChannelRequest& request) {
    // Every availability window is measured back from the clock value last read or written, not
    // from the computer's clock.
    const int64_t last = minutesOf(state_.lastClockValue);
    // A register of one tariff or the sum of all four, from the cells `cellOf` names.
    auto registers = [&](bool ram, auto cellOf) {
        // The tariff index equal to kTariffs is refused when modelCode is 0.
        if (request.Tariff > cells::kTariffs ||
            (request.Tariff == cells::kTariffs && state_.modelCode == 0))
            return answer(request, ChannelStatus::NotAvailable);
        const uint8_t first = request.Tariff == kSumOfTariffs ? 1 : request.Tariff;
        const uint8_t lastTariff = request.Tariff == kSumOfTariffs ? cells::kTariffs : request.Tariff;
        uint32_t sum = 0;
        bool failed = false;
        // Every tariff is read even after a failure, and any failed read makes the whole answer
        // ReadFailed instead of a partial sum.
        for (uint8_t t = first; t <= lastTariff; ++t) {
            const auto value = readBase100(ram, cellOf(t), 4);
            if (value)
                sum += *value;
            else
                failed = true;
        }
        if (failed) return answer(request, ChannelStatus::ReadFailed);
        // Base-100 cell values are scaled by the divisor that connect took from the configuration
        // byte.
        answer(request, ChannelStatus::Valid, static_cast<double>(sum) / state_.divisor);
    };

    switch (static_cast<ChannelKind>(request.Kind)) {
        case ChannelKind::ProfileValue: {
            const auto moment = requestedMoment(request, false);
            // A profile value needs the profile bit in the configuration byte and only the sum
            // tariff. Its moment must be no later than the last clock value and no earlier than
            // two calendar months before it.
            if (!(state_.configByte & kProfileBit) || request.Tariff != kSumOfTariffs || !moment ||
                *moment > last || *moment < addMonths(last, -2))
                return answer(request, ChannelStatus::NotAvailable);
            const CivilDate date{request.Year, request.Month, request.Day};
            // Example: 13:45 gives slot 13*2 + 1 = 27. Only the month, day and slot address the
            // cell, so the year counts only in the window check.
            const int slot = request.Hour * 2 + (request.Minute >= 30 ? 1 : 0);
            const auto value = readBase100(false, cells::profileCell(date.month, date.day, slot), 2);
            if (!value) return answer(request, ChannelStatus::ReadFailed);
            return answer(request, ChannelStatus::Valid, static_cast<double>(*value) / state_.divisor);
        }
        case ChannelKind::CurrentRegister:
            return registers(true, [](uint8_t t) { return cells::registerCell(t); });
        case ChannelKind::MonthStartRegister: {
            const auto firstDay = requestedMoment(request, true);
            // A first-of-month exactly twelve months before the last clock value is refused. One
            // after that clock value is answered NotYetReached.
            if (!firstDay || *firstDay <= addMonths(last, -12))
                return answer(request, ChannelStatus::NotAvailable);
            if (*firstDay > last) return answer(request, ChannelStatus::NotYetReached);
            // The meter keeps a month's registers as those of the month before.
            const int month = request.Month == 1 ? 12 : request.Month - 1;
            return registers(false, [month](uint8_t t) { return cells::monthRegisterCell(month, t); });
        }
        default:
            // Unknown kinds up to 8 are answered NotAvailable. Higher kinds leave the request
            // untouched.
            if (request.Kind <= 8) answer(request, ChannelStatus::NotAvailable);
            return;
    }
}

}  // namespace varkell::jx6
