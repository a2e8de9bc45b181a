#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"

/// Where a speech bubble goes and how big it is, from numbers alone (the NPC feeds it its own
/// position, the bubble's text length and picture, and the visible screen), so the rules can be
/// followed case by case.
///
/// Heights: the first screen of a chapter ends at 1136, every further one is 1014 high; a bubble is
/// kept from straddling a screen edge, since the play layer scrolls one screen at a time.
class NpcBubbleLayout {
  public:
    static constexpr float kFirstScreenTop = 1136;
    static constexpr float kScreenHeight = 1014;

    /// Bubble size for a text of `length` characters in game language `language` (1, 4 and 7 use the
    /// narrow-glyph table of Chinese, Japanese and Korean), widened for a picture of `picture` size
    /// when `hasPicture`. Logs the size class and the result as the game always has.
    static stage::Size contentSize(int length, int language, bool hasPicture, stage::Size picture);

    /// Centre of a bubble of size `bubble` above a figure whose centre is `position` and whose height
    /// is `height`, kept inside the visible rectangle `visible` sideways and off the screen edges.
    static stage::Vec2 abovePosition(stage::Vec2 position, float height, stage::Size bubble,
                                     stage::Rect visible);

    /// Centre x of a bubble `width` wide over a point at `x`: pushed right when it would reach within
    /// 60 of the visible left edge, pushed left (winning) when it would come within 10 of the right.
    static float clampX(float x, float width, stage::Rect visible);
};
