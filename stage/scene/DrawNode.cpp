/*
 * Turns each shape into plain triangles once, when it is added, and replays the stored list every
 * frame. Colours are premultiplied on the way in; polygons are wound counter-clockwise before
 * being cut up, and discs and quads are built directly. At draw time the stored vertices stay
 * untouched: they are transformed, tinted and faded into a scratch buffer and sent in batches
 * small enough for 16-bit indices. So moving or fading the node needs no rebuilding, but shapes
 * pile up until cleared.
 */
#include "stage/scene/DrawNode.h"

#include "stage/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {

constexpr float kPi = 3.14159265358979f;

// Only the colour is filled in; addTriangle sets the position. Channels are multiplied by alpha
// and rounded: (1, 0.5, 0, 0.5) gives 128, 64, 0, 128.
Vertex colourOf(const Color4F& c) {
    Vertex v;
    float a = std::clamp(c.a, 0.0f, 1.0f);
    auto to8 = [](float x) { return static_cast<std::uint8_t>(std::clamp(x, 0.0f, 1.0f) * 255.0f + 0.5f); };
    v.r = to8(c.r * a);
    v.g = to8(c.g * a);
    v.b = to8(c.b * a);
    v.a = to8(a);
    return v;
}

// Sums the cross products of neighbouring corners, wrapping at the end. Positive means
// counter-clockwise: the square (0,0), (1,0), (1,1), (0,1) sums 0+1+1+0 and gives 1; the reverse
// order gives -1.
float signedArea(const Vec2* p, int n) {
    float area = 0;
    for (int i = 0; i < n; ++i)
        area += p[i].cross(p[(i + 1) % n]);
    return area / 2;
}

// Works only for counter-clockwise corners, where an inner point lies to the left of each edge.
// Points on an edge count as inside, so an ear touching another corner is refused.
bool insideTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    float d1 = (b - a).cross(p - a);
    float d2 = (c - b).cross(p - b);
    float d3 = (a - c).cross(p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Ear clipping of a simple polygon given counter-clockwise; falls back to a fan when no ear is left
// (a self-crossing outline), so something sensible is still drawn.
std::vector<int> triangulate(const Vec2* p, int n) {
    std::vector<int> out;
    std::vector<int> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        ring[static_cast<std::size_t>(i)] = i;
    // Each round removes one corner or leaves the loop, so this limit is only a backstop against
    // endless looping.
    int guard = n * n + 8;
    while (ring.size() > 3 && guard-- > 0) {
        bool clipped = false;
        std::size_t m = ring.size();
        for (std::size_t i = 0; i < m; ++i) {
            int ia = ring[(i + m - 1) % m], ib = ring[i], ic = ring[(i + 1) % m];
            const Vec2 &a = p[ia], &b = p[ib], &c = p[ic];
            if ((b - a).cross(c - b) <= 0)
                continue; // reflex or flat corner
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                int k = ring[j];
                if (k == ia || k == ib || k == ic)
                    continue;
                if (insideTriangle(p[k], a, b, c))
                    empty = false;
            }
            if (!empty)
                continue;
            // Cutting off the ear's tip leaves a smaller simple polygon, so the search starts
            // again on the new ring. Five corners give two ears and the last triangle: nine
            // indices.
            out.insert(out.end(), {ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped)
            break;
    }
    if (ring.size() == 3) {
        out.insert(out.end(), {ring[0], ring[1], ring[2]});
    } else {
        for (std::size_t i = 1; i + 1 < ring.size(); ++i)
            out.insert(out.end(), {ring[0], ring[i], ring[i + 1]});
    }
    return out;
}

} // namespace

DrawNode* DrawNode::create(float lineWidth) {
    return createWithInit<DrawNode>(lineWidth);
}

bool DrawNode::init(float lineWidth) {
    if (!Node::init())
        return false;
    lineWidth_ = lineWidth;
    return true;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vertex& colour) {
    for (const Vec2* p : {&a, &b, &c}) {
        Vertex v = colour;
        v.x = p->x;
        v.y = p->y;
        triangles_.push_back(v);
    }
}

// Corners must be given in order around the quad, since it is split along the a-c diagonal.
void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Vertex& colour) {
    addTriangle(a, b, c, colour);
    addTriangle(a, c, d, colour);
}

