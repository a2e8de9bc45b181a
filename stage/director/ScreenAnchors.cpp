/*
 * Computes screen positions from the director's visible rectangle, which is fetched anew on each
 * call, so nothing here is cached. The point methods combine that rectangle's edges and midpoints;
 * only the play column also reads the design width.
 */
#include "stage/director/ScreenAnchors.h"

#include "stage/director/Director.h"

#include <algorithm>

namespace stage {

Rect ScreenAnchors::visibleRect() {
    return Director::getInstance()->getVisibleRect();
}

Rect ScreenAnchors::playColumn() {
    Rect r = visibleRect();
    const float designWidth = Director::getInstance()->getDesignResolutionSize().width;
    // Clips sideways only: x from -80 to 720 with a design width of 640 gives 0 to 640.
    const float left = std::max(r.getMinX(), 0.0f);
    const float right = std::min(r.getMaxX(), designWidth);
    // Without overlap, such as a zero design width, the subtraction below would give a zero or
    // negative width.
    if (right <= left)
        return r;
    return Rect(left, r.origin.y, right - left, r.size.height);
}

Vec2 ScreenAnchors::center() {
    Rect r = visibleRect();
    return {r.getMidX(), r.getMidY()};
}

Vec2 ScreenAnchors::left() {
    Rect r = visibleRect();
    return {r.getMinX(), r.getMidY()};
}

Vec2 ScreenAnchors::right() {
    Rect r = visibleRect();
    return {r.getMaxX(), r.getMidY()};
}

// Y grows upwards, so the top edge is the maximum y.
Vec2 ScreenAnchors::top() {
    Rect r = visibleRect();
    return {r.getMidX(), r.getMaxY()};
}

Vec2 ScreenAnchors::bottom() {
    Rect r = visibleRect();
    return {r.getMidX(), r.getMinY()};
}

Vec2 ScreenAnchors::leftTop() {
    Rect r = visibleRect();
    return {r.getMinX(), r.getMaxY()};
}

Vec2 ScreenAnchors::rightTop() {
    Rect r = visibleRect();
    return {r.getMaxX(), r.getMaxY()};
}

Vec2 ScreenAnchors::leftBottom() {
    Rect r = visibleRect();
    return {r.getMinX(), r.getMinY()};
}

Vec2 ScreenAnchors::rightBottom() {
    Rect r = visibleRect();
    return {r.getMaxX(), r.getMinY()};
}

} // namespace stage
