/*
 * Records the draws of a frame as a list of commands, trims what later draws hide, and plays the
 * list to the backend through its virtual hooks. Draws gather in one pending batch, which `flush`
 * turns into a command before the texture, state, projection or stencil changes. `play` runs at
 * the end of the frame, or earlier when a recorded texture is about to go, and keeps the recorded
 * order. Clipping levels each own a stencil bit: a mask is begun, drawn, ended and later popped.
 * Drawing calls outside a frame do nothing.
 */
#include "stage/render/Renderer.h"

#include "stage/render/Texture.h"
#include "stage/util/Log.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace stage {

namespace {
// Each level takes one bit, so eight levels fill an 8-bit stencil buffer.
constexpr int kMaxStencilLevels = 8;
// 65535 + 1 = 65536 vertices: the last has index 65535, the highest that 16 bits hold.
constexpr std::size_t kMaxBatchVertices = std::numeric_limits<std::uint16_t>::max() + 1u;
// the renderers inside a frame (one in practice; tests may nest a null one)
// (never destroyed: textures held by other statics may die after it at exit)
std::vector<Renderer*>& framesOpen() {
    static auto* open = new std::vector<Renderer*>();
    return *open;
}
} // namespace

Renderer::Renderer() {
    // 4096 vertices are 1024 quads, and at six indices each those need 6144.
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    // A renderer destroyed inside a frame must leave the list, or `textureGoing` would follow a
    // dangling pointer.
    auto& open = framesOpen();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

// Commands hold bare texture pointers until they are played, so what uses this texture has to be
// drawn while it still exists. Playing hands over the whole list so far, not just the draws with
// this texture, because their order matters.
void Renderer::textureGoing(const Texture* texture) {
    for (Renderer* r : framesOpen()) {
        if (r->batchTexture_ == texture && !r->vertices_.empty())
            r->flush();
        if (r->records(texture))
            r->play();
    }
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
    // An unfinished frame is ended first, so its draws are still played and this renderer is
    // listed in `framesOpen` once.
    if (inFrame_)
        endFrame();
    inFrame_ = true;
    framesOpen().push_back(this);
    stats_ = {};
    levels_.clear();
    projections_.clear();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    frameVertices_.clear();
    frameIndices_.clear();
    batchTexture_ = nullptr;
    batchState_ = {};
    batchQuadsOnly_ = true;
    mode_ = StencilState::Mode::Off;

    // A zero size would divide by zero below.
    float w = frame.width != 0 ? frame.width : 1;
    float h = frame.height != 0 ? frame.height : 1;
    std::fill(std::begin(projection_), std::end(projection_), 0.0f);
    // Column-major orthographic matrix that takes the frame's rectangle to [-1, 1]. With left 0
    // and width 480, x = 0 gives -1, x = 240 gives 0 and x = 480 gives 1.
    projection_[0] = 2 / w;
    projection_[5] = 2 / h;
    projection_[10] = -1;
    projection_[12] = -1 - 2 * frame.left / w;
    projection_[13] = -1 - 2 * frame.bottom / h;
    projection_[15] = 1;

    frame_ = frame;
    masking_ = false;
    // No bit counts as marked now, so the first masks skip their clear; this relies on the frame
    // starting with a cleared stencil buffer.
    dirtyBits_ = 0;
    testState_ = {};
    batchPixelExact_ = true;
    // The scale is needed by `quadPixelExact` as soon as quads arrive.
    pixelsPerUnit(frame, pixelsX_, pixelsY_);
    onBeginFrame(frame);
    // The list starts with the stencil off, whatever the previous frame left set in the backend.
    stencil({});
}

void Renderer::endFrame() {
    if (!inFrame_)
        return;
    // Flushed before the levels are dropped, so the last batch is recorded under the clipping it
    // was drawn with.
    flush();
    if (!levels_.empty()) {
        levels_.clear();
        testState_ = {};
        stencil({});
    }
    play();
    onEndFrame();
    inFrame_ = false;
    auto& open = framesOpen();
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // `stats_` is reset when the next frame begins; this copy keeps the finished frame's numbers.
    lastStats_ = stats_;
}

// Readies the pending batch to take `vertexCount` more vertices, flushing it when texture or state
// differ or the sum would not fit: 65532 waiting and 8 more make 65540, so the 8 start a new
// batch. False means the draw could fit in no batch, and nothing has changed.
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

// One pixel per unit unless a backend overrides this with the scale of its target.
void Renderer::pixelsPerUnit(const FrameSetup&, float& x, float& y) const {
    x = 1;
    y = 1;
}

// Tells whether the quad shows its texture at one texel per pixel with both grids aligned. It
// reads `batchTexture_`, so `accepts` must have run for this draw.
bool Renderer::quadPixelExact(const Quad& q) const {
    if (!batchTexture_)
        return false;
    // A rotated or skewed quad, or one with slanted texture coordinates, cannot line up with the
    // grid.
    if (q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x || q.bl.v != q.br.v ||
        q.tl.v != q.tr.v || q.bl.u != q.tl.u || q.br.u != q.tr.u)
        return false;
    const float tw = static_cast<float>(batchTexture_->pixelsWide());
    const float th = static_cast<float>(batchTexture_->pixelsHigh());
    auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
    const float px = (q.bl.x - frame_.left) * pixelsX_, py = (q.bl.y - frame_.bottom) * pixelsY_;
    const float w = (q.br.x - q.bl.x) * pixelsX_, h = (q.tl.y - q.bl.y) * pixelsY_;
    // v grows down the picture while y grows up, so an unflipped quad has bl.v above tl.v and `tv`
    // comes out positive.
    const float tu = (q.br.u - q.bl.u) * tw, tv = (q.bl.v - q.tl.v) * th;
    // A quad 32 units wide at 2 pixels per unit covers 64 pixels, so its u range must span 64
    // texels.
    if (w == 0 || h == 0 || std::abs(std::abs(w) - std::abs(tu)) >= 1e-3f || std::abs(std::abs(h) - std::abs(tv)) >= 1e-3f)
        return false;
    // one texel per pixel; the pixel and texel grids agree when the texel coordinate at the quad's
    // corner and the pixel coordinate there differ by whole pixels (summed when the axis runs
    // backwards); the corner itself may lie anywhere (a quad cut by the renderer)
    const bool sameX = (w > 0) == (tu > 0), sameY = (h > 0) == (tv > 0);
    // With texel 4 at pixel 10 the difference is 6, a whole number, and the grids agree; at pixel
    // 10.5 it is 6.5 and they do not. Vertically the sum is the unflipped case, since v and y run
    // against each other.
    return whole(sameX ? q.bl.u * tw - px : q.bl.u * tw + px) && whole(sameY ? q.bl.v * th + py : q.bl.v * th - py);
}

// The caller makes room with `accepts` first; that keeps `base` and the indices within 16 bits.
void Renderer::appendQuads(const Quad* quads, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        auto base = static_cast<std::uint16_t>(vertices_.size());
        const Quad& q = quads[i];
        // One failing quad settles it for the batch, so later quads are not tested until `flush`
        // resets the flag.
        if (batchPixelExact_ && !quadPixelExact(q))
            batchPixelExact_ = false;
        vertices_.push_back(q.bl);
        vertices_.push_back(q.br);
        vertices_.push_back(q.tl);
        vertices_.push_back(q.tr);
        // Two triangles sharing the br-tl diagonal: base 4 gives 4, 5, 6 and 6, 5, 7.
        const std::uint16_t tri[6] = {base,
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 2),
                                      static_cast<std::uint16_t>(base + 1),
                                      static_cast<std::uint16_t>(base + 3)};
        indices_.insert(indices_.end(), tri, tri + 6);
    }
}

