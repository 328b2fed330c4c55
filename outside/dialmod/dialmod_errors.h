#pragma once
// Result codes of the modem channel (COMM/Dialmod.so). The line's own codes
// (1..11) are those of the direct channel; the modem adds its own from 20 on.

#include <cstdint>

#include "outside/cablink/cablink_errors.h"

namespace varkell::dialmod {

enum ErrorCode : int32_t {
    kOk = cablink::kOk,
    kBadModemParameters = 20,   // the parameter text is not "0|number|type|redials|pause|wait|"
    kBadPhoneNumber = 21,       // the number is empty or holds other than dialling characters
    kModemNotResponding = 22,   // no OK to the reset command
    kLineBusy = 23,             // BUSY on every attempt
    kNoCarrier = 24,            // NO CARRIER / NO ANSWER, or no CONNECT within the wait time
    kNoDialTone = 25,           // NO DIALTONE
    kModemError = 26,           // the modem answered ERROR to the dial command
    kNotConnected = 27,         // sending before a connection was made
};

}  // namespace varkell::dialmod
