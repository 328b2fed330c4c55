#pragma once
// The plug-ins' own 32x32 page-menu icons, drawn at run time and handed to
// the host as PNG bytes. Names are looked up without regard to case, so
// "ocob" and "OCOB" give the same icon.

#include <cstdint>
#include <string>
#include <vector>

namespace varkell::visual {

std::vector<uint8_t> menuIconPng(const std::string& name);

}  // namespace varkell::visual
