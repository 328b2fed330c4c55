#pragma once
// A simulated peer on a pseudo-terminal behind COM port `port`, with
// COMM/Cablink.so configured and active on it, and Protocol/NR_P_530.so and
// Device/MeterNR530.so from the staged program folder bound to it as the
// host binds them. The port map must be set (VARKELL_PORT_MAP) beforehand.

#include <memory>
#include <string>

#include "platform/dynamic_library.h"
#include "sim/endpoint.h"
#include "sim/peer.h"

namespace varkell::nr530::testing {

std::string stagedPath(const std::string& relative);

class ConverterLine {
public:
    ConverterLine(sim::Peer& peer, int port) : peer_(peer), port_(port) {}
    ~ConverterLine() { stop(); }

    // Empty on success, else what failed.
    std::string start();
    void stop();

    sim::Endpoint& endpoint() { return *endpoint_; }
    const platform::DynamicLibrary& device() const { return device_; }
    const platform::DynamicLibrary& protocol() const { return protocol_; }

private:
    sim::Peer& peer_;
    int port_;
    std::unique_ptr<sim::Endpoint> endpoint_;
    platform::DynamicLibrary cablink_;
    platform::DynamicLibrary protocol_;
    platform::DynamicLibrary device_;
};

}  // namespace varkell::nr530::testing
