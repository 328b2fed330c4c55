#pragma once
// Puts an open serial device into raw mode with the given line settings.
// Uses the kernel's termios2 interface, so that rates without a standard
// constant (14400, 56000, 128000, 256000) can be asked for as custom rates.

#include "outside/cablink/line_settings.h"

namespace varkell::cablink {

// False when the device refuses the settings or gives back other ones than
// asked (a driver that cannot do a rate or a byte size says so by changing
// them). A pseudo-terminal always carries 8 bits without parity whatever it
// is told, so for it only the rate is compared.
bool applyLineSettings(int fd, const LineSettings& settings);

// Whether the descriptor is the slave side of a pseudo-terminal.
bool isPseudoTerminal(int fd);

}  // namespace varkell::cablink