void Renderer::drawQuads(Texture* texture, const Quad* quads, std::size_t count, const DrawState& state) {
    if (!inFrame_ || count == 0 || quads == nullptr)
        return;
    // While a mask is written the quads are marks, and their boxes are noted for
    // `drawAroundHoles`. A box may be larger than its marks: inside it the stencil test still
    // decides.
    if (masking_) {
        Level& level = levels_.back();
        // Under a pushed projection the coordinates no longer tell where on the screen the marks
        // land.
        if (!projections_.empty())
            level.holesKnown = false;
        // the quads of one draw that touch (the strips of one picture) make one box: the draws
        // around the holes then fall into a few large pieces rather than slivers between strips
        const std::size_t firstHole = level.holes.size();
        for (std::size_t i = 0; i < count && level.holesKnown; ++i) {
            const Quad& q = quads[i];
            const Box b{std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
                        std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y})};
            if (level.holes.size() > firstHole) {
                Box& last = level.holes.back();
                // Touching edges count: strips from y 0 to 5 and 5 to 10 with the same x range
                // become one box from 0 to 10.
                if (b.x0 <= last.x1 && last.x0 <= b.x1 && b.y0 <= last.y1 && last.y0 <= b.y1) {
                    last = {std::min(last.x0, b.x0), std::min(last.y0, b.y0), std::max(last.x1, b.x1),
                            std::max(last.y1, b.y1)};
                    continue;
                }
            }
            level.holes.push_back(b);
        }
    } else if (drawAroundHoles(texture, quads, count, state)) {
        return;
    }
    // a very long run is cut into batches that fit 16-bit indices
    constexpr std::size_t kQuadsPerBatch = kMaxBatchVertices / 4;
    // 65536 / 4 = 16384 quads fit a batch, so 20000 go in as 16384 and then 3616.
    while (count > 0) {
        std::size_t n = std::min(count, kQuadsPerBatch);
        accepts(texture, state, n * 4);
        appendQuads(quads, n);
        stats_.quads += static_cast<int>(n);
        quads += n;
        count -= n;
    }
}

