#pragma once

#include "stage/render/Renderer.h"

#include <vector>

namespace stage {

/// A renderer that draws nothing and remembers what it was given: every batch of the current (or
/// last) frame with copies of its vertices, and the stencil changes. Tests and headless runs use it;
/// it batches exactly as the GL renderer does, so its draw-call counts are the real ones.
class NullRenderer : public Renderer {
  public:
    struct Recorded {
        Texture* texture = nullptr;
        DrawState state;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
        StencilState::Mode stencil = StencilState::Mode::Off;
        bool pixelExact = false;
    };

    /// The batches of the frame being drawn or, after `endFrame`, of the frame just drawn.
    const std::vector<Recorded>& batches() const { return batches_; }
    /// Every stencil state set in this frame, in order.
    const std::vector<StencilState>& stencilChanges() const { return stencils_; }
    int framesDrawn() const { return frames_; }
    /// Keep only counts, not vertex copies (benchmarks).
    void setRecording(bool on) { recording_ = on; }

  protected:
    void onBeginFrame(const FrameSetup& frame) override;
    void onEndFrame() override { ++frames_; }
    void submit(const Batch& batch) override;
    void onStencil(const StencilState& state) override;

  private:
    std::vector<Recorded> batches_;
    std::vector<StencilState> stencils_;
    StencilState current_;
    int frames_ = 0;
    bool recording_ = true;
};

} // namespace stage
