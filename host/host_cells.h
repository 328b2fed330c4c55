#pragma once
// The cells the main window shows and the plug-ins and the search write.
// They live for the whole run: a hosted plug-in keeps their addresses.

#include <cstdint>

#include "interfaces/records.h"

namespace varkell::host {

enum class SearchState : uint8_t { Idle = 0, Searching = 1, Connected = 2 };

struct HostCells {
    int32_t progressPercent = 0;    // ProgressPercent: shown by the progress bar, clamped to 100
    DateTime meterDateTime = 0.0;   // MeterDateTime: meter clock shown while connected; 0 none
    uint8_t menuChangedFlag = 0;    // MenuChangedFlag: bit 0 asks for a page-menu rebuild
    SearchState searchState = SearchState::Idle;
    bool tickFlag = false;          // set by every 100 ms tick; the search waits for it
    bool startupFinished = false;   // the search does nothing before start-up has finished
    uint8_t userLevel = 0;          // 0 user, 1 operator, 2 administrator, 3 supervisor
    // The level of the start-up login, which the search hands to the device
    // libraries; a later change of user leaves it (the libraries only keep it).
    uint8_t loginUserLevel = 0;
};

}  // namespace varkell::host