namespace {

using BoxList = std::vector<std::array<float, 4>>; // x0, y0, x1, y1

// `from` without `cut`: up to four boxes (below, above, left, right of the cut)
void subtract(const std::array<float, 4>& from, const std::array<float, 4>& cut, BoxList& out) {
    const float x0 = std::max(from[0], cut[0]), x1 = std::min(from[2], cut[2]);
    const float y0 = std::max(from[1], cut[1]), y1 = std::min(from[3], cut[3]);
    // Boxes that merely share an edge have no common area, and `from` is kept whole.
    if (x0 >= x1 || y0 >= y1) {
        out.push_back(from);
        return;
    }
    // The bands below and above take the full width and the side pieces just the cut's height, so
    // pieces never overlap. Taking (4, 4, 6, 6) from (0, 0, 10, 10) leaves (0, 0, 10, 4), (0, 6,
    // 10, 10), (0, 4, 4, 6) and (6, 4, 10, 6).
    if (from[1] < y0)
        out.push_back({from[0], from[1], from[2], y0});
    if (y1 < from[3])
        out.push_back({from[0], y1, from[2], from[3]});
    if (from[0] < x0)
        out.push_back({from[0], y0, x0, y1});
    if (x1 < from[2])
        out.push_back({x1, y0, from[2], y1});
}

// The part of an upright quad over a box, with its texture coordinates and colour carried over.
Quad partOf(const Quad& q, const std::array<float, 4>& box) {
    // Linear along the edge: in a quad from x 0 to 10 with u 0 to 1, x = 2 gives u = 0.2. The quad
    // must have width and height, or this divides by zero.
    auto uAt = [&](float x) { return q.bl.u + (x - q.bl.x) / (q.br.x - q.bl.x) * (q.br.u - q.bl.u); };
    auto vAt = [&](float y) { return q.bl.v + (y - q.bl.y) / (q.tl.y - q.bl.y) * (q.tl.v - q.bl.v); };
    // keep the quad's own corner order (a mirrored quad runs right to left)
    const bool mirroredX = q.br.x < q.bl.x, mirroredY = q.tl.y < q.bl.y;
    const float left = mirroredX ? box[2] : box[0], right = mirroredX ? box[0] : box[2];
    const float bottom = mirroredY ? box[3] : box[1], top = mirroredY ? box[1] : box[3];
    // On the quad's own edge the original coordinate is taken, so interpolation cannot shift it by
    // a rounding error.
    auto exact = [](float at, float edge, float value, float edgeValue) { return at == edge ? edgeValue : value; };
    // The corner colours are copied unchanged, which is right only for a quad of one colour;
    // callers check that first.
    Quad p = q;
    const float u0 = exact(left, q.bl.x, uAt(left), q.bl.u), u1 = exact(right, q.br.x, uAt(right), q.br.u);
    const float v0 = exact(bottom, q.bl.y, vAt(bottom), q.bl.v), v1 = exact(top, q.tl.y, vAt(top), q.tl.v);
    p.bl.x = p.tl.x = left, p.br.x = p.tr.x = right;
    p.bl.y = p.br.y = bottom, p.tl.y = p.tr.y = top;
    p.bl.u = p.tl.u = u0, p.br.u = p.tr.u = u1;
    p.bl.v = p.br.v = v0, p.tl.v = p.tr.v = v1;
    return p;
}

bool sameColour(const Vertex& a, const Vertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Sides parallel to the axes and some area; mirrored quads pass too.
bool upright(const Quad& q) {
    return q.bl.y == q.br.y && q.tl.y == q.tr.y && q.bl.x == q.tl.x && q.br.x == q.tr.x && q.bl.x != q.br.x &&
           q.bl.y != q.tl.y;
}

// The test for quads that `partOf` can cut without changing how they look.
bool uprightUniform(const Quad& q) {
    return upright(q) && q.bl.v == q.br.v && q.tl.v == q.tr.v && q.bl.u == q.tl.u && q.br.u == q.tr.u &&
           sameColour(q.bl, q.br) && sameColour(q.bl, q.tl) && sameColour(q.bl, q.tr);
}

// For a rotated quad this is the bounding box, larger than the quad itself.
std::array<float, 4> boxOf(const Quad& q) {
    return {std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
            std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y})};
}

bool inside(const std::array<float, 4>& box, const std::array<float, 4>& outer) {
    return box[0] >= outer[0] && box[1] >= outer[1] && box[2] <= outer[2] && box[3] <= outer[3];
}

// Strict comparisons: sharing an edge is not overlapping.
bool overlaps(const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

} // namespace

