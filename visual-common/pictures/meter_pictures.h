#pragma once
// The meter pictures of the information pages: JPEG files built into the
// plug-in (drawn by picture_generator at build time).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varkell::visual {

struct MeterPicture {
    const char* name;  // upper case
    const uint8_t* data;
    std::size_t size;
};

// The picture with this name, looked up without regard to case; null when
// there is none.
const MeterPicture* findMeterPicture(std::string_view name);

}  // namespace varkell::visual
