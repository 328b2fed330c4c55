/*
 * Builds a test's line from the simulator up to a device library, one step at a time: private
 * temporary folders named in the environment, the endpoint started and its terminal mapped as the
 * COM number, the channel library opened, given port settings and activated, the protocol library
 * opened and given its settings, then the device library bound to both by path. `start` returns at
 * the first failing step with `error` naming it. The destructor deactivates the channel, stops the
 * endpoint, releases the libraries and removes each folder that was made.
 */
#include "tests/support/staged_line.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "interfaces/channel_plugin.h"
#include "interfaces/device_library.h"
#include "platform/serial_ports.h"

namespace varkell::testsupport {

namespace {

// mkdtemp fills in the trailing "XXXXXX" of `pattern` in place; an empty result means failure, and
// callers test for it.
std::string makeTempFolder(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

}  // namespace

StagedLine::StagedLine(sim::Peer& peer, StagedLineOptions options)
    : options_(std::move(options)), endpoint_(peer, options_.endpoint) {}

StagedLine::~StagedLine() {
    // The channel is deactivated while the endpoint's terminal still exists, since
    // `endpoint_.stop()` only runs after it.
    if (channel_.isLoaded()) {
        if (auto* deactivate = channel_.resolve(channel_api::kDeActivate)) deactivate();
    }
    endpoint_.stop();
    // The libraries stay loaded for the rest of the process: the device
    // library keeps the protocol library, and that one may carry Qt.
    channel_.release();
    protocol_.release();
    device_.release();
    // Removal errors are ignored, and empty paths are skipped, so a line whose `start` failed
    // early removes only the folders it made.
    std::error_code ignored;
    if (!portMap_.empty()) std::filesystem::remove_all(portMap_, ignored);
    if (!runtimeFolder_.empty()) std::filesystem::remove_all(runtimeFolder_, ignored);
    if (!privateFolder_.empty()) std::filesystem::remove_all(privateFolder_, ignored);
}

// The channel, protocol and device files are copied under the same sub-paths as on the stage, and
// an empty `deviceFile` is skipped. `programFolder_` moves to the copy only after every copy
// succeeds, so `channelPath()` and `protocolPath()` then name the copies.
bool StagedLine::copyLibraries(std::string* error) {
    privateFolder_ = makeTempFolder("varkell-program-");
    if (privateFolder_.empty()) return fail(error, "temporary program folder");
    std::error_code failed;
    for (const std::string& file : {std::string("COMM/Cablink.so"), options_.protocolFile, options_.deviceFile}) {
        if (file.empty()) continue;
        const std::filesystem::path target = std::filesystem::path(privateFolder_) / file;
        std::filesystem::create_directories(target.parent_path(), failed);
        if (!failed) std::filesystem::copy_file(options_.stageFolder + "/" + file, target, failed);
        if (failed) return fail(error, "copy of " + file + ": " + failed.message());
    }
    programFolder_ = privateFolder_;
    return true;
}

bool StagedLine::fail(std::string* error, const std::string& what) {
    if (error != nullptr) *error = what;
    return false;
}

bool StagedLine::start(std::string* error) {
    std::string detail;
    portMap_ = makeTempFolder("varkell-ports-");
    runtimeFolder_ = makeTempFolder("varkell-runtime-");
    if (portMap_.empty() || runtimeFolder_.empty()) return fail(error, "temporary folders");
    // Overwriting these variables changes them for the whole process, not just this line. The port
    // map has to be set before `mapSerialPort` writes to it.
    setenv("VARKELL_PORT_MAP", portMap_.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtimeFolder_.c_str(), 1);

    if (!endpoint_.start(&detail)) return fail(error, "simulator endpoint: " + detail);
    if (!platform::mapSerialPort(options_.comNumber, endpoint_.slavePath(), &detail))
        return fail(error, "port map: " + detail);

    // Both paths are read only after `copyLibraries` may have moved `programFolder_`.
    programFolder_ = options_.stageFolder;
    if (options_.privateProgramFolder && !copyLibraries(error)) return false;
    const std::string channelPath = this->channelPath();
    const std::string protocolPath = this->protocolPath();

    auto channel = platform::DynamicLibrary::open(channelPath, &detail);
    if (!channel) return fail(error, detail);
    channel_ = std::move(*channel);
    PortSettings port{};
    port.PortNumber = static_cast<uint8_t>(options_.comNumber);
    port.BaudRate = 9600;
    port.ByteSize = 4;  // 8 data bits
    port.AddParameters = "0|";
    auto* setPort = channel_.resolve(channel_api::kSetSetting);
    auto* activate = channel_.resolve(channel_api::kActivate);
    // A missing export fails this step before anything is called.
    if (setPort == nullptr || setPort(port) != kResultOk) return fail(error, "channel _SetSetting");
    if (activate == nullptr || activate(1) != kResultOk) return fail(error, "channel _Activate");

    auto protocol = platform::DynamicLibrary::open(protocolPath, &detail);
    if (!protocol) return fail(error, detail);
    protocol_ = std::move(*protocol);
    auto* setProtocolSettings = protocol_.resolve(protocol_api::kSetSetting);
    // The export is resolved either way, but it is checked only when settings are applied.
    if (options_.applyProtocolSettings &&
        (setProtocolSettings == nullptr || setProtocolSettings(options_.protocol) != kResultOk))
        return fail(error, "protocol _SetSetting");
    if (options_.deviceFile.empty()) return true;

    auto device = platform::DynamicLibrary::open(programFolder_ + "/" + options_.deviceFile, &detail);
    if (!device) return fail(error, detail);
    device_ = std::move(*device);
    auto* bindProtocol = get(device_api::kSetProtocol);
    auto* bindChannel = get(device_api::kSetCommunications);
    // The device library's binders report success as 1, not `kResultOk`.
    if (bindProtocol == nullptr || bindProtocol(protocolPath.c_str()) != 1) return fail(error, "_SetProtocol");
    if (bindChannel == nullptr || bindChannel(channelPath.c_str()) != 1) return fail(error, "_SetCommunications");
    return true;
}

}  // namespace varkell::testsupport