// Shrinks the recorded geometry without changing the picture. If an opaque 100 x 100 picture is
// recorded after a full-screen background, the background loses that square and is drawn as up to
// four pieces around it. Stencil commands and the order of commands stay as they are.
void Renderer::leaveOutCovered(std::size_t from) {
    // Walking back from the last draw: the boxes that opaque draws fill (their colour replaces what
    // is below, drawn without stencil and without a pushed projection) hide those parts of every
    // earlier draw; upright quads lose the covered parts, others go only when wholly covered.
    constexpr std::size_t kMaxCovered = 256;
    constexpr std::size_t kMaxPieces = 64;
    // covers down to a thousandth of the screen: the opaque strips of a hill are thin rows
    const float minArea = 0.001f * frame_.width * frame_.height;
    const float largeArea = 0.01f * frame_.width * frame_.height;
    // Scratch lists kept between calls to save allocations, so each call has to empty them before
    // use.
    thread_local std::vector<std::array<float, 4>> covered;
    thread_local std::vector<Quad> out;
    thread_local BoxList pieces, next;
    struct Rewrite {
        bool changed = false;
        std::size_t first = 0, count = 0;
    };
    thread_local std::vector<Rewrite> rewrites;
    covered.clear();
    out.clear();
    rewrites.assign(commands_.size(), Rewrite{});
    bool anyChanged = false;
    // Works only for batches made purely of quads, stored as `appendQuads` pushes them: bl, br,
    // tl, tr.
    auto quadAt = [this](const Command& c, std::size_t k) {
        const Vertex* v = frameVertices_.data() + c.firstVertex + 4 * k;
        return Quad{v[0], v[1], v[2], v[3]};
    };
    // The test compares before it decrements, so the unsigned index can count down to `from`
    // without wrapping.
    for (std::size_t i = commands_.size(); i-- > from;) {
        const Command& c = commands_[i];
        // These commands neither hide nor lose anything: mask marks must stay whole for the
        // stencil, a pushed projection puts vertices elsewhere on the screen, and free triangles
        // have no quads to cut.
        if (c.isStencil || !c.ownProjection || c.mode == StencilState::Mode::WriteMask || !c.quadsOnly)
            continue;
        const std::size_t quads = c.vertexCount / 4;
        // To hide what lies below, a draw must replace each pixel in its box: no stencil test to
        // hold pixels back, no custom program, vertex and texel alpha full, and a blend that then
        // leaves nothing of the old colour. Draws that fail this can still be trimmed.
        const bool opaque = c.mode == StencilState::Mode::Off && c.opaqueColours && !c.state.program &&
                            c.state.blend == BlendFunc::alphaPremultiplied() &&
                            (!c.texture || c.texture->isOpaque() || c.state.opaqueTexels);
        // within a batch later quads are drawn over earlier ones, so the quads are walked back too:
        // an opaque picture hides the mirrored copies of itself drawn just before it in its batch
        const std::size_t start = out.size();
        bool changed = false;
        for (std::size_t k = quads; k-- > 0;) {
            const Quad q = quadAt(c, k);
            const auto box = boxOf(q);
            bool hidden = false, touched = false;
            for (const auto& cover : covered) {
                // This finds a quad lying under a single cover. One hidden by several together
                // comes out of the cutting below with no pieces left.
                if (inside(box, cover)) {
                    hidden = true;
                    break;
                }
                touched = touched || overlaps(box, cover);
            }
            if (hidden) {
                changed = true;
            } else if (!touched || !uprightUniform(q)) {
                // Kept whole: either no cover overlaps it or cutting would change its look.
                out.push_back(q);
            } else {
                // all the covers first; when they cut the quad into too many pieces, the large
                // ones alone (a panel over a screen of thin strips)
                bool tooMany = false;
                for (const float least : {0.0f, largeArea}) {
                    pieces.assign(1, box);
                    tooMany = false;
                    for (const auto& cover : covered) {
                        if ((cover[2] - cover[0]) * (cover[3] - cover[1]) < least)
                            continue;
                        next.clear();
                        for (const auto& piece : pieces)
                            subtract(piece, cover, next);
                        pieces.swap(next);
                        if (pieces.size() > kMaxPieces) {
                            tooMany = true;
                            break;
                        }
                    }
                    if (!tooMany)
                        break;
                }
                if (tooMany) {
                    // Leaving the quad uncut costs some fill but gives the same picture.
                    out.push_back(q);
                } else {
                    changed = true;
                    // pushed backwards, as the whole batch is, and turned round with it below
                    for (std::size_t p = pieces.size(); p-- > 0;)
                        out.push_back(partOf(q, pieces[p]));
                }
            }
            // Added after the quad's own test, so it cannot hide itself. The whole box counts even
            // where the quad was trimmed, because what covers it there is opaque as well.
            if (opaque && upright(q) && (box[2] - box[0]) * (box[3] - box[1]) >= minArea &&
                covered.size() < kMaxCovered * 2)
                covered.push_back(box);
        }
        // Cutting can multiply the quads; past 16384 of them the 16-bit indices would overflow, so
        // the command keeps its recorded geometry and its entries in `out` are dropped.
        if (changed && (out.size() - start) * 4 <= kMaxBatchVertices) {
            // The quads were gathered last first; reversing them restores the drawing order within
            // the batch.
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
            rewrites[i] = {true, start, out.size() - start};
            anyChanged = true;
        } else {
            out.resize(start);
        }
        // Each quad is compared with each cover, so the list is held to 256 entries between
        // commands, keeping the largest, which are likeliest to hide something.
        if (covered.size() > kMaxCovered) {
            std::sort(covered.begin(), covered.end(), [](const auto& a, const auto& b) {
                return (a[2] - a[0]) * (a[3] - a[1]) > (b[2] - b[0]) * (b[3] - b[1]);
            });
            covered.resize(kMaxCovered);
        }
    }
    if (!anyChanged)
        return;
    playVertices_.clear();
    playIndices_.clear();
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        Command& c = commands_[i];
        if (c.isStencil)
            continue;
        const std::size_t firstVertex = playVertices_.size(), firstIndex = playIndices_.size();
        if (rewrites[i].changed) {
            for (std::size_t k = 0; k < rewrites[i].count; ++k) {
                const Quad& q = out[rewrites[i].first + k];
                // Indices count from the command's own first vertex, since `play` hands over a
                // pointer to that vertex.
                const auto base = static_cast<std::uint16_t>(playVertices_.size() - firstVertex);
                playVertices_.insert(playVertices_.end(), {q.bl, q.br, q.tl, q.tr});
                playIndices_.insert(playIndices_.end(),
                                    {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2),
                                     static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 1),
                                     static_cast<std::uint16_t>(base + 3)});
            }
        } else {
            // Indices are relative to the command, so an unchanged one is copied without adjusting
            // them.
            playVertices_.insert(playVertices_.end(), frameVertices_.begin() + static_cast<std::ptrdiff_t>(c.firstVertex),
                                 frameVertices_.begin() + static_cast<std::ptrdiff_t>(c.firstVertex + c.vertexCount));
            playIndices_.insert(playIndices_.end(), frameIndices_.begin() + static_cast<std::ptrdiff_t>(c.firstIndex),
                                frameIndices_.begin() + static_cast<std::ptrdiff_t>(c.firstIndex + c.indexCount));
        }
        // Only the ranges move. Full alpha and pixel exactness hold for a part as for its whole,
        // and a fully hidden command ends with zero indices, which `play` skips.
        c.firstVertex = firstVertex;
        c.vertexCount = playVertices_.size() - firstVertex;
        c.firstIndex = firstIndex;
        c.indexCount = playIndices_.size() - firstIndex;
    }
    // Swapping instead of copying lets both pairs of buffers keep their memory for later frames.
    frameVertices_.swap(playVertices_);
    frameIndices_.swap(playIndices_);
}


