#include "stage/render/Renderer.h"

#include "stage/util/Log.h"


#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {
constexpr int kMaxStencilLevels = 8;
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1u;
// the renderers inside a frame (one in practice; tests may nest a null one)
// (never destroyed: textures held by other statics may die after it at exit)
std::vector<Renderer*>& framesOpen() {
    static auto* open = new std::vector<Renderer*>();
    return *open;
}
} // namespace

Renderer::Renderer() {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    auto& open = framesOpen();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

void Renderer::textureGoing(const Texture* texture) {
    for (Renderer* r : framesOpen())
        if (r->batchTexture_ == texture && !r->vertices_.empty())
            r->flush();
}

void Renderer::beginFrame(float left, float bottom, float width, float height, float clearR, float clearG,
                          float clearB, float clearA) {
    FrameSetup frame;
    frame.left = left;
    frame.bottom = bottom;
    frame.width = width;
    frame.height = height;
    frame.clear[0] = clearR;
    frame.clear[1] = clearG;
    frame.clear[2] = clearB;
    frame.clear[3] = clearA;
    beginFrame(frame);
}

void Renderer::beginFrame(const FrameSetup& frame) {
    if (inFrame_)
        endFrame();
    inFrame_ = true;
    framesOpen().push_back(this);
    stats_ = {};
    levels_.clear();
    projections_.clear();
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    batchState_ = {};

    float w = frame.width != 0 ? frame.width : 1;
    float h = frame.height != 0 ? frame.height : 1;
    std::fill(std::begin(projection_), std::end(projection_), 0.0f);
    projection_[0] = 2 / w;
    projection_[5] = 2 / h;
    projection_[10] = -1;
    projection_[12] = -1 - 2 * frame.left / w;
    projection_[13] = -1 - 2 * frame.bottom / h;
    projection_[15] = 1;

    frame_ = frame;
    masking_ = false;
    onBeginFrame(frame);
    onStencil({});
}

void Renderer::endFrame() {
    if (!inFrame_)
        return;
    flush();
    if (!levels_.empty()) {
        levels_.clear();
        onStencil({});
    }
    onEndFrame();
    inFrame_ = false;
    auto& open = framesOpen();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    lastStats_ = stats_;
}

bool Renderer::accepts(Texture* texture, const DrawState& state, std::size_t vertexCount) {
    if (vertexCount > kMaxBatchVertices)
        return false;
    if (!vertices_.empty() && (texture != batchTexture_ || !(state == batchState_) ||
                               vertices_.size() + vertexCount > kMaxBatchVertices))
        flush();
    batchTexture_ = texture;
    batchState_ = state;
    return true;
}

void Renderer::drawQuads(Texture* texture, const Quad* quads, std::size_t count, const DrawState& state) {
    if (!inFrame_ || count == 0 || quads == nullptr)
        return;
    // a very long run is cut into batches that fit 16-bit indices
    constexpr std::size_t kQuadsPerBatch = kMaxBatchVertices / 4;
    while (count > 0) {
        std::size_t n = std::min(count, kQuadsPerBatch);
        accepts(texture, state, n * 4);
        for (std::size_t i = 0; i < n; ++i) {
            auto base = static_cast<std::uint16_t>(vertices_.size());
            const Quad& q = quads[i];
            vertices_.push_back(q.bl);
            vertices_.push_back(q.br);
            vertices_.push_back(q.tl);
            vertices_.push_back(q.tr);
            const std::uint16_t tri[6] = {base,
                                          static_cast<std::uint16_t>(base + 1),
                                          static_cast<std::uint16_t>(base + 2),
                                          static_cast<std::uint16_t>(base + 2),
                                          static_cast<std::uint16_t>(base + 1),
                                          static_cast<std::uint16_t>(base + 3)};
            indices_.insert(indices_.end(), tri, tri + 6);
        }
        stats_.quads += static_cast<int>(n);
        quads += n;
        count -= n;
    }
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount, const DrawState& state) {
    if (!inFrame_ || vertexCount == 0 || indexCount == 0 || !vertices || !indices)
        return;
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logWarning("renderer: index %u out of %zu vertices; mesh not drawn", unsigned(indices[i]),
                       vertexCount);
            return;
        }
    }
    if (!accepts(texture, state, vertexCount)) {
        logWarning("renderer: %zu vertices in one mesh, more than a batch holds; not drawn", vertexCount);
        return;
    }
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    for (std::size_t i = 0; i < indexCount; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

void Renderer::pushProjection(const float* matrix) {
    if (!inFrame_ || !matrix)
        return;
    flush();
    std::array<float, 16> saved;
    std::copy(std::begin(projection_), std::end(projection_), saved.begin());
    projections_.push_back(saved);
    std::copy(matrix, matrix + 16, projection_);
}

void Renderer::popProjection() {
    if (!inFrame_ || projections_.empty())
        return;
    flush();
    std::copy(projections_.back().begin(), projections_.back().end(), projection_);
    projections_.pop_back();
}

void Renderer::pushRotationYPerspective(float rotationYDegrees, float pivotX, float pivotY,
                                        float eyeDistance) {
    float m[16];
    std::copy(std::begin(projection_), std::end(projection_), m);
    float radians = rotationYDegrees * 3.14159265358979f / 180;
    float c = std::cos(radians);
    // the depth of a squashed point is its offset from the pivot times tan(angle); edge-on the
    // picture has no width left, so a bounded tangent loses nothing
    float t = std::abs(c) < 1e-3f ? std::copysign(1e3f, std::sin(radians) * c) : std::tan(radians);
    float k = eyeDistance > 0 ? t / eyeDistance : 0;
    // w = 1 + k (x - pivotX); the pivot's clip position is added back times (w - 1), so the
    // perspective divide scales about the pivot, not about the middle of the screen
    float pivotClipX = projection_[0] * pivotX + projection_[4] * pivotY + projection_[12];
    float pivotClipY = projection_[1] * pivotX + projection_[5] * pivotY + projection_[13];
    m[0] += pivotClipX * k;
    m[1] += pivotClipY * k;
    m[3] += k;
    m[12] -= pivotClipX * k * pivotX;
    m[13] -= pivotClipY * k * pivotX;
    m[15] -= k * pivotX;
    pushProjection(m);
}

void Renderer::fillScreen(const Color3B& color, std::uint8_t opacity) {
    if (!inFrame_ || opacity == 0)
        return;
    Quad q;
    unsigned o = opacity;
    float x0 = frame_.left, y0 = frame_.bottom, x1 = frame_.left + frame_.width,
          y1 = frame_.bottom + frame_.height;
    for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        v->r = static_cast<std::uint8_t>((color.r * o + 127) / 255);
        v->g = static_cast<std::uint8_t>((color.g * o + 127) / 255);
        v->b = static_cast<std::uint8_t>((color.b * o + 127) / 255);
        v->a = opacity;
    }
    q.bl.x = x0, q.bl.y = y0, q.br.x = x1, q.br.y = y0, q.tl.x = x0, q.tl.y = y1, q.tr.x = x1, q.tr.y = y1;
    drawQuad(nullptr, q);
}

