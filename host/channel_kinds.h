#pragma once
// The kinds of line the serial port can lead to, the channel plug-in each one
// opens, its description and the port-control preset chosen with it.

#include <cstdint>
#include <optional>
#include <string>

namespace varkell::host {

inline constexpr int kChannelKindCount = 8;

// The port controls of the channel dialog as values: item indices of the
// combo boxes and radio groups, and the texts of the speed box and the wait
// edit.
struct PortControlValues {
    std::string baudText;     // ComboBox2
    int byteSizeIndex = 4;    // ComboBox3: "4".."8"
    int stopBitsIndex = 2;    // ComboBox4: "1" "1.5" "2"
    int parityIndex = 0;      // ComboBox5: "НЕТ" "НЕЧЕТ" "ЧЕТ"
    int flowControlIndex = 1; // RadioGroup2
    int echoIndex = 0;        // ComboBox10: "Нет" "Есть"
    std::string waitTimeText; // TEdit1
};

struct KindPreset {
    std::optional<uint32_t> baudRate;
    std::optional<int> byteSizeIndex;
    std::optional<int> stopBitsIndex;
    std::optional<int> parityIndex;
    std::optional<int> flowControlIndex;
    std::optional<int> echoIndex;
    std::optional<int> waitTime;
};

struct ChannelKind {
    const char* itemText;      // UTF-8, the radio item
    const char* pluginFile;    // file name in COMM/
    const char* description;   // UTF-8, shown under the radio group
    KindPreset preset;
};

// nullptr for a kind outside 0..7.
const ChannelKind* channelKind(int kind);
bool isModemKind(int kind);

// Applies the kind's preset to the controls; controls the preset leaves
// unchanged keep their values.
void applyKindPreset(int kind, PortControlValues& controls);

}  // namespace varkell::host