// Splits a draw under inverted clipping into parts outside the marked boxes, recorded with the
// stencil off, and parts inside them, recorded with the test. The untested parts can then serve as
// covers in `leaveOutCovered`. Returns false with nothing recorded when the split does not apply,
// and the caller draws as usual.
bool Renderer::drawAroundHoles(Texture* texture, const Quad* quads, std::size_t count, const DrawState& state) {
    // only inside inverted levels whose every mark lies in known boxes: away from those boxes the
    // bits are clear, so the test would pass everywhere there
    if (levels_.empty() || !projections_.empty() || testState_.mode != StencilState::Mode::Test)
        return false;
    thread_local std::vector<Box> holes;
    holes.clear();
    for (const Level& level : levels_) {
        // One level that is not inverted rules the split out: it shows only what lies on its
        // marks, so away from the boxes nothing would pass.
        if (!level.active || !level.inverted || !level.holesKnown)
            return false;
        holes.insert(holes.end(), level.holes.begin(), level.holes.end());
    }
    // The whole run is checked before anything is recorded, so that false leaves no half-done draw
    // behind.
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (q.bl.y != q.br.y || q.tl.y != q.tr.y || q.bl.x != q.tl.x || q.br.x != q.tr.x || q.bl.v != q.br.v ||
            q.tl.v != q.tr.v || q.bl.u != q.tl.u || q.br.u != q.tr.u || q.bl.x == q.br.x || q.bl.y == q.tl.y ||
            !sameColour(q.bl, q.br) || !sameColour(q.bl, q.tl) || !sameColour(q.bl, q.tr))
            return false;
    }
    const std::array<float, 4> shown{frame_.left, frame_.bottom, frame_.left + frame_.width,
                                     frame_.bottom + frame_.height};
    thread_local std::vector<Quad> open, tested;
    thread_local BoxList pieces, next;
    open.clear();
    tested.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        std::array<float, 4> box{std::min(q.bl.x, q.br.x), std::min(q.bl.y, q.tl.y), std::max(q.bl.x, q.br.x),
                                 std::max(q.bl.y, q.tl.y)};
        // what lies off the shown rectangle is not drawn at all
        box = {std::max(box[0], shown[0]), std::max(box[1], shown[1]), std::min(box[2], shown[2]),
               std::min(box[3], shown[3])};
        if (box[0] >= box[2] || box[1] >= box[3])
            continue;
        pieces.assign(1, box);
        // each hole takes its part (less the holes before it, so no pixel is drawn twice)
        for (const Box& h : holes) {
            const std::array<float, 4> cut{h.x0, h.y0, h.x1, h.y1};
            next.clear();
            for (const auto& piece : pieces) {
                // A quad from (0, 0) to (100, 100) with a hole from (40, 40) to (60, 60) gives one
                // tested part of 20 x 20 and four open parts around it.
                const float x0 = std::max(piece[0], cut[0]), x1 = std::min(piece[2], cut[2]);
                const float y0 = std::max(piece[1], cut[1]), y1 = std::min(piece[3], cut[3]);
                if (x0 < x1 && y0 < y1)
                    tested.push_back(partOf(q, {x0, y0, x1, y1}));
                subtract(piece, cut, next);
            }
            pieces.swap(next);
        }
        for (const auto& piece : pieces)
            open.push_back(partOf(q, piece));
    }
    // Open parts lie outside the holes and tested ones inside, so the two groups share no area and
    // may be drawn one after the other. Within each group the quads keep their order, which
    // matters where they overlap.
    const StencilState test = testState_;
    if (!open.empty()) {
        // What was waiting belongs under the test, so it is recorded before the stencil goes off.
        flush();
        stencil({});
        for (std::size_t at = 0; at < open.size();) {
            std::size_t n = std::min<std::size_t>(open.size() - at, kMaxBatchVertices / 4);
            accepts(texture, state, n * 4);
            appendQuads(open.data() + at, n);
            at += n;
        }
        // Recorded before the test comes back, or the open parts would be tested after all.
        flush();
        stencil(test);
    }
    for (std::size_t at = 0; at < tested.size();) {
        std::size_t n = std::min<std::size_t>(tested.size() - at, kMaxBatchVertices / 4);
        accepts(texture, state, n * 4);
        appendQuads(tested.data() + at, n);
        at += n;
    }
    // Counts the quads asked for, not the pieces they were cut into.
    stats_.quads += static_cast<int>(count);
    return true;
}

