#pragma once

// The sprite benchmarks' picture, made in code: a 256 x 32 sheet of eight frames of a pulsing disc
// (straight alpha), so that every sprite benchmark draws the same pixels.

#include "stage/render/Image.h"

#include <cmath>
#include <cstdint>
#include <cstddef>

namespace bench {

inline constexpr int kDiscFrames = 8; // frames in the sheet
inline constexpr int kDiscCell = 32;  // pixels per frame

inline stage::Image pulsingDiscs() {
    stage::Image image;
    image.width = kDiscFrames * kDiscCell;
    image.height = kDiscCell;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const int frame = x / kDiscCell;
            const float r = 8 + static_cast<float>(frame);
            const float d = std::hypot(static_cast<float>(x % kDiscCell) + 0.5f - 16, static_cast<float>(y) + 0.5f - 16);
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            p[0] = static_cast<std::uint8_t>(120 + frame * 16);
            p[1] = 200;
            p[2] = static_cast<std::uint8_t>(255 - frame * 20);
            p[3] = d < r ? 255 : 0;
        }
    }
    return image;
}

} // namespace bench
