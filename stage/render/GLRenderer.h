#pragma once

#include "stage/render/Renderer.h"

#include <memory>
#include <string>

namespace stage {

class FrameBuffer;

/// The OpenGL ES 2.0 backend (GLSL ES 1.00), the same code on the desktop and on a phone.
/// Construct it with the GL context current and keep that context current for its whole life;
/// destroy it before the context. It draws into the framebuffer set with `setTarget` (0: the
/// window's own). Textures and shader programs are uploaded and built lazily, on their first draw.
class GLRenderer : public Renderer {
  public:
    GLRenderer();
    ~GLRenderer() override;

    /// False when the built-in programs could not be built (logged); such a renderer draws nothing.
    bool ok() const { return ok_; }

    /// Where the next frames go: a GL framebuffer name and its size in pixels.
    void setTarget(unsigned framebuffer, int width, int height);

    /// Draws a texture over the whole of the current GL framebuffer, letterboxed to keep its
    /// aspect ratio (the window shows the offscreen frame this way). Outside a frame only.
    void blitToScreen(unsigned texture, int textureWidth, int textureHeight, int screenWidth,
                      int screenHeight);

    /// Waits until the GPU has finished every command given so far (benchmarks time whole frames).
    void finish();
    /// Makes every frame end with `finish`. A surface that is never shown needs it: nothing else
    /// waits for the GPU there, and the commands of frames drawn faster than the GPU runs them pile
    /// up in memory without bound. A window's buffer swap does the waiting, so it leaves this off.
    void setFinishEachFrame(bool on) { finishEachFrame_ = on; }

    /// The context's GL_VERSION and GL_RENDERER strings, for the log.
    static std::string describeContext();

    struct Impl; // GL state; opaque outside the backend

  protected:
    void onBeginFrame(const FrameSetup& frame) override;
    void onEndFrame() override;
    void submit(const Batch& batch) override;
    void onStencil(const StencilState& state) override;
    void pixelsPerUnit(const FrameSetup& frame, float& x, float& y) const override;

  private:
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    bool finishEachFrame_ = false;
};

} // namespace stage
