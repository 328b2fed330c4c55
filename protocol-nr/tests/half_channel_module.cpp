// A channel plug-in that lacks _GetString.

#include "interfaces/channel_plugin.h"

VARKELL_EXPORT int32_t _SendString(const uint8_t*, int32_t) {
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);
