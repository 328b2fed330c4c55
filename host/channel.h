#pragma once
// Opening and closing the communication channel through the channel plug-in
// that fits the line kind (COMM/Cablink.so or COMM/Dialmod.so).

#include <string>

#include "host/connection_settings.h"
#include "host/dll_connect.h"
#include "interfaces/channel_plugin.h"

namespace varkell::host {

// Why the port cannot open when the channel plug-in at `path` did not load
// (`loaded` false: missing, refused for a place others may change, or not
// loadable) or lacks one of its exports (`loaded` true), with what to do
// (Russian, UTF-8).
std::string channelLibraryProblem(const std::string& path, bool loaded);

class Channel {
public:
    Channel(TDllConnect& dlls, std::string programFolder)
        : dlls_(dlls), programFolder_(std::move(programFolder)) {}

    // Loads the plug-in, hands it the settings and activates the port. For the
    // modem kinds the parameter text is rebuilt from the number to dial first.
    // A refusal of the plug-in is shown with its own text; a plug-in that is
    // missing, refused for its place, does not load or lacks an export
    // leaves the port closed, and the user is told why and what to do
    // (channelLibraryProblem). Every failure frees the plug-in again.
    bool open(ConnectionSettings& settings);
    // Releases the port and frees the plug-in. False (and the port stays
    // open) when the plug-in has no _DeActivate.
    bool close();
    bool isOpen() const { return open_; }

private:
    // True for 255; otherwise shows the plug-in's text for the code.
    bool callCommandPort(int32_t code);
    void freePlugin();

    TDllConnect& dlls_;
    std::string programFolder_;
    channel_api::GetErrorDescription* getErrorDescription_ = nullptr;
    bool open_ = false;
};

}  // namespace varkell::host
