#include "outside/report/report_content.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string_view>

#include "visual-common/values/number_text.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/tariff_display.h"

namespace varkell::report {

namespace {

constexpr ColumnKind T = ColumnKind::Text;
constexpr ColumnKind V = ColumnKind::Value;

struct KindLook {
    std::string_view heading;
    std::vector<std::string_view> headers;  // the list's columns, left to right
    std::vector<ColumnKind> kinds;          // what they hold
};

// The block carries no column headers: each kind names the columns of the
// list its page reports.
const KindLook& kindLook(ReportKind kind) {
    static const std::array<KindLook, kReportKindCount> kLooks = {{
        {"Графики энергии", {"Дата", "Время", "Энергия, кВт*ч", "Статус"}, {T, T, V, T}},
        {"Энергия за месяц", {}, {}},
        {"Журнал счетчика", {"Дата", "Время", "Описание"}, {}},
        {"Отчет о настройках", {}, {}},
        {"Отчет о настройках", {}, {}},
        {"Суточные значения энергии", {}, {}},
        // The tariff of a maximum is the tariff's number, a name rather than a quantity.
        {"Максимумы получасовых мощностей", {"Дата", "Время", "Тариф", "Мощность, кВт"}, {T, T, T, V}},
        {"Журнал событий", {"Дата", "Время", "Событие"}, {}},
    }};
    return kLooks[static_cast<std::size_t>(kind)];
}

// Energy lists: the date, one column per tariff, and the sum when there is
// more than one tariff.
std::vector<std::string> energyHeaders(int columns) {
    std::vector<std::string> headers = {"Дата"};
    if (columns == 2) {
        headers.push_back("Энергия, кВт*ч");
        return headers;
    }
    for (int tariff = 1; tariff < columns - 1; ++tariff) headers.push_back("Т" + std::to_string(tariff) + ", кВт*ч");
    if (columns > 1) headers.push_back("Сумма, кВт*ч");
    return headers;
}

// The JX6 maxima list has two columns: the month and its maximum.
bool isTwoColumnMaxima(ReportKind kind, int columns) { return kind == ReportKind::PowerMaxima && columns == 2; }

std::vector<std::string> listHeaders(ReportKind kind, int columns) {
    if (kind == ReportKind::MonthEnergy || kind == ReportKind::DailyEnergy) return energyHeaders(columns);
    if (isTwoColumnMaxima(kind, columns)) return {"Дата", "Мощность, кВт"};
    const std::vector<std::string_view>& named = kindLook(kind).headers;
    std::vector<std::string> headers;
    for (int c = 0; c < columns; ++c) {
        headers.emplace_back(static_cast<std::size_t>(c) < named.size() ? named[static_cast<std::size_t>(c)] : "");
    }
    return headers;
}

// Energy lists: the date, then energies.
std::vector<ColumnKind> listKinds(ReportKind kind, int columns) {
    if (kind == ReportKind::MonthEnergy || kind == ReportKind::DailyEnergy) {
        std::vector<ColumnKind> kinds(static_cast<std::size_t>(std::max(columns, 1)), V);
        kinds[0] = T;
        return kinds;
    }
    if (isTwoColumnMaxima(kind, columns)) return {T, V};
    return kindLook(kind).kinds;
}

// Oldest to newest, whichever end the page's list starts with (the maxima
// lists start with the newest month). The profile's period is what the
// page's pickers show, to the minute; every other period is one of days
// (days, month ends, the days of maxima), printed as the lists date them.
std::string periodText(const ReportInput& input) {
    if (input.periodFrom == 0.0 && input.periodTo == 0.0) return {};
    const DateTime from = std::min(input.periodFrom, input.periodTo);
    const DateTime to = std::max(input.periodFrom, input.periodTo);
    const auto text = input.kind == ReportKind::EnergyProfile ? &dateMinuteText : &dayText;
    return "с " + text(from) + " по " + text(to);
}

// The meter address a JX meter answers at is the low byte of its address
// word; the bits above it hold the divider coefficient, or the subnet and
// the flags of the last address write. The NR address is the whole value.
std::string addressText(const ReportInput& input) {
    const bool jx = input.family == kFamilyJx6 || input.family == kFamilyJx4;
    return std::to_string(jx ? input.address & 0xFFu : input.address);
}

std::string yesNo(uint8_t value) { return value ? "Да" : "Нет"; }

bool isNrMeter(const ReportInput& input) { return input.family == 1 || input.family == 2; }

// The JX plug-ins put the tariff-count code (count - 1) into byte 0 of their
// settings reports; every other report carries the count itself.
int tariffCount(const ReportInput& input) {
    int count = input.config[0];
    if (input.isSettingsReport() && !isNrMeter(input)) count += 1;
    return std::clamp(count, 1, static_cast<int>(kReportTariffs));
}

std::string intervalText(uint8_t code) {
    switch (code) {
    case 0: return "60 минут";
    case 1: return "30 минут";
    case 2: return "15 минут";
    default: return "Неизвестно";
    }
}

ReportTable configurationTable(const ReportInput& input) {
    ReportTable table{"Конфигурация", {"Параметр", "Значение"}, {}, {T, V}};
    table.rows.push_back({"Количество тарифов", std::to_string(tariffCount(input))});
    // The switches every configuration page shows, at the same bytes.
    const auto& c = input.config;
    table.rows.push_back({"Автоматический переход на летнее время", yesNo(c[1])});
    table.rows.push_back({"Внешняя тарификация", yesNo(c[2])});
    table.rows.push_back({"Тарификация выходных дней", yesNo(c[5])});
    if (!isNrMeter(input)) return table;
    table.rows.push_back({"Интервал профиля мощности", intervalText(c[6])});
    table.rows.push_back({"Время индикации", std::to_string(c[7])});
    table.rows.push_back({"Блокировка после трех неверных паролей", yesNo(c[12])});
    table.rows.push_back({"Отключение нагрузки по лимитам энергии", yesNo(c[13])});
    table.rows.push_back({"Отключение нагрузки по лимитам мощности", yesNo(c[14])});
    table.rows.push_back({"Отключение нагрузки по лимиту суммы энергии", yesNo(c[15])});
    return table;
}

// The registers as the energy pages show them: the program's locale (the
// library runs in the program), the decimals the meter gave.
ReportTable energyTable(const ReportInput& input) {
    ReportTable table{"Энергия по тарифам", {"Тариф", "Энергия, кВт*ч"}, {}, {T, V}};
    const int count = tariffCount(input);
    for (int t = 0; t < count; ++t) {
        table.rows.push_back({"Т" + std::to_string(t + 1),
                              visual::energyText(input.tariffEnergy[static_cast<std::size_t>(t)]).toStdString()});
    }
    return table;
}

constexpr std::array<std::string_view, 4> kDayTypes = {"Особые дни", "Рабочие дни", "Субботние дни",
                                                      "Воскресные дни"};
constexpr std::array<std::string_view, 12> kMonths = {"Январь", "Февраль", "Март",     "Апрель",
                                                     "Май",    "Июнь",    "Июль",     "Август",
                                                     "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

std::string dayTypeText(uint8_t type) {
    return type < kDayTypes.size() ? std::string(kDayTypes[type]) : std::string("Неизвестно");
}

ReportTable scheduleTable(const ReportInput& input) {
    ReportTable table{"Тарифная программа", {"Месяц", "Тип дня", "Тарифные зоны"}, {}};
    // Working, Saturday, Sunday and special days, in the order the pages list them.
    constexpr std::array<std::size_t, 4> kOrder = {1, 2, 3, 0};
    for (std::size_t month = 0; month < visual::kTariffMonths; ++month) {
        for (std::size_t type : kOrder) {
            // A day reads from its first time of day, whatever the order the
            // meter stores its points in (the JX meters keep 00:00 last).
            DaySchedule day = input.tariff.Days[month][type];
            visual::sortByTime(day);
            std::string points;
            for (const visual::ScheduleRow& row : visual::scheduleRows(day, kPointsPerDay)) {
                if (!points.empty()) points += "; ";
                points += row.time.toStdString() + " Т" + std::to_string(row.tariff);
            }
            if (!points.empty()) table.rows.push_back({std::string(kMonths[month]), dayTypeText(static_cast<uint8_t>(type)), points});
        }
    }
    return table;
}

ReportTable specialDatesTable(const ReportInput& input) {
    ReportTable table{"Особые даты", {"Дата", "Тип дня"}, {}};
    for (const auto& month : input.tariff.Dates) {
        for (const SpecialDateEntry& entry : month) {
            if (entry.Date == 0.0) continue;
            const QDateTime when = visual::toQDateTime(entry.Date);
            if (!when.isValid()) continue;
            table.rows.push_back({when.toString(QStringLiteral("dd.MM")).toStdString(), dayTypeText(entry.DayType)});
        }
    }
    return table;
}

// The meter journal a settings report brings along (the JX4 plug-in sends
// the rows of its journal page: date, time, description).
ReportTable meterJournalTable(const ReportInput& input) {
    ReportTable table{"Журнал счетчика", {"Дата", "Время", "Описание"}, {}};
    for (const std::vector<std::string>& row : input.rows) {
        if (std::all_of(row.begin(), row.end(), [](const std::string& cell) { return cell.empty(); })) continue;
        std::vector<std::string> cells(row.begin(), row.begin() + std::min<std::size_t>(row.size(), 3));
        cells.resize(3);
        table.rows.push_back(std::move(cells));
    }
    return table;
}

void addFact(ReportContent& content, const char* caption, std::string value) {
    if (!value.empty()) content.facts.emplace_back(caption, std::move(value));
}

}  // namespace

std::string dateTimeText(DateTime value) {
    if (value == 0.0) return {};
    return (visual::dateText(value) + QStringLiteral(" ") + visual::timeText(value)).toStdString();
}

std::string dayText(DateTime value) {
    if (value == 0.0) return {};
    return visual::dateText(value).toStdString();
}

std::string dateMinuteText(DateTime value) {
    if (value == 0.0) return {};
    return visual::toQDateTime(value).toString(QStringLiteral("dd.MM.yyyy hh:mm")).toStdString();
}

ReportContent buildContent(ReportInput&& input) {
    ReportContent content;
    content.heading = std::string(kindLook(input.kind).heading);
    // A title that says what the heading says, and perhaps more, stands in
    // its place: the daily report would otherwise print its name twice.
    if (input.title.rfind(content.heading, 0) == 0) {
        content.heading = std::move(input.title);
    } else {
        content.subtitle = std::move(input.title);
    }
    addFact(content, "Счетчик", input.designation);
    addFact(content, "Заводской номер", input.factoryNumber);
    addFact(content, "Абонентский номер", input.subscriberNumber);
    addFact(content, "Адрес", addressText(input));
    if (input.kt != 0) addFact(content, "Коэффициент трансформации", std::to_string(input.kt));
    addFact(content, "Период", periodText(input));
    if (input.isSettingsReport()) {
        addFact(content, "Время счетчика", dateTimeText(input.meterTime));
        content.tables.push_back(configurationTable(input));
        content.tables.push_back(energyTable(input));
        content.tables.push_back(scheduleTable(input));
        content.tables.push_back(specialDatesTable(input));
        ReportTable journal = meterJournalTable(input);
        if (!journal.rows.empty()) content.tables.push_back(std::move(journal));
        return content;
    }
    content.tables.push_back({{}, listHeaders(input.kind, input.columnCount), std::move(input.rows),
                              listKinds(input.kind, input.columnCount)});
    return content;
}

}  // namespace varkell::report
