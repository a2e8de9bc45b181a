#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Vec2.h"

namespace stage {

/// Points of the visible screen area in design units. Each call reads the director's visible
/// rectangle (origin x0, y0, size w, h) afresh, so they follow frame size changes.
struct ScreenAnchors {
    static Rect visibleRect();
    /// The visible rectangle narrowed to the design area's columns (0 to the design width): the
    /// whole visible rectangle on a frame narrower than the design, the design's own column with
    /// the full visible height on a wider one. What a player uses (buttons, counters) stays in it,
    /// while scenery continues beyond it.
    static Rect playColumn();
    /// (x0 + w/2, y0 + h/2)
    static Vec2 center();
    /// (x0, y0 + h/2)
    static Vec2 left();
    /// (x0 + w, y0 + h/2)
    static Vec2 right();
    /// (x0 + w/2, y0 + h)
    static Vec2 top();
    /// (x0 + w/2, y0)
    static Vec2 bottom();
    /// (x0, y0 + h)
    static Vec2 leftTop();
    /// (x0 + w, y0 + h)
    static Vec2 rightTop();
    /// (x0, y0)
    static Vec2 leftBottom();
    /// (x0 + w, y0)
    static Vec2 rightBottom();
};

} // namespace stage