void Renderer::drawTriangles(Texture* texture, const Vertex* vertices, std::size_t vertexCount,
                             const std::uint16_t* indices, std::size_t indexCount, const DrawState& state) {
    if (!inFrame_ || vertexCount == 0 || indexCount == 0 || !vertices || !indices)
        return;
    // A bad index would read past the mesh, so the whole list is checked before anything is added.
    for (std::size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logWarning("renderer: index %u out of %zu vertices; mesh not drawn", unsigned(indices[i]),
                       vertexCount);
            return;
        }
    }
    // Unlike a run of quads, a mesh is not split, so one too large for a batch is refused.
    if (!accepts(texture, state, vertexCount)) {
        logWarning("renderer: %zu vertices in one mesh, more than a batch holds; not drawn", vertexCount);
        return;
    }
    // Marks made of triangles are not tracked as boxes, so draws under this level go through the
    // stencil test in full.
    if (masking_)
        levels_.back().holesKnown = false;
    // Set after `accepts`, because a flush in there resets both flags to true.
    batchPixelExact_ = false;
    batchQuadsOnly_ = false;
    auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // `accepts` saw to it that the batch stays within 65536 vertices, so the sum fits 16 bits.
    for (std::size_t i = 0; i < indexCount; ++i)
        indices_.push_back(static_cast<std::uint16_t>(base + indices[i]));
}

// Takes 16 floats in column-major order that replace the current projection; they are not
// multiplied with it.
void Renderer::pushProjection(const float* matrix) {
    if (!inFrame_ || !matrix)
        return;
    // The waiting vertices were given under the old projection and must be recorded with it.
    flush();
    std::array<float, 16> saved;
    std::copy(std::begin(projection_), std::end(projection_), saved.begin());
    projections_.push_back(saved);
    std::copy(matrix, matrix + 16, projection_);
}

void Renderer::popProjection() {
    // A pop without a matching push is ignored, so the frame's own projection cannot be lost.
    if (!inFrame_ || projections_.empty())
        return;
    flush();
    std::copy(projections_.back().begin(), projections_.back().end(), projection_);
    projections_.pop_back();
}

