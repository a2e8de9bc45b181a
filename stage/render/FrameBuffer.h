#pragma once

#include "stage/render/Image.h"

namespace stage {

/// An offscreen GL framebuffer: an RGBA8 colour texture with a 24-bit depth and 8-bit stencil
/// buffer. The SDL view draws every frame into one (window or not) so that screenshots and pixel
/// tests read exactly what was drawn. Needs a current GL context for its whole life; the owner
/// destroys it before the context.
class FrameBuffer {
  public:
    /// Builds a framebuffer of the given pixel size. `ok()` is false (and one line logged) when the
    /// GL driver refuses it.
    FrameBuffer(int width, int height);
    ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    bool ok() const { return ok_; }
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebufferName() const { return fbo_; }
    unsigned colorTexture() const { return color_; }
    int stencilBits() const { return stencilBits_; }

    /// The pixels drawn so far, top row first (GL rows are bottom-up, so they are flipped here).
    /// The colours are premultiplied, as drawn.
    Image readPixels() const;

  private:
    int width_ = 0;
    int height_ = 0;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    unsigned depthStencil_ = 0;
    unsigned stencilOnly_ = 0;
    int stencilBits_ = 0;
    bool ok_ = false;
};

} // namespace stage
