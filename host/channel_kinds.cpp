/*
 * Holds a fixed table of eight line kinds, indexed by kind number 0..7. Each entry pairs its
 * radio-item text, its channel plug-in file and its description with a port-control preset.
 * channelKind bounds-checks an index into the table. applyKindPreset copies only the preset's set
 * fields into the dialog's control values, so a kind with an empty preset leaves every control as
 * the user set it.
 */
#include "host/channel_kinds.h"

#include <array>

namespace varkell::host {
namespace {

// These are item indices of the dialog controls, not raw port values. Flow control 1 and 0 pick
// items of RadioGroup2, and stop bits 0 and 2 pick "1" and "2" of ComboBox4.
constexpr int kHardware = 1;
constexpr int kNoRts = 0;
// Index 4 of ComboBox3's "4".."8" list, so eight data bits.
constexpr int kEightBits = 4;
constexpr int kOneStop = 0;
constexpr int kTwoStops = 2;
constexpr int kNoParity = 0;
constexpr int kNoEcho = 0;

// The position in this table is the kind number that channelKind and isModemKind take, so
// reordering entries changes what every stored kind means. The first two entries set only flow
// control, echo and wait time. The last entry sets nothing.
const std::array<ChannelKind, kChannelKindCount> kKinds = {{
    {"Адаптер RS-232<->RS-485", "Cablink.so",
     "Подключение через адаптер является самым надежным и быстрым видом связи. При таком "
     "подключении компьютер имеет возможность связаться с большим количеством счетчиков.",
     {std::nullopt, std::nullopt, std::nullopt, std::nullopt, kHardware, kNoEcho, 500}},
    {"Оптическая головка", "Cablink.so",
     "Подключение через оптическую головку возможно только к одному счетчику за сеанс связи. "
     "Счетчик должен иметь ответную оптическую часть интерфейса. Данный способ связи позволяет "
     "получать информацию со счетчика без вскрытия крышки клеммной колодки.",
     {std::nullopt, std::nullopt, std::nullopt, std::nullopt, kNoRts, kNoEcho, 500}},
    {"Инфракрасный порт", "Cablink.so",
     "Подключение через инфракрасный порт возможно при наличии данного вида связи у счетчика. "
     "Этот способ связи позволяет получать информацию со счетчика дистанционно, с расстояния не "
     "более 3х метров.",
     {9600, std::nullopt, std::nullopt, std::nullopt, kHardware, kNoEcho, 600}},
    {"Телефонный модем", "Dialmod.so",
     "Подключение через телефонный модем позволяет связаться со одним или группой счетчиков. "
     "Для данного вида связи применимы только те модемы, которые возможно настроить на выдачу "
     "информации в необходимом виде, см. описание программы.",
     {57600, kEightBits, kOneStop, kNoParity, kHardware, kNoEcho, 500}},
    {"Радиомодем", "Cablink.so",
     "Подключение через радиомодем позволяет связаться со одним или группой счетчиков. Для "
     "данного вида связи применимы радиомодемы выпускаемые \"Калвиром\"",
     {9600, kEightBits, kOneStop, kNoParity, kHardware, kNoEcho, 1000}},
    {"GSM модем", "Dialmod.so",
     "Подключение через GSM модем позволяет связаться со одним или группой счетчиков. Для "
     "данного вида связи применимы только те модемы, которые возможно настроить на выдачу "
     "информации в необходимом виде, см. описание программы.",
     {57600, kEightBits, kOneStop, kNoParity, kHardware, kNoEcho, 1000}},
    {"PLC модем", "Cablink.so",
     "Подключение через PLC модем - это самый медленный вид связи, позволяющий получать "
     "информацию со счетчиков через обычную розетку. Счетчики и считывающее устройство, в данном "
     "случае, должны находиться на одной фазе.",
     {2400, kEightBits, kTwoStops, kNoParity, kHardware, kNoEcho, 6000}},
    {"Иной способ связи", "Cablink.so",
     "\"Иной способ связи\" позволяет вручную настроить COM-порт для установления соединения с "
     "одним или группой счетчиков.",
     {}},
}};

}  // namespace

const ChannelKind* channelKind(int kind) {
    // Kind 8 or -1 gives nullptr, and applyKindPreset then does nothing.
    if (kind < 0 || kind >= kChannelKindCount) return nullptr;
    return &kKinds[static_cast<std::size_t>(kind)];
}

// Positions 3 and 5 are the two table entries that name Dialmod.so, so this test must follow the
// table if it is reordered.
bool isModemKind(int kind) { return kind == 3 || kind == 5; }

void applyKindPreset(int kind, PortControlValues& c) {
    const ChannelKind* k = channelKind(kind);
    if (k == nullptr) return;
    const KindPreset& p = k->preset;
    // Kind 6, for example, gives baudText "2400", byteSizeIndex 4, stopBitsIndex 2, parityIndex 0,
    // flowControlIndex 1, echoIndex 0 and waitTimeText "6000". Kind 7 changes nothing.
    if (p.baudRate) c.baudText = std::to_string(*p.baudRate);
    if (p.byteSizeIndex) c.byteSizeIndex = *p.byteSizeIndex;
    if (p.stopBitsIndex) c.stopBitsIndex = *p.stopBitsIndex;
    if (p.parityIndex) c.parityIndex = *p.parityIndex;
    if (p.flowControlIndex) c.flowControlIndex = *p.flowControlIndex;
    if (p.echoIndex) c.echoIndex = *p.echoIndex;
    if (p.waitTime) c.waitTimeText = std::to_string(*p.waitTime);
}

}  // namespace varkell::host
