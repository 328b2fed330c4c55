#pragma once
// The converter's settings text as the authorization page lists it.

#include <QStringList>

#include <string_view>

#include "interfaces/nr530_device.h"

namespace varkell::nr530_visual {

// Lines of Windows-1251 text ended by CR; LF is skipped. A last line without
// its CR is not shown. Every other byte is a letter (0xFF is "я").
QStringList settingsLines(std::string_view cp1251);

// The text of a block the device library handed out, read within its fixed
// size whatever length it claims.
std::string_view settingsTextOf(const ConverterSettingsText* text);

}  // namespace varkell::nr530_visual
