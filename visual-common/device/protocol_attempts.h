#pragma once
// One attempt for one command: while a OneAttempt lives, the protocol
// library sends each request once. The settings it found are put back when
// it ends, however the command ended, before anything can pump events.

#include <optional>

#include "interfaces/protocol_library.h"
#include "visual-common/device/device_facade.h"

namespace varkell::visual {

class OneAttempt {
public:
    explicit OneAttempt(const DeviceFacade& device);
    ~OneAttempt();
    OneAttempt(const OneAttempt&) = delete;
    OneAttempt& operator=(const OneAttempt&) = delete;

    // False when the protocol library lacks _GetSetting or _SetSetting, or
    // did not give its settings: nothing was changed and the command must
    // not be sent.
    explicit operator bool() const { return kept_.has_value(); }
    // Puts the kept settings back now (once).
    void restore();

private:
    const DeviceFacade& device_;
    std::optional<ProtocolSettings> kept_;
};

}  // namespace varkell::visual
