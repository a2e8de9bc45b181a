#pragma once

#include <cstdint>

namespace stage {

/// One vertex as the renderer takes it: world position in design units (y up), colour with its
/// channels already multiplied by its alpha (see Renderer.h), texture coordinates in 0..1 with
/// v = 0 at the top row of the texture's image.
struct Vertex {
    float x = 0, y = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

/// The four corners of a textured rectangle as a sprite hands them over. This small struct lives
/// with `Vertex` because it is nothing but four of them.
struct Quad {
    Vertex bl, br, tl, tr;
};

} // namespace stage
