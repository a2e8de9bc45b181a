#pragma once

#include "stage/base/Color.h"
#include "stage/base/Vec2.h"
#include "stage/render/BlendFunc.h"
#include "stage/render/Vertex.h"
#include "stage/scene/Node.h"

#include <cstdint>
#include <vector>

namespace stage {

/// A node that keeps a list of flat shapes in its own space and draws them: filled polygons with a
/// border, line segments with round ends, dots and lines. Shapes stay until `clear`. Colours are
/// straight-alpha Color4F; the node's displayed colour and opacity multiply them.
class DrawNode : public Node {
  public:
    /// `lineWidth` is the width of `drawLine` lines (the default width is 2).
    static DrawNode* create(float lineWidth = 2);
    bool init(float lineWidth);
    using Node::init; // the base's own init stays callable, not hidden

    /// A filled polygon (convex or not, but not self-crossing) with a border of `borderWidth`
    /// units outside its edges. A fully transparent fill or a border width of 0 draws that part
    /// not at all. Fewer than 3 points draw nothing.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                     const Color4F& borderColor) {
        drawPolygon(points.data(), static_cast<int>(points.size()), fill, borderWidth, borderColor);
    }
    /// A segment `radius` thick on each side with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// A filled disc.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    /// A straight line of the node's line width (square ends).
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// A filled axis-aligned rectangle between two corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    /// Forgets every shape.
    void clear();

    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    /// Triangles kept so far (three vertices each), node space, premultiplied colours.
    const std::vector<Vertex>& triangles() const { return triangles_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Vertex& colour);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Vertex& colour);
    void addDisc(const Vec2& centre, float radius, const Vertex& colour);

    float lineWidth_ = 2;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    std::vector<Vertex> triangles_;
    std::vector<Vertex> scratch_;
    std::vector<std::uint16_t> indices_;
};

} // namespace stage
