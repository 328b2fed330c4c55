#pragma once
// The chain the program builds for a device library, ending in a simulator:
// a peer behind sim::Endpoint on a pseudo-terminal, the terminal mapped as a
// COM number in a private port map, COMM/Cablink.so opened on that port,
// a protocol library (Protocol/NRp.so unless told otherwise) given its answer
// time-out and attempts, and a Device/*.so bound to both, every library
// loaded by path from the staged program folder. Without a device library the
// line stops at the protocol library, for tests that drive that one directly.
//
// The port map and the protocol library's volatile store live in temporary
// folders of their own (VARKELL_PORT_MAP, XDG_RUNTIME_DIR), never the user's.

#include <string>

#include "interfaces/export.h"
#include "interfaces/protocol_library.h"
#include "platform/dynamic_library.h"
#include "sim/endpoint.h"
#include "sim/peer.h"

namespace varkell::testsupport {

struct StagedLineOptions {
    std::string stageFolder;  // the staged program folder
    std::string deviceFile;   // under the stage, e.g. "Device/MeterNr.so"; empty: none
    int comNumber = 7;
    ProtocolSettings protocol{250, 1, nullptr};
    sim::EndpointOptions endpoint{};
    // Load copies of the three libraries from a program folder of this line's
    // own, for libraries that write files beside the program (the journal
    // cache), so that lines running side by side never share them.
    bool privateProgramFolder = false;
    std::string protocolFile = "Protocol/NRp.so";  // under the stage
    // Give the protocol library `protocol` on start; off for tests that set
    // the protocol library's settings themselves.
    bool applyProtocolSettings = true;
};

class StagedLine {
public:
    StagedLine(sim::Peer& peer, StagedLineOptions options);
    ~StagedLine();
    StagedLine(const StagedLine&) = delete;
    StagedLine& operator=(const StagedLine&) = delete;

    // Builds the chain and binds the device library, if any (_SetProtocol,
    // _SetCommunications); false with `error` naming the step that failed.
    bool start(std::string* error);

    sim::Endpoint& endpoint() { return endpoint_; }
    // The program folder the libraries were loaded from, without a trailing '/'.
    const std::string& programFolder() const { return programFolder_; }
    const platform::DynamicLibrary& device() const { return device_; }
    const platform::DynamicLibrary& channel() const { return channel_; }
    const platform::DynamicLibrary& protocol() const { return protocol_; }
    std::string channelPath() const { return programFolder_ + "/COMM/Cablink.so"; }
    std::string protocolPath() const { return programFolder_ + "/" + options_.protocolFile; }

    // A device-library export (null when missing).
    template <typename Fn>
    Fn* get(ExportName<Fn> name) const {
        return device_.resolve(name);
    }

private:
    bool fail(std::string* error, const std::string& what);
    bool copyLibraries(std::string* error);

    StagedLineOptions options_;
    sim::Endpoint endpoint_;
    std::string portMap_;
    std::string runtimeFolder_;
    std::string programFolder_;
    std::string privateFolder_;  // removed with the line
    platform::DynamicLibrary channel_;
    platform::DynamicLibrary protocol_;
    platform::DynamicLibrary device_;
};

}  // namespace varkell::testsupport
