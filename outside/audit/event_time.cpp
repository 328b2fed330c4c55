/*
 * Converts a broken-down local time plus milliseconds into the journal's DateTime: std::chrono
 * counts the whole days since 1899-12-30, and the time of day is added as a fraction of 86,400,000
 * ms; localDateTimeNow breaks the system clock into local time and feeds it through the same
 * conversion.
 */
#include "outside/audit/event_time.h"

#include <chrono>

namespace varkell::audit {

using namespace std::chrono;

DateTime toDateTime(const std::tm& local, int milliseconds) {
    const year_month_day date{year{local.tm_year + 1900},
                              month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}};
    // 1900-01-01 is 2 days after the base; at 12:00 msOfDay is 43,200,000, so the result is 2.5.
    const auto days = (sys_days{date} - sys_days{year{1899} / December / 30}).count();
    const long long msOfDay =
        ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000 + milliseconds;
    return static_cast<DateTime>(days) + static_cast<DateTime>(msOfDay) / 86'400'000.0;
}

DateTime localDateTimeNow() {
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (ms < 0) ms += 1000;
    // A leap second (tm_sec 60) is folded into the last second of the minute.
    if (local.tm_sec > 59) local.tm_sec = 59;
    return toDateTime(local, static_cast<int>(ms));
}

}  // namespace varkell::audit
