/*
 * Provides the 2D value type for points, directions and sizes of offset, with its arithmetic and
 * named constants. Everything is inline, and whatever needs no square root or absolute value is
 * constexpr. The operators return new values, except the compound ones, which change the vector in
 * place.
 */
#pragma once

#include <cmath>

namespace stage {

/// A point or a vector in 2D, in design units unless a function says otherwise.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Not guarded: dividing by 0 gives infinities or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Compares exactly; use `fuzzyEquals` for computed coordinates, which may differ by rounding.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    // Positive when the vectors point less than 90 degrees apart, 0 when perpendicular, negative
    // beyond that.
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    /// z of the 3D cross product: positive when `o` is counter-clockwise from this.
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    // Enough for comparing lengths, and it saves the square root; compare it with a squared limit,
    // such as 25 for a length of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float length() const { return std::sqrt(lengthSquared()); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    /// The unit vector in this direction; the zero vector stays zero.
    Vec2 getNormalized() const {
        // (3, 4) has length 5 and becomes (0.6, 0.8). The test below avoids 0 / 0, which would
        // yield NaN.
        float l = length();
        return l > 0 ? Vec2(x / l, y / l) : Vec2();
    }
    /// True when both coordinates differ by at most `eps`.
    bool fuzzyEquals(const Vec2& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }

    // Defined after the struct, since a constexpr member of type Vec2 needs the complete type.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Allows the scalar on the left as well, so 2 * v equals v * 2.
constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

inline constexpr Vec2 Vec2::ZERO{0, 0};
inline constexpr Vec2 Vec2::ONE{1, 1};
// Anchors run from 0 to 1 on each axis with y growing upward, so the top ones have y = 1 and the
// bottom ones y = 0.
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};

} // namespace stage
