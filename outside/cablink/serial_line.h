#pragma once
// The direct serial line behind the channel exports: takes settings, opens
// the device raw and exclusively, sends every byte, and hands out what
// arrived, at most 255 bytes at a time, without losing or repeating any.
// The host and the protocol libraries share one line and may call from
// different threads, so every call is serialised.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "interfaces/channel_plugin.h"
#include "outside/cablink/echo_filter.h"
#include "outside/cablink/line_settings.h"

namespace varkell::cablink {

class SerialLine {
public:
    // Finds the device path of COM<n>; nullopt when there is none.
    using DeviceResolver = std::function<std::optional<std::string>(int comNumber)>;

    explicit SerialLine(DeviceResolver resolver);
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Takes the settings for the next activate() (an open port keeps its
    // settings until then); refused settings leave the previous ones in
    // place. kOk or an error code.
    int32_t setSettings(const PortSettings& record);
    // Opens the port (mode must be 1); an open port is opened again with the
    // current settings. While the line is lost it answers kLineLost until
    // deactivate().
    int32_t activate(int32_t mode);
    // Releases the port; harmless when it is not open.
    void deactivate();
    // Writes every byte and waits until they have left. kOk or an error code.
    int32_t send(const uint8_t* data, int32_t count);
    // Copies up to kReceiveBufferSize received bytes to `destination` and
    // returns their count. With nothing there it waits about a millisecond.
    uint8_t receive(uint8_t* destination);

    bool isOpen() const;
    bool isLost() const;
    // The COM number of the last settings offered (taken or not): the port a
    // "port not found" is about.
    int lastPortNumber() const;

private:
    void releaseDescriptor();
    void closeDevice();
    void readAvailable(int timeoutMs);
    void markLost();
    void driveRts(bool sending);
    // Writes until every byte went or the line failed; `written` counts what went.
    int32_t writeAll(const uint8_t* data, std::size_t count, std::size_t* written);

    DeviceResolver resolver_;
    mutable std::mutex mutex_;
    std::optional<LineSettings> settings_;  // taken by setSettings(), for the next activate()
    std::optional<LineSettings> active_;    // what the open device was set up with
    int lastPortNumber_ = 0;
    int fd_ = -1;
    bool lost_ = false;
    EchoFilter echo_;
    std::deque<uint8_t> received_;  // arrived, not yet handed out
};

}  // namespace varkell::cablink
