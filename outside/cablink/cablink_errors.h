#pragma once
// Result codes of the direct-line channel (COMM/Cablink.so). 255 means
// success; every other value is an error whose text _GetErrorDescription
// gives.

#include <cstdint>

namespace varkell::cablink {

enum ErrorCode : int32_t {
    kOk = 255,
    kPortNotFound = 1,           // no device behind the COM number, or not a serial device
    kPortBusy = 2,               // another program holds the device
    kSettingsNotSupported = 3,   // a baud rate, byte size, stop bits, parity or
                                 // flow control the line cannot take
    kLineLost = 4,               // the device hung up or failed while open
    kWriteFailed = 5,            // the bytes could not be written in time
    kPortNotOpen = 6,            // sending before _Activate
    kBadAddParameters = 7,       // the further-parameters text is not "0|", "1|" or empty
    kAccessDenied = 8,           // no permission to open the device
    kOpenFailed = 9,             // any other reason the device would not open
    kSettingsNotSet = 10,        // _Activate before _SetSetting was taken
    kBadActivateMode = 11,       // _Activate with a value other than 1
};

}  // namespace varkell::cablink