void DrawNode::addDisc(const Vec2& centre, float radius, const Vertex& colour) {
    // Bigger discs get more slices, within limits: radius 4 gives 12, 20 gives 30 and 100 gives
    // 64. The radius is in node units, so scaling the node up does not add slices.
    int segments = std::clamp(static_cast<int>(radius * 1.5f), 12, 64);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        addTriangle(centre, centre + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    centre + Vec2(std::cos(a1), std::sin(a1)) * radius, colour);
    }
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& borderColor) {
    if (!points || count < 3)
        return;
    std::vector<Vec2> p(points, points + count);
    // The ear test and the outward border normals below both depend on counter-clockwise order, so
    // a clockwise outline is turned round in the copy.
    if (signedArea(p.data(), count) < 0)
        std::reverse(p.begin(), p.end());

    if (fill.a > 0) {
        Vertex colour = colourOf(fill);
        std::vector<int> tris = triangulate(p.data(), count);
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3)
            addTriangle(p[static_cast<std::size_t>(tris[i])], p[static_cast<std::size_t>(tris[i + 1])],
                        p[static_cast<std::size_t>(tris[i + 2])], colour);
    }
    if (borderWidth > 0 && borderColor.a > 0) {
        // a band outside the outline: each corner is pushed out along its mitre, kept from spiking
        // at sharp corners
        Vertex colour = colourOf(borderColor);
        std::vector<Vec2> outer(p.size());
        for (std::size_t i = 0; i < p.size(); ++i) {
            const Vec2& prev = p[(i + p.size() - 1) % p.size()];
            const Vec2& next = p[(i + 1) % p.size()];
            Vec2 e0 = (p[i] - prev).getNormalized();
            Vec2 e1 = (next - p[i]).getNormalized();
            Vec2 n0(e0.y, -e0.x), n1(e1.y, -e1.x); // outward for counter-clockwise
            // The corner moves along the average of the two edge normals, further than the border
            // width so that both edges end up that width away. At a square corner cosHalf is about
            // 0.71, so a border of 2 moves it about 2.83. The floor of 0.25 limits the push to
            // four border widths.
            Vec2 mitre = (n0 + n1).getNormalized();
            float cosHalf = mitre.dot(n1);
            float length = borderWidth / std::max(cosHalf, 0.25f);
            outer[i] = p[i] + mitre * length;
        }
        for (std::size_t i = 0; i < p.size(); ++i) {
            std::size_t j = (i + 1) % p.size();
            addQuad(p[i], p[j], outer[j], outer[i], colour);
        }
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0 || color.a <= 0)
        return;
    Vertex colour = colourOf(color);
    Vec2 dir = (to - from).getNormalized();
    Vec2 n(-dir.y * radius, dir.x * radius);
    // With both ends at the same point there is no direction to widen across, so only the discs
    // are drawn and the segment looks like a dot.
    if (dir != Vec2::ZERO)
        addQuad(from - n, to - n, to + n, from + n, colour);
    addDisc(from, radius, colour);
    addDisc(to, radius, colour);
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0 || color.a <= 0)
        return;
    addDisc(position, radius, colourOf(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    if (lineWidth_ <= 0 || color.a <= 0)
        return;
    Vec2 dir = (to - from).getNormalized();
    if (dir == Vec2::ZERO)
        return;
    float half = lineWidth_ / 2;
    Vec2 n(-dir.y * half, dir.x * half);
    addQuad(from - n, to - n, to + n, from + n, colourOf(color));
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Any two opposite corners will do, as drawPolygon corrects the winding. The border width of 0
    // skips the border part.
    Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    drawPolygon(corners, 4, color, 0, color);
}

void DrawNode::clear() {
    triangles_.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& m) {
    if (triangles_.empty() || getDisplayedOpacity() == 0)
        return;
    const Color3B& tint = getDisplayedColor();
    unsigned opacity = getDisplayedOpacity();
    auto scale = [](std::uint8_t channel, unsigned by) {
        return static_cast<std::uint8_t>((channel * by + 127) / 255);
    };

    // Indices are 16 bits wide, and a multiple of three keeps a triangle from being split between
    // batches. 69999 vertices go out as 65535 and then 4464, each batch numbered from 0 again.
    constexpr std::size_t kChunk = (std::numeric_limits<std::uint16_t>::max() / 3) * 3;
    DrawState state;
    state.blend = blend_;
    for (std::size_t start = 0; start < triangles_.size(); start += kChunk) {
        std::size_t n = std::min(kChunk, triangles_.size() - start);
        scratch_.resize(n);
        indices_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const Vertex& src = triangles_[start + i];
            Vertex& v = scratch_[i];
            v.x = m.a * src.x + m.c * src.y + m.tx;
            v.y = m.b * src.x + m.d * src.y + m.ty;
            // Stored colours are premultiplied, so opacity must scale the colour channels as well
            // as alpha; the tint leaves alpha alone. Adding 127 before dividing rounds to nearest:
            // 200 at opacity 128 becomes 100.
            v.r = scale(scale(src.r, tint.r), opacity);
            v.g = scale(scale(src.g, tint.g), opacity);
            v.b = scale(scale(src.b, tint.b), opacity);
            v.a = scale(src.a, opacity);
            v.u = v.v = 0;
            indices_[i] = static_cast<std::uint16_t>(i);
        }
        renderer.drawTriangles(nullptr, scratch_.data(), n, indices_.data(), n, state);
    }
}

} // namespace stage