void Renderer::flush() {
    if (vertices_.empty())
        return;
    Batch batch;
    batch.texture = batchTexture_;
    batch.state = batchState_;
    batch.vertices = vertices_.data();
    batch.vertexCount = vertices_.size();
    batch.indices = indices_.data();
    batch.indexCount = indices_.size();
    batch.opaqueColours =
        std::all_of(vertices_.begin(), vertices_.end(), [](const Vertex& v) { return v.a == 255; });
    stats_.drawCalls += 1;
    if (countFill_) {
        double screens = screensCovered();
        stats_.filledScreens += screens;
        if (masking_)
            stats_.maskScreens += screens;
    }
    stats_.vertices += static_cast<int>(batch.vertexCount);
    stats_.indices += static_cast<int>(batch.indexCount);
    submit(batch);
    vertices_.clear();
    indices_.clear();
}

double Renderer::screensCovered() const {
    // each triangle in normalised device coordinates, cut to the visible square [-1, 1]^2 (area 4)
    const float* m = projection_;
    struct P {
        double x, y;
    };
    auto project = [m](const Vertex& v) {
        double w = m[3] * v.x + m[7] * v.y + m[15];
        if (w <= 1e-6)
            w = 1e-6;
        return P{(m[0] * v.x + m[4] * v.y + m[12]) / w, (m[1] * v.x + m[5] * v.y + m[13]) / w};
    };
    double area = 0;
    P poly[16], next[16];
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        poly[0] = project(vertices_[indices_[i]]);
        poly[1] = project(vertices_[indices_[i + 1]]);
        poly[2] = project(vertices_[indices_[i + 2]]);
        int n = 3;
        // Sutherland-Hodgman against the four sides
        for (int side = 0; side < 4 && n > 0; ++side) {
            auto inside = [side](const P& p) {
                switch (side) {
                case 0: return p.x >= -1;
                case 1: return p.x <= 1;
                case 2: return p.y >= -1;
                default: return p.y <= 1;
                }
            };
            auto cut = [side](const P& a, const P& b) {
                double edge = (side == 0 || side == 2) ? -1 : 1;
                double t = (side < 2) ? (edge - a.x) / (b.x - a.x) : (edge - a.y) / (b.y - a.y);
                return P{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            };
            int k = 0;
            for (int j = 0; j < n; ++j) {
                const P& a = poly[j];
                const P& b = poly[(j + 1) % n];
                bool ina = inside(a), inb = inside(b);
                if (ina)
                    next[k++] = a;
                if (ina != inb)
                    next[k++] = cut(a, b);
            }
            n = k;
            std::copy(next, next + n, poly);
        }
        double twice = 0;
        for (int j = 0; j < n; ++j) {
            const P& a = poly[j];
            const P& b = poly[(j + 1) % n];
            twice += a.x * b.y - b.x * a.y;
        }
        area += std::abs(twice) / 2;
    }
    return area / 4;
}

