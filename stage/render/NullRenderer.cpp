/*
 * Keeps copies of the batches and stencil states given during a frame, readable until the next
 * frame begins.
 */
#include "stage/render/NullRenderer.h"

namespace stage {

void NullRenderer::onBeginFrame(const FrameSetup&) {
    batches_.clear();
    stencils_.clear();
    current_ = {};
}

void NullRenderer::submit(const Batch& batch) {
    if (!recording_)
        return;
    Recorded r;
    r.texture = batch.texture;
    r.state = batch.state;
    // The batch points into buffers that the base class clears once played, so the data must be
    // copied.
    r.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
    r.indices.assign(batch.indices, batch.indices + batch.indexCount);
    r.stencil = current_.mode;
    r.pixelExact = batch.pixelExact;
    batches_.push_back(std::move(r));
}

void NullRenderer::onStencil(const StencilState& state) {
    current_ = state;
    if (recording_)
        stencils_.push_back(state);
}

} // namespace stage
