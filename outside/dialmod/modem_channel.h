#pragma once
// The modem channel behind the exports: the serial line to the modem, the
// dialling on activation, the hang-up on deactivation, and in between the
// same byte pipe as the direct channel. Calls are serialised: the host and
// the protocol libraries share one channel.

#include <cstdint>
#include <mutex>
#include <optional>

#include "interfaces/channel_plugin.h"
#include "outside/cablink/serial_line.h"
#include "outside/dialmod/hayes_dialer.h"
#include "outside/dialmod/modem_parameters.h"

namespace varkell::dialmod {

class ModemChannel {
public:
    explicit ModemChannel(cablink::SerialLine::DeviceResolver resolver,
                          DialerTimings timings = {});
    ~ModemChannel();

    // Takes the line settings and the dialling parameters; refused settings
    // leave the previous ones in place.
    int32_t setSettings(const PortSettings& record);
    // Opens the line and dials; on any failure the line is released again.
    int32_t activate(int32_t mode);
    // Hangs up and releases the line; harmless when not connected.
    void deactivate();
    int32_t send(const uint8_t* data, int32_t count);
    uint8_t receive(uint8_t* destination);

    bool isConnected() const;
    // The COM number a "port not found" is about.
    int lastPortNumber() const { return line_.lastPortNumber(); }

private:
    class Pipe final : public ModemLine {
    public:
        explicit Pipe(cablink::SerialLine& line) : line_(line) {}
        int32_t send(const std::string& bytes) override;
        uint8_t receive(uint8_t* destination) override;
    private:
        cablink::SerialLine& line_;
    };

    mutable std::recursive_mutex mutex_;
    cablink::SerialLine line_;
    Pipe pipe_{line_};
    HayesDialer dialer_;
    std::optional<ModemParameters> parameters_;
    bool connected_ = false;
};

}  // namespace varkell::dialmod