// Adds just the perspective of a turn about a vertical axis through the pivot; it does not narrow
// the picture. Undo it with `popProjection`.
void Renderer::pushRotationYPerspective(float rotationYDegrees, float pivotX, float pivotY,
                                        float eyeDistance) {
    float m[16];
    std::copy(std::begin(projection_), std::end(projection_), m);
    float radians = rotationYDegrees * 3.14159265358979f / 180;
    float c = std::cos(radians);
    // the depth of a squashed point is its offset from the pivot times tan(angle); edge-on the
    // picture has no width left, so a bounded tangent loses nothing
    float t = std::abs(c) < 1e-3f ? std::copysign(1e3f, std::sin(radians) * c) : std::tan(radians);
    // No positive eye distance means no perspective: k is 0 and the matrix stays as it was. At 60
    // degrees with an eye distance of 1000, k is 0.001732, so a point 100 right of the pivot gets
    // w = 1.1732 and its offset from the pivot shrinks to about 0.85.
    float k = eyeDistance > 0 ? t / eyeDistance : 0;
    // w = 1 + k (x - pivotX); the pivot's clip position is added back times (w - 1), so the
    // perspective divide scales about the pivot, not about the middle of the screen
    float pivotClipX = projection_[0] * pivotX + projection_[4] * pivotY + projection_[12];
    float pivotClipY = projection_[1] * pivotX + projection_[5] * pivotY + projection_[13];
    // Expanding k (x - pivotX) puts k into the x column and -k pivotX into the translation column.
    // At x = pivotX the two cancel, so the pivot stays where it was.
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
        // Colours are stored multiplied by the opacity, rounded to the nearest: 255 at opacity 128
        // gives 32767 / 255 = 128.
        v->r = static_cast<std::uint8_t>((color.r * o + 127) / 255);
        v->g = static_cast<std::uint8_t>((color.g * o + 127) / 255);
        v->b = static_cast<std::uint8_t>((color.b * o + 127) / 255);
        v->a = opacity;
    }
    q.bl.x = x0, q.bl.y = y0, q.br.x = x1, q.br.y = y0, q.tl.x = x0, q.tl.y = y1, q.tr.x = x1, q.tr.y = y1;
    drawQuad(nullptr, q);
}

// Turns the waiting vertices into a command with a snapshot of what they were drawn under. It must
// run before the projection or stencil changes, or they would be recorded with the new values.
void Renderer::flush() {
    if (vertices_.empty())
        return;
    Command c;
    c.texture = batchTexture_;
    c.state = batchState_;
    // Offsets, not pointers: the frame's buffers may move when they grow.
    c.firstVertex = frameVertices_.size();
    c.vertexCount = vertices_.size();
    c.firstIndex = frameIndices_.size();
    c.indexCount = indices_.size();
    c.opaqueColours =
        std::all_of(vertices_.begin(), vertices_.end(), [](const Vertex& v) { return v.a == 255; });
    c.pixelExact = batchPixelExact_;
    c.quadsOnly = batchQuadsOnly_;
    // Tells `leaveOutCovered` that the vertices are in the frame's own coordinates.
    c.ownProjection = projections_.empty();
    c.mode = mode_;
    std::copy(std::begin(projection_), std::end(projection_), c.projection.begin());
    frameVertices_.insert(frameVertices_.end(), vertices_.begin(), vertices_.end());
    frameIndices_.insert(frameIndices_.end(), indices_.begin(), indices_.end());
    commands_.push_back(c);
    vertices_.clear();
    indices_.clear();
    // An empty batch starts with both flags true; a draw that breaks the property clears them.
    batchPixelExact_ = true;
    batchQuadsOnly_ = true;
}

// Records a stencil change in its place among the draws; the backend hears of it in `play`. Flush
// first, or waiting vertices would land after the change.
void Renderer::stencil(const StencilState& state) {
    Command c;
    c.isStencil = true;
    c.stencil = state;
    mode_ = state.mode;
    commands_.push_back(c);
}

bool Renderer::records(const Texture* texture) const {
    return std::any_of(commands_.begin(), commands_.end(),
                       [texture](const Command& c) { return !c.isStencil && c.texture == texture; });
}

// Trims the list, hands it to the backend in order and empties it. It may run in the middle of a
// frame, from `textureGoing`.
void Renderer::play() {
    leaveOutCovered(0);
    // `projection_` is lent to each command in turn and must come back afterwards, since draws may
    // follow in the same frame.
    float saved[16];
    std::copy(std::begin(projection_), std::end(projection_), saved);
    for (const Command& c : commands_) {
        if (c.isStencil) {
            onStencil(c.stencil);
            continue;
        }
        if (c.indexCount == 0)
            continue;
        std::copy(c.projection.begin(), c.projection.end(), projection_);
        Batch batch;
        batch.texture = c.texture;
        batch.state = c.state;
        // These pointers hold until the buffers are cleared below, so a backend must use or copy
        // the data inside `submit`.
        batch.vertices = frameVertices_.data() + c.firstVertex;
        batch.vertexCount = c.vertexCount;
        batch.indices = frameIndices_.data() + c.firstIndex;
        batch.indexCount = c.indexCount;
        batch.opaqueColours = c.opaqueColours;
        batch.pixelExact = c.pixelExact;
        stats_.drawCalls += 1;
        if (countFill_) {
            // counted through the projection the batch is drawn with
            double screens = screensCovered(batch.vertices, batch.indices, batch.indexCount);
            stats_.filledScreens += screens;
            if (c.mode == StencilState::Mode::WriteMask)
                stats_.maskScreens += screens;
        }
        stats_.vertices += static_cast<int>(batch.vertexCount);
        stats_.indices += static_cast<int>(batch.indexCount);
        submit(batch);
    }
    std::copy(std::begin(saved), std::end(saved), projection_);
    // Emptied so that nothing is submitted twice when the frame goes on after an early play.
    commands_.clear();
    frameVertices_.clear();
    frameIndices_.clear();
}

