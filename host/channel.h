#pragma once
// Opening and closing the communication channel through the channel plug-in
// that fits the line kind (COMM/Cablink.so or COMM/Dialmod.so).

#include <string>

#include "host/connection_settings.h"
#include "host/dll_connect.h"
#include "interfaces/channel_plugin.h"

namespace varkell::host {

class Channel {
public:
    Channel(TDllConnect& dlls, std::string programFolder)
        : dlls_(dlls), programFolder_(std::move(programFolder)) {}

    // Loads the plug-in, hands it the settings and activates the port. For the
    // modem kinds the parameter text is rebuilt from the number to dial first.
    // A refusal of the plug-in is shown with its own text; a plug-in that
    // does not load or lacks an export leaves the port closed silently. Every
    // failure frees the plug-in again.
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
