/*
 * Wraps a serial line with a Hayes dialer. setSettings checks the modem text and gives the line a
 * plain one, activate opens the line and dials, and send and receive pass bytes only while
 * connected_ is set. pipe_ adapts the line to the dialer's ModemLine, and the dialer's pendingData
 * holds bytes that came with CONNECT, served before the line is read. One recursive mutex guards
 * every call, so activate and the destructor can call deactivate, which locks it again.
 */
#include "outside/dialmod/modem_channel.h"

#include <algorithm>

#include "outside/dialmod/dialmod_errors.h"

namespace varkell::dialmod {

// The line under the modem carries no echo flag of its own: the modem text
// replaces it, so the line is given the plain "no echo" text.
static constexpr const char* kLineParameters = "0|";

ModemChannel::ModemChannel(cablink::SerialLine::DeviceResolver resolver, DialerTimings timings)
    : line_(std::move(resolver)), dialer_(pipe_, timings) {}

ModemChannel::~ModemChannel() { deactivate(); }

int32_t ModemChannel::setSettings(const PortSettings& record) {
    std::lock_guard lock(mutex_);
    const ParametersCheck check = parseModemParameters(record.AddParameters);
    if (check.code != kOk) return check.code;
    PortSettings lineRecord = record;
    lineRecord.AddParameters = kLineParameters;
    if (const int32_t code = line_.setSettings(lineRecord); code != kOk) return code;
    // Reached only when both the text and the line accept, so a refusal keeps the earlier
    // parameters.
    parameters_ = check.parameters;
    return kOk;
}

int32_t ModemChannel::activate(int32_t mode) {
    std::lock_guard lock(mutex_);
    if (mode != 1) return cablink::kBadActivateMode;
    if (!parameters_) return cablink::kSettingsNotSet;
    // Re-activating while connected first hangs up the old call.
    if (connected_) deactivate();
    if (const int32_t code = line_.activate(mode); code != kOk) return code;
    const int32_t code = dialer_.connect(*parameters_);
    if (code != kOk) {
        line_.deactivate();
        return code;
    }
    connected_ = true;
    return kOk;
}

void ModemChannel::deactivate() {
    std::lock_guard lock(mutex_);
    if (connected_ && line_.isOpen()) dialer_.hangUp();
    connected_ = false;
    // Leftover bytes from one call must not appear as data in the next.
    dialer_.pendingData().clear();
    line_.deactivate();
}

int32_t ModemChannel::send(const uint8_t* data, int32_t count) {
    std::lock_guard lock(mutex_);
    if (!connected_) return kNotConnected;
    return line_.send(data, count);
}

uint8_t ModemChannel::receive(uint8_t* destination) {
    std::lock_guard lock(mutex_);
    if (!connected_) return 0;
    auto& pending = dialer_.pendingData();
    if (!pending.empty()) {
        const std::size_t count = std::min<std::size_t>(pending.size(), kReceiveBufferSize);
        std::copy_n(pending.begin(), count, destination);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<uint8_t>(count);
    }
    return line_.receive(destination);
}

bool ModemChannel::isConnected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

int32_t ModemChannel::Pipe::send(const std::string& bytes) {
    return line_.send(reinterpret_cast<const uint8_t*>(bytes.data()),
                      static_cast<int32_t>(bytes.size()));
}

uint8_t ModemChannel::Pipe::receive(uint8_t* destination) { return line_.receive(destination); }

}  // namespace varkell::dialmod
