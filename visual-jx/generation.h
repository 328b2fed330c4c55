#pragma once
// The two generations of JX meters the plug-ins serve: VisualJX6 for JX6
// meters (device library JXbu_6) and VisualJX4 for the older JX4 meters of
// the same three models. One code base serves both; everything in which the
// two plug-ins differ is a trait here or a rule that asks for the family.

#include <cstdint>

namespace varkell::jx_visual {

enum class Family : uint8_t { Jx6, Jx4 };

struct Generation {
    Family family;
    const char* pluginName;     // the plug-in's file name without ".so"
    const char* journalName;    // the program event journal
    const char* helpTopic;      // UTF-8; what _GetHelpFile answers
    int pageCount;              // pages of the form
    const char* counterDevice;  // the counting device of models 16 and 32 ("JX6")
    const char* counterDevice1; // ... of model 0 ("JX6.1")
    int passwordCount;          // passwords of the password page
    uint32_t passwordLimit;     // the largest password value
    int passwordDigits;         // edit length of a password
    int highestAddress;         // single address: 1..highestAddress
    int specialDatesPerMonth;
    const char* loadOn;         // load-state labels
    const char* loadOff;

    bool isJx6() const { return family == Family::Jx6; }
};

inline constexpr Generation kJx6Generation{
    Family::Jx6, "VisualJX6", "EventJournalJX6",
    "HELP НР4417K1 В6,НР4417K В6,НР4410 В6",
    32, "JX6", "JX6.1", 3, 999'999'999u, 9, 254, 8, "Включено", "Отключено"};

inline constexpr Generation kJx4Generation{
    Family::Jx4, "VisualJX4", "EventJournalJX4",
    "HELP НР4417K1,НР4417K,НР4410",
    26, "JX4", "JX4.1", 1, 255u, 3, 255, 4, "вкл", "выкл"};

// Meter models (byte 0 of the description).
inline constexpr uint8_t kModelSinglePhase1 = 0;   // НР4417К1
inline constexpr uint8_t kModelThreePhase = 16;    // НР4410
inline constexpr uint8_t kModelSinglePhase = 32;   // НР4417К

// Version codes of the description (byte 18).
inline constexpr uint8_t kJx4SingleAddress = 0;
inline constexpr uint8_t kJx4AddressAndSubnet = 1;
inline constexpr uint8_t kJx6Version = 2;

}  // namespace varkell::jx_visual