// Measures fill as a multiple of the screen: a quad over the whole screen gives 1, and two on top
// of each other give 2, since overlaps are added up.
double Renderer::screensCovered(const Vertex* vertices, const std::uint16_t* indices, std::size_t indexCount) const {
    // each triangle in normalised device coordinates, cut to the visible square [-1, 1]^2 (area 4)
    const float* m = projection_;
    struct P {
        double x, y;
    };
    auto project = [m](const Vertex& v) {
        double w = m[3] * v.x + m[7] * v.y + m[15];
        // Keeps the divisor above zero for points at or behind the eye.
        if (w <= 1e-6)
            w = 1e-6;
        return P{(m[0] * v.x + m[4] * v.y + m[12]) / w, (m[1] * v.x + m[5] * v.y + m[13]) / w};
    };
    double area = 0;
    // Each of the four sides adds at most one corner to a triangle, so 3 + 4 = 7 entries suffice.
    P poly[16], next[16];
    for (std::size_t i = 0; i + 2 < indexCount; i += 3) {
        poly[0] = project(vertices[indices[i]]);
        poly[1] = project(vertices[indices[i + 1]]);
        poly[2] = project(vertices[indices[i + 2]]);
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
                // Called only when one end is inside and the other outside, so the two coordinates
                // differ and the divisor is not zero.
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
        // The shoelace sum gives twice the signed area; the absolute value makes either winding
        // count.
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

// From here until `endStencilMask`, draws mark this level's bit instead of showing. Each call
// needs one `popStencil`, also when the level is too deep to clip.
void Renderer::beginStencilMask(float alphaThreshold, bool inverted) {
    if (!inFrame_)
        return;
    flush();
    // a bit no open level uses, one not marked yet this frame when there is one: then it needs no
    // clearing (clearing a bit costs a pass over the whole surface)
    unsigned used = 0;
    for (const Level& level : levels_)
        used |= level.bit;
    unsigned bit = 0;
    // After a mask has used bit 1 and been popped, the next takes bit 2, as bit 1 still has marks
    // in the buffer. Once eight masks in a row have used up the fresh bits, the ninth falls to the
    // second loop and reuses bit 1 with a clear.
    for (int i = 0; i < kMaxStencilLevels && !bit; ++i)
        if (!(used & (1u << i)) && !(dirtyBits_ & (1u << i)))
            bit = 1u << i;
    for (int i = 0; i < kMaxStencilLevels && !bit; ++i)
        if (!(used & (1u << i)))
            bit = 1u << i;
    bool active = bit != 0;
    if (!active && !warnedDepth_) {
        logWarning("renderer: clipping nested deeper than %d levels; the inner ones do not clip",
                   kMaxStencilLevels);
        warnedDepth_ = true;
    }
    Level level;
    level.bit = bit;
    level.inverted = inverted;
    level.active = active;
    // An inactive level is pushed too, so that pops stay matched with their masks.
    levels_.push_back(std::move(level));
    stats_.stencilLevels += 1;
    StencilState state;
    state.mode = StencilState::Mode::WriteMask;
    state.writeBit = bit;
    state.alphaThreshold = alphaThreshold;
    state.clearFirst = (dirtyBits_ & bit) != 0;
    // past the last level the mask writes no bit, so it neither clips nor shows
    if (state.clearFirst)
        stats_.stencilClears += 1;
    dirtyBits_ |= bit;
    masking_ = true;
    stencil(state);
}

// The level stays open: what is drawn next is tested against its marks until `popStencil`.
void Renderer::endStencilMask() {
    if (!inFrame_ || levels_.empty())
        return;
    flush();
    applyTestState();
}

void Renderer::popStencil() {
    if (!inFrame_ || levels_.empty())
        return;
    // Batches drawn inside the level are recorded before its test is lifted. The marks stay in the
    // buffer, which is why the bit remains in `dirtyBits_`.
    flush();
    levels_.pop_back();
    applyTestState();
}

// Combines the open levels into one test. A plain level on bit 1 and an inverted one on bit 2 give
// testMask 3 and testRef 1: bit 1 must be set and bit 2 clear.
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
    // With no active level left there is nothing to test, and draws can count as covers again.
    state.mode = state.testMask == 0 ? StencilState::Mode::Off : StencilState::Mode::Test;
    testState_ = state;
    stencil(state);
}

} // namespace stage
