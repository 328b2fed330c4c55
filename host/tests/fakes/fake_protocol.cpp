// A protocol library for the host's tests: logs the settings it is given.

#include <string>

#include "host/tests/fakes/fake_log.h"
#include "interfaces/protocol_library.h"

VARKELL_EXPORT uint8_t _GetDlgType() { return 3; }
VARKELL_CHECK_EXPORT(varkell::protocol_api::kGetDlgType, _GetDlgType);

VARKELL_EXPORT uint8_t _SetSetting(varkell::ProtocolSettings settings) {
    fakeLog(std::string(FAKE_NAME) + ":SetSetting " + std::to_string(settings.Time) + "," +
            std::to_string(settings.Request));
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::protocol_api::kSetSetting, _SetSetting);
