// A channel plug-in for the host's tests: logs the settings and the calls;
// $VARKELL_FAKE_COMM_REFUSE makes _SetSetting answer that code.

#include <cstdlib>
#include <string>

#include "host/tests/fakes/fake_log.h"
#include "interfaces/channel_plugin.h"

// Logs every field of the port settings as one line, "Comm:SetSetting " followed by the values
// joined with commas in this fixed order, so a test can check the whole set the host passed with
// one comparison.
VARKELL_EXPORT int32_t _SetSetting(varkell::PortSettings s) {
    fakeLog("Comm:SetSetting " + std::to_string(s.PortNumber) + "," + std::to_string(s.BaudRate) +
            "," + std::to_string(s.ByteSize) + "," + std::to_string(s.StopBits) + "," +
            std::to_string(s.Parity) + "," + std::to_string(s.FlowControl) + "," +
            fakeText(s.AddParameters));
    // With $VARKELL_FAKE_COMM_REFUSE set, its text is turned into the result by atoi, so "7" gives
    // 7 and non-numeric text gives 0; without it the call gives 255, as the other calls here do.
    if (const char* refuse = std::getenv("VARKELL_FAKE_COMM_REFUSE")) return std::atoi(refuse);
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSetSetting, _SetSetting);

VARKELL_EXPORT int32_t _Activate(int32_t mode) {
    fakeLog("Comm:Activate " + std::to_string(mode));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kActivate, _Activate);

VARKELL_EXPORT int32_t _DeActivate() {
    fakeLog("Comm:DeActivate");
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kDeActivate, _DeActivate);

// Only code 7 gets its own text, so a test can tell the refusal it asked for from any other code.
VARKELL_EXPORT const char* _GetErrorDescription(int32_t code) {
    return code == 7 ? "Fake refusal" : "Fake error";
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetErrorDescription, _GetErrorDescription);

// Sending takes any bytes and ignores them; receiving returns 0 and never touches the buffer.
VARKELL_EXPORT int32_t _SendString(const uint8_t*, int32_t) { return 255; }
VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);

VARKELL_EXPORT uint8_t _GetString(varkell::BufferRef*) { return 0; }
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetString, _GetString);
