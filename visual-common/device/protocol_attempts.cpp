/*
 * Holds the protocol library at one request per command. The constructor keeps the current
 * settings and sets Request to 1. restore, called directly or by the destructor, puts the kept
 * settings back only once.
 */
#include "visual-common/device/protocol_attempts.h"

#include "interfaces/records.h"

namespace varkell::visual {

OneAttempt::OneAttempt(const DeviceFacade& device) : device_(device) {
    auto* setSetting = device_.findInProtocol(protocol_api::kSetSetting);
    auto* getSetting = device_.findInProtocol(protocol_api::kGetSetting);
    if (setSetting == nullptr || getSetting == nullptr) return;
    ProtocolSettings settings{};
    if (getSetting(&settings) != kResultOk) return;
    kept_ = settings;
    settings.Request = 1;
    setSetting(settings);
}

OneAttempt::~OneAttempt() { restore(); }

void OneAttempt::restore() {
    if (!kept_) return;
    const ProtocolSettings kept = *kept_;
    // Resetting before the call makes a second restore, such as the destructor's after an explicit
    // one, do nothing.
    kept_.reset();
    // Looked up again: the library stays loaded, but every use looks first.
    if (auto* setSetting = device_.findInProtocol(protocol_api::kSetSetting)) setSetting(kept);
}

}  // namespace varkell::visual
