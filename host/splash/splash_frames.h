#pragma once
// The pictures of the splash window: JPEG files built into the program
// (drawn by splash_generator when the program is built).

#include <cstddef>
#include <cstdint>
#include <span>

namespace varkell::host {

struct SplashFrame {
    const uint8_t* data;
    std::size_t size;
};

inline constexpr int kSplashFrameCount = 89;

std::span<const SplashFrame> splashFrames();

}  // namespace varkell::host