void Renderer::beginStencilMask(float alphaThreshold, bool inverted) {
    if (!inFrame_)
        return;
    flush();
    int depth = static_cast<int>(levels_.size());
    bool active = depth < kMaxStencilLevels;
    if (!active && !warnedDepth_) {
        logWarning("renderer: clipping nested deeper than %d levels; the inner ones do not clip",
                   kMaxStencilLevels);
        warnedDepth_ = true;
    }
    levels_.push_back({active ? 1u << depth : 0u, inverted, active});
    stats_.stencilLevels += 1;
    StencilState state;
    state.mode = StencilState::Mode::WriteMask;
    state.writeBit = levels_.back().bit;
    state.alphaThreshold = alphaThreshold;
    // past the last level the mask writes no bit, so it neither clips nor shows
    if (state.writeBit)
        stats_.stencilClears += 1;
    masking_ = true;
    onStencil(state);
}

void Renderer::endStencilMask() {
    if (!inFrame_ || levels_.empty())
        return;
    flush();
    applyTestState();
}

void Renderer::popStencil() {
    if (!inFrame_ || levels_.empty())
        return;
    flush();
    levels_.pop_back();
    applyTestState();
}

void Renderer::applyTestState() {
    masking_ = false;
    StencilState state;
    for (const Level& level : levels_) {
        if (!level.active)
            continue;
        state.testMask |= level.bit;
        if (!level.inverted)
            state.testRef |= level.bit;
    }
    state.mode = state.testMask == 0 ? StencilState::Mode::Off : StencilState::Mode::Test;
    onStencil(state);
}

} // namespace stage
