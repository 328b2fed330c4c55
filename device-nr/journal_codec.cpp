/*
 * Turns the meter's raw event-journal entries into records and readable text. journalEntryCount
 * gives a journal's size from its number. decodeJournalEntry checks an 8-byte entry's BCD fields
 * and builds its time, its N and its event code. isFreeJournalEntry separates unwritten entries
 * from damaged ones among those the decoder rejects. journalEventTextUtf8 looks an event code up
 * in a fixed table and appends N in the form the row's Tail asks for. The functions keep no state
 * and share only the constant tables.
 */
#include "device-nr/journal_codec.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "device-nr/date_time.h"

namespace varkell::nr {

namespace {

// What follows an event's text: nothing, N, or N and a closing bracket.
enum class Tail : uint8_t { None, Number, Password };

// One row of the event lookup: the event byte, the text that starts the message, and what
// journalEventTextUtf8 appends after it.
struct EventText {
    uint8_t code;
    std::string_view text;
    Tail tail;
};

// The only code whose text depends on the meter model; the table row's Tail still applies to the
// replacement text.
constexpr uint8_t kModelDependentEvent = 0x45;
// Used instead of the table text for event 0x45 on kModelWithAutomaticRelay; like the Password
// rows it ends with an open bracket, so the appended ")" closes it.
constexpr std::string_view kModel4Event45 = "Автоматическое включение реле управления нагрузкой (пароль ";
// Returned for any event code that has no table row.
constexpr std::string_view kNoEntry = "Нет записи";

// Lookup is linear and takes the first match, so the row order does not matter but each code must
// appear once. Each Password row's text ends with an open bracket and a space, which the appended
// number and ")" complete.
constexpr EventText kEventTexts[] = {
    {0x10, "Неверный ввод пароля", Tail::None},
    {0x11, "Блокировка интерфейса, пароль введен неверно более 3 раз", Tail::None},
    {0x12, "Вскрытие пломбы ", Tail::None},
    {0x13, "Начало интервала, в котором произошло вскрытие пломбы", Tail::None},
    {0x14, "Конец интервала, в котором произошло вскрытие пломбы", Tail::None},
    {0x20, "Полная очистка EEPROM", Tail::None},
    {0x21, "Обнуление тарифных накопителей (пароль ", Tail::Password},
    {0x22, "Обнуление накоплений за интервалы, при переключение интервала", Tail::None},
    {0x23, "Сброс паролей", Tail::None},
    {0x30, "Переход на зимнее время", Tail::None},
    {0x31, "Переход на летнее время", Tail::None},
    {0x40, "Отключение нагрузки по интерфейсу (пароль ", Tail::Password},
    {0x41, "Включение нагрузки по интерфейсу (пароль ", Tail::Password},
    {0x42, "Включение дополнительного реле сигнализации по интерфейсу (пароль ", Tail::Password},
    {0x43, "Разрешение включения управления нагрузкой (пароль ", Tail::Password},
    {0x44, "Включение нагрузки пользователем (пароль ", Tail::Password},
    {0x45, "Отключение нагрузки пользователем по интерфейсу (пароль ", Tail::Password},
    {0x46, "Отключение дополнительного реле сигнализации (пароль ", Tail::Password},
    {0x47, "Отключение нагрузки по превышению лимита энергии по тарифу ", Tail::Number},
    {0x48, "Отключение нагрузки по превышению лимита мощности по тарифу ", Tail::Number},
    {0x49, "Отключение нагрузки по превышению лимита по сумарной энергии ", Tail::None},
    {0x4A, "Включение нагрузки по превышению лимита энергии по тарифу ", Tail::Number},
    {0x4B, "Включение нагрузки по превышению лимита мощности по тарифу ", Tail::Number},
    {0x4C, "Включение нагрузки по превышению лимита по сумарной энергии ", Tail::None},
    {0x4D, "Включение дополнительного реле сигнализации по превышению лимита энергии по тарифу ", Tail::Number},
    {0x4E, "Включение дополнительного реле сигнализации по превышению лимита мощности по тарифу ", Tail::Number},
    {0x4F, "Включение дополнительного реле сигнализации по превышению лимита по сумарной энергии ", Tail::None},
    {0x50, "Превышение лимита по энергии по тарифу ", Tail::Number},
    {0x51, "Превышение лимита по мощности по тарифу ", Tail::Number},
    {0x52, "Превышение лимита по суммарной энергии", Tail::None},
    {0x60, "Изменение заводской конфигурации (пароль ", Tail::Password},
    {0x61, "Изменение коэффициента коррекции времени (пароль ", Tail::Password},
    {0x62, "Изменение коэффициента коррекции (пароль ", Tail::Password},
    {0x63, "Изменение коэффициента деления (пароль ", Tail::Password},
    {0x64, "Запись кода, описывающего исполнения счетчика (пароль ", Tail::Password},
    {0x65, "Изменение коэффициента трансформации (пароль ", Tail::Password},
    {0x66, "Включение интервала усреднения 1 час (пароль ", Tail::Password},
    {0x67, "Включение интервала усреднения 30 мин (пароль ", Tail::Password},
    {0x68, "Включение интервала усреднения 15 мин (пароль ", Tail::Password},
    {0x69, "Изменение количества тарифов (пароль ", Tail::Password},
    {0x6A, "Изменение времени индикации (пароль ", Tail::Password},
    {0x6B, "Включение тарификации по тарифной программе (пароль ", Tail::Password},
    {0x6C, "Включение внешней тарификации (пароль ", Tail::Password},
    {0x6D, "Включение тарификации выходных дней (пароль ", Tail::Password},
    {0x6E, "Выключение тарификации выходных дней (пароль ", Tail::Password},
    {0x6F, "Включение автоматического перевода времени зима/лето (пароль ", Tail::Password},
    {0x70, "Выключение автоматического перевода времени зима/лето (пароль ", Tail::Password},
    {0x71, "Включение режима отключения нагрузки при превышении лимита по энергии (пароль ", Tail::Password},
    {0x72, "Выключение режима отключения нагрузки при превышении лимита по энергии (пароль ", Tail::Password},
    {0x73, "Включение режима отключения нагрузки при превышении лимита по мощности (пароль ", Tail::Password},
    {0x74, "Выключение режима отключения нагрузки при превышении лимита по мощности (пароль ", Tail::Password},
    {0x75, "Включение режима отключения нагрузки при превышении лимита по суммарной энергии (пароль ", Tail::Password},
    {0x76, "Выключение режима отключения нагрузки при превышении лимита по суммарной энергии (пароль ", Tail::Password},
    {0x77, "Включение блокировки счетчика по вводу 3-х неверных паролей (пароль ", Tail::Password},
    {0x78, "Выключение блокировки счетчика по вводу 3-х неверных паролей (пароль ", Tail::Password},
    {0x79, "Изменение параметров UART (пароль ", Tail::Password},
    {0x7A, "Изменение параметров реле сигнализации и реле управления нагрузкой (пароль ", Tail::Password},
    {0x7B, "Изменение настройки режима отключения/включения нагрузки (пароль ", Tail::Password},
    {0x80, "Изменение адреса счетчика (пароль ", Tail::Password},
    {0x81, "Изменение заводского номера счетчика (пароль ", Tail::Password},
    {0x82, "Изменение абонентского номера счетчика (пароль ", Tail::Password},
    {0x83, "Изменение текущего тарифа по интерфейсу (пароль ", Tail::Password},
    {0x84, "Запись тарифной программы (пароль ", Tail::Password},
    {0x85, "Запись особых дат (пароль ", Tail::Password},
    {0x86, "Запись ресурса батареи (пароль ", Tail::Password},
    {0x87, "Изменение пароля 1 (чтение/запись) (пароль ", Tail::Password},
    {0x88, "Изменение пароля 2 (чтение/запись) (пароль ", Tail::Password},
    {0x89, "Изменение пароля 3 (чтение) (пароль ", Tail::Password},
    {0x8A, "Запись лимитов по энергии (пароль ", Tail::Password},
    {0x8B, "Запись лимитов по мощности (пароль ", Tail::Password},
    {0x8C, "Запись лимита по суммарной энергии (пароль ", Tail::Password},
    {0x8D, "Фиксация данных по широковещательной команде (пароль ", Tail::Password},
    {0x90, "Коррекция даты/времени (пароль ", Tail::Password},
    {0x91, "Коррекция даты (пароль ", Tail::Password},
    {0x92, "Коррекция времени (пароль ", Tail::Password},
    {0x93, "Коррекция произведена", Tail::None},
    {0xA0, "Запрос синхронизации времени", Tail::None},
    {0xA2, "Синхронизация произведена", Tail::None},
    {0xB0, "Перезагрузка счетчика (MCLR)", Tail::None},
    {0xB1, "Перезагрузка счетчика (WDT)", Tail::None},
    {0xB2, "Перезагрузка счетчика (STK full)", Tail::None},
    {0xB3, "Перезагрузка счетчика (STK underflow)", Tail::None},
    {0xC0, "Самодиагностика прошла успешно", Tail::None},
    {0xC1, "Сбой EEPROM", Tail::None},
    {0xC2, "Сбой RTC", Tail::None},
    {0xC3, "Сбой I2C", Tail::None},
    {0xC4, "Ресурс батареи истекает", Tail::None},
    {0xD0, "Отключение счетчика", Tail::None},
    {0xD1, "Включение счетчика", Tail::None},
    {0xE0, "Пропадание напряжения фазы A", Tail::None},
    {0xE1, "Пропадание напряжения фазы B", Tail::None},
    {0xE2, "Пропадание напряжения фазы C", Tail::None},
    {0xE3, "Восстановление напряжения фазы A", Tail::None},
    {0xE4, "Восстановление напряжения фазы B", Tail::None},
    {0xE5, "Восстановление напряжения фазы C", Tail::None},
};

// Journals are numbered from 1; those below kFirstLongJournal keep kFewEntries, the rest up to
// kJournalCount keep kManyEntries.
constexpr uint8_t kFewEntries = 20;
constexpr uint8_t kManyEntries = 40;
constexpr uint8_t kFirstLongJournal = 11;
constexpr uint8_t kModelWithAutomaticRelay = 4;

}  // namespace

// Journal 10 gives 20, 11 gives 40, and 0 or 14 give 0.
uint8_t journalEntryCount(uint8_t journal) {
    if (journal == 0 || journal > kJournalCount) return 0;
    return journal < kFirstLongJournal ? kFewEntries : kManyEntries;
}

// Bytes past the eighth are ignored. Example: 30 15 12 20 05 03 24 41 (hex) gives 2024-03-05
// 12:15:30, N = 2, event 0x41.
std::optional<JournalRecord> decodeJournalEntry(std::span<const uint8_t> d) {
    if (d.size() < 8) return std::nullopt;
    // Byte 3 is not checked because only its high nibble is used, and byte 7 is a plain code
    // rather than BCD.
    const bool bcd = isBcd(d[0]) && isBcd(d[1]) && isBcd(d[2]) && isBcd(d[4]) && isBcd(d[5]) && isBcd(d[6]);
    // A zero day, month or event marks an unwritten entry. Checking them here rejects such entries
    // before makeDateTime is asked to build a date from them.
    if (!bcd || d[4] == 0 || d[5] == 0 || d[7] == 0) return std::nullopt;
    const auto time = makeDateTime({2000 + fromBcd(d[6]), fromBcd(d[5]), fromBcd(d[4]), fromBcd(d[2]),
                                    fromBcd(d[1]), fromBcd(d[0]), 0});
    // A BCD-valid but impossible date, such as day 31 in month 2, gives no time and is skipped.
    if (!time) return std::nullopt;
    // The high nibble limits N to 0..15; the low nibble of byte 3 is dropped.
    return JournalRecord{*time, static_cast<uint8_t>(d[3] >> 4), d[7]};
}

// Only the day, month and event bytes are checked, so an entry with garbage time bytes still
// counts as free. An answer shorter than 8 bytes is never free.
bool isFreeJournalEntry(std::span<const uint8_t> d) {
    // 0x00 is a cleared cell and 0xFF an erased one; the two bytes may differ, for example day
    // 0x00 with month 0xFF.
    const auto unwritten = [](uint8_t byte) { return byte == 0x00 || byte == 0xFF; };
    return d.size() >= 8 && unwritten(d[4]) && unwritten(d[5]) && unwritten(d[7]);
}

// The number is used only by rows whose tail is Number or Password, and the model only for event
// 0x45.
std::string journalEventTextUtf8(uint8_t event, uint8_t number, uint8_t model) {
    const auto* found = std::find_if(std::begin(kEventTexts), std::end(kEventTexts),
                                     [&](const EventText& e) { return e.code == event; });
    if (found == std::end(kEventTexts)) return std::string(kNoEntry);
    // Event 0x45 with model 4 and number 2 yields kModel4Event45 followed by "2)". Any other
    // model, or any other event on model 4, takes the row's own text.
    std::string text(event == kModelDependentEvent && model == kModelWithAutomaticRelay ? kModel4Event45
                                                                                        : found->text);
    // std::to_string gets the uint8_t promoted to int, so N is written as decimal digits and not
    // as a character. Event 0x47 with N = 3 ends in "3" with no bracket.
    if (found->tail != Tail::None) text += std::to_string(number);
    if (found->tail == Tail::Password) text += ")";
    return text;
}

}  // namespace varkell::nr
