/*
 * Builds, reads back and frees an offscreen GL framebuffer made of a colour texture and a stencil
 * attachment. The constructor tries a packed depth and stencil buffer first and a stencil-only one
 * second, and `ok_` records whether the result can be drawn into. The constructor and `readPixels`
 * both put back the framebuffer binding they found, so the caller's current target survives. A GL
 * context must be current for each step, the destructor included.
 */
#include "stage/render/FrameBuffer.h"

#include "stage/util/Log.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstring>

namespace stage {

FrameBuffer::FrameBuffer(int width, int height) : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        logError("framebuffer: bad size %dx%d", width, height);
        return;
    }
    // Errors left by earlier GL calls are drained first: the glGetError further down chooses
    // between the two buffer layouts, and a stale error would force the fallback.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    // The texture has a single level and may have any size, so ES 2 needs a filter without
    // mipmaps, and clamped wrapping when a side is not a power of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);

    // packed depth 24 + stencil 8 where the driver has it; a lone 8-bit stencil otherwise
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    // (WebGL 1 has no packed format: without it the frame must still get its stencil, though a
    // frame with only its colour would count as complete)
    const bool packed = glGetError() == GL_NO_ERROR;
    if (packed) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    }
    if (!packed || glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Both attachment points are emptied before the buffer goes, and its name is zeroed so the
        // destructor does not delete it again. A frame made this way has stencil but no depth.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &depthStencil_);
        depthStencil_ = 0;
        glGenRenderbuffers(1, &stencilOnly_);
        glBindRenderbuffer(GL_RENDERBUFFER, stencilOnly_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilOnly_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    ok_ = status == GL_FRAMEBUFFER_COMPLETE;
    if (ok_) {
        // GL_STENCIL_BITS describes the bound framebuffer, so it is read before the caller's
        // binding comes back.
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits_);
    } else {
        logError("framebuffer: %dx%d incomplete (status 0x%x)", width, height, unsigned(status));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

FrameBuffer::~FrameBuffer() {
    if (fbo_)
        glDeleteFramebuffers(1, &fbo_);
    if (depthStencil_)
        glDeleteRenderbuffers(1, &depthStencil_);
    if (stencilOnly_)
        glDeleteRenderbuffers(1, &stencilOnly_);
    if (color_)
        glDeleteTextures(1, &color_);
}

Image FrameBuffer::readPixels() const {
    Image image;
    if (!ok_)
        return image;
    image.width = width_;
    image.height = height_;
    image.premultiplied = true;
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(height_));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // An RGBA row is a multiple of 4 bytes, so this alignment adds no padding and rows lie exactly
    // `row` bytes apart.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL reads bottom row first: turned over in place, a row at a time (a frame is 4 MB)
    std::vector<std::uint8_t> spare(row);
    // With 5 rows this swaps 0 with 4 and 1 with 3, then stops: the middle row is already in
    // place.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = image.rgba.data() + row * static_cast<std::size_t>(top);
        std::uint8_t* b = image.rgba.data() + row * static_cast<std::size_t>(bottom);
        std::memcpy(spare.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, spare.data(), row);
    }
    return image;
}

} // namespace stage
