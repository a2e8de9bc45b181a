#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Vec2.h"

namespace stage {

/// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
/// `A * B` applies B first, then A, so a node-to-world transform is parentToWorld * nodeToParent.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float aa, float bb, float cc, float dd, float x, float y)
        : a(aa), b(bb), c(cc), d(dd), tx(x), ty(y) {}

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Applies the transform to a vector (no translation).
    constexpr Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// The axis-aligned box around the transformed corners of `r`.
    Rect apply(const Rect& r) const;

    constexpr AffineTransform operator*(const AffineTransform& m) const {
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    constexpr bool operator==(const AffineTransform& m) const {
        return a == m.a && b == m.b && c == m.c && d == m.d && tx == m.tx && ty == m.ty;
    }
    constexpr bool operator!=(const AffineTransform& m) const { return !(*this == m); }

    /// The inverse; a singular transform (a scale of 0) inverts to the identity rather than to infinities.
    AffineTransform inverted() const;

    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    /// Counter-clockwise rotation by `radians`.
    static AffineTransform rotation(float radians);

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransform::IDENTITY{};

} // namespace stage
