#pragma once
// The one check every device-library call of a page goes through: 255 goes
// on; anything else is shown to the user in a message box "Ошибка!" with the
// device library's own text for the code, and written into the event journal.
// A failed call ends the operation it belongs to, so the check first runs the
// plug-in's failure step (its progress bar back to 0): a bar left at 63 %
// under "Ошибка чтения." would read as a read still running.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "visual-common/journal/event_journal.h"

namespace varkell::visual {

// The device library's Windows-1251 text for a code, when it offers one.
using ErrorTextSource = std::function<std::optional<std::string>(int32_t code)>;

class DeviceResultCheck {
public:
    // `onFailure` runs for every failed result, before the message shows.
    DeviceResultCheck(ErrorTextSource errorText, JournalSink& journal, std::function<void()> onFailure = {})
        : errorText_(std::move(errorText)), journal_(journal), onFailure_(std::move(onFailure)) {}

    // True for 255. Otherwise shows the error (through the user-dialog seam),
    // writes "Библиотека устройства: " + the text into the journal, and gives
    // false. A library without error texts still gets a visible message with
    // the code.
    bool operator()(uint8_t result) const;

    // The Windows-1251 text shown for a failed result.
    std::string errorText(uint8_t result) const;

private:
    ErrorTextSource errorText_;
    JournalSink& journal_;
    std::function<void()> onFailure_;
};

}  // namespace varkell::visual
