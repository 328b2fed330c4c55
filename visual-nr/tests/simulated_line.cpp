/*
 * Builds a complete meter connection for in-process tests. The constructor makes two temporary
 * folders, for the port map and the runtime directory. open() then points the libraries at those
 * folders through the environment, copies the staged libraries into a program folder and starts
 * the simulated endpoint on a pseudo-terminal mapped to a COM port. It then loads the channel,
 * protocol and device libraries, configures them and connects the meter. The destructor undoes
 * this in reverse order. CountingPeer sits between the endpoint and the NR210 peer, counting bytes
 * both ways and capturing the processor clock of the thread that answers.
 */
#include "visual-nr/tests/simulated_line.h"

#include <pthread.h>

#include <cstdlib>
#include <filesystem>

#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/serial_ports.h"

namespace varkell::nr_visual::testing {

namespace {

namespace fs = std::filesystem;
namespace dev = device_api;

// Folder the built libraries are copied from, fixed when this file is compiled.
const std::string kStage = VARKELL_STAGE;
constexpr int kComPort = 9;

// mkdtemp fills in the six X characters in place; folder.data() is writable, so the returned
// string is the created path. An empty string means no folder was made.
std::string makeTempFolder(const char* name) {
    std::string folder = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}

}  // namespace

// Runs on the simulator's thread, so the first call captures that thread's CPU clock id. The
// release store after writing simulatorClock_ pairs with the acquire loads, so a reader that sees
// true also sees the clock id. If pthread_getcpuclockid fails, the flag stays false and the next
// call tries again.
std::vector<uint8_t> CountingPeer::onBytes(std::span<const uint8_t> bytes, sim::FaultQueue& faults) {
    if (!simulatorClockKnown_.load(std::memory_order_acquire) &&
        pthread_getcpuclockid(pthread_self(), &simulatorClock_) == 0) {
        simulatorClockKnown_.store(true, std::memory_order_release);
    }
    // Bytes are counted on the way in and the answer on the way out, so one request byte and one
    // answer byte give bytesBothWays() == 2.
    received_ += bytes.size();
    std::vector<uint8_t> answer = inner_.onBytes(bytes, faults);
    sent_ += answer.size();
    return answer;
}

double CountingPeer::simulatorCpuSeconds() const {
    timespec used{};
    // Returns 0.0 both before the first onBytes call and when clock_gettime fails; otherwise
    // seconds plus nanoseconds as a double.
    if (!simulatorClockKnown_.load(std::memory_order_acquire) || clock_gettime(simulatorClock_, &used) != 0) return 0.0;
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// endpoint is given counter, which is declared before endpoint in the struct and is therefore
// constructed first. A pacedBaudRate of 0 still puts 9600 into the channel's port settings.
SimulatedLine::SimulatedLine(uint32_t pacedBaudRate, uint16_t answerTimeoutMs)
    : endpoint(counter, {.pacedBaudRate = pacedBaudRate}),
      portMap(makeTempFolder("visualnr-ports")),
      runtimeDir(makeTempFolder("visualnr-runtime")),
      baudRate(pacedBaudRate != 0 ? pacedBaudRate : 9600),
      answerTimeoutMs(answerTimeoutMs) {}

// The environment is set before any library is loaded, so the port map and runtime folder are in
// place when the libraries start. The pty must be mapped to the COM number before the channel is
// configured with that number.
bool SimulatedLine::open() {
    setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);  // the protocol library's settings
    devicePath = folder.copy(kStage + "/Device/MeterNr.so", "Device", "MeterNr.so");
    protocolPath = folder.copy(kStage + "/Protocol/NRp.so", "Protocol", "NRp.so");
    channelPath = folder.copy(kStage + "/COMM/Cablink.so", "COMM", "Cablink.so");
    pluginPath = folder.copy(kStage + "/Visual/VisualNR.so", "Visual", "VisualNR.so");
    // Audit.so is only copied, never loaded here; its empty path is the one copy result checked.
    if (folder.copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so").empty()) return fail("copy");
    if (!endpoint.start(&error)) return false;
    if (!platform::mapSerialPort(kComPort, endpoint.slavePath(), &error)) return false;
    // Loaded in the order channel, protocol, device; the first failure stops open() with the error
    // text DynamicLibrary::open left in error.
    if (!load(channelPath, channel) || !load(protocolPath, protocol) || !load(devicePath, device)) return false;
    PortSettings port{};
    port.PortNumber = kComPort;
    port.BaudRate = baudRate;
    port.ByteSize = 4;
    port.AddParameters = "0|";
    if (channel.resolve(channel_api::kSetSetting)(port) != kResultOk) return fail("channel settings");
    if (channel.resolve(channel_api::kActivate)(1) != kResultOk) return fail("channel activation");
    if (protocol.resolve(protocol_api::kSetSetting)({answerTimeoutMs, 2, nullptr}) != kResultOk) {
        return fail("protocol settings");
    }
    // The device entry points report failure as 0, unlike the channel and protocol calls, which
    // are compared with kResultOk.
    if (device.resolve(dev::kSetProtocol)(protocolPath.c_str()) == 0) return fail("_SetProtocol");
    if (device.resolve(dev::kSetCommunications)(channelPath.c_str()) == 0) return fail("_SetCommunications");
    DeviceConnectParams params;
    params.MeterAddress = 1;
    params.PasswordText = textCell("111111");
    ConnectCheck check{};
    const int32_t connected = dev::connectToDevice(device.resolve(dev::kConnectToDevice), params, &check);
    if (connected != kResultOk) return fail("_ConnectToDevice");
    return true;
}

// Replaces library only on success, so a failed load leaves the earlier handle untouched.
bool SimulatedLine::load(const std::string& path, platform::DynamicLibrary& library) {
    auto loaded = platform::DynamicLibrary::open(path, &error);
    if (!loaded) return false;
    library = std::move(*loaded);
    return true;
}

bool SimulatedLine::fail(const char* what) {
    error = what;
    return false;
}

// The meter is disconnected before the channel is deactivated, and the endpoint is stopped after
// both, so the libraries never talk to a closed pty. Folder removal errors are ignored, and a
// folder left empty by a failed mkdtemp is skipped harmlessly.
SimulatedLine::~SimulatedLine() {
    if (device.isLoaded()) device.resolve(dev::kDisconnectFromDevice)();
    if (channel.isLoaded()) channel.resolve(channel_api::kDeActivate)();
    endpoint.stop();
    std::error_code ignored;
    fs::remove_all(portMap, ignored);
    fs::remove_all(runtimeDir, ignored);
}

}  // namespace varkell::nr_visual::testing
