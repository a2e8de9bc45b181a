/*
 * Computes bubble sizes and positions from numbers alone and holds no state, so each result
 * depends only on the arguments. A bubble's size comes from a table of text lengths, or from
 * counted lines through `fittedHeight`; `abovePosition` then proposes a centre over the figure,
 * using `clampX` sideways. `place` takes such a proposal as its first candidate, tries spots
 * around the speaker and the obstacles, and either settles on one or names the open bubbles to
 * wait for. Positions are centres with y growing upwards, which is why half sizes appear
 * throughout.
 */
#include "game/actors/NpcBubbleLayout.h"

#include "game/core/Language.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr float kLineHeight = 36;
constexpr float kTextMargins = 160;
constexpr float kPictureMargin = 40;
constexpr float kBottomSpace = 40;
constexpr int kMinWidth = 300;

// Division rounded up, so a started line counts as a whole one: 9 characters at 6 per line give (9
// + 5) / 6 = 2. Length 0 gives 0 lines.
int linesOf(int length, int perLine) {
    return (length + perLine - 1) / perLine;
}

bool narrowGlyphs(int language) {
    return language == Language::Chinese || language == Language::Japanese || language == Language::Korean;
}

} // namespace

// The length picks a line width and a column width, and the height follows from the line count.
// For 20 characters outside the narrow-glyph table: 2 lines, width 274 raised to 300, height 2 *
// 36 + 160 + 40 = 272.
stage::Size NpcBubbleLayout::contentSize(int length, int language, bool hasPicture, stage::Size picture) {
    int lines = 0;
    int width = 0;
    if (narrowGlyphs(language)) {
        if (length <= 8) {
            lines = linesOf(length, 4);
            width = 252;
        } else if (length <= 18) {
            lines = linesOf(length, 6);
            width = 324;
        } else {
            lines = linesOf(length, 8);
            width = 396;
        }
    } else if (length <= 30) {
        lines = linesOf(length, 10);
        width = 274;
        // The widths logged in these branches are the table's, before the picture and the minimum
        // width are applied; only the last log line shows the final size.
        stage::log("min text length is %d", width);
        stage::log("min line's parameter is %d", lines);
    } else if (length <= 48) {
        lines = linesOf(length, 16);
        width = 403;
        stage::log("mid text length is %d", width);
        stage::log("mid line's parameter is %d", lines);
    } else if (length <= 80) {
        lines = linesOf(length, 20);
        width = 490;
        stage::log("max text length is %d", width);
        stage::log("max line's parameter is %d", lines);
    } else if (length <= 96) {
        // Five is also what 20 characters per line would give for the whole range 81 to 96.
        lines = 5;
        width = 490;
        stage::log("warning:THE DIALOG'S LENGTH IS TOO LONG");
        stage::log("max line's parameter is %d", lines);
    } else {
        lines = linesOf(length, 24);
        width = 576;
        stage::log("warning:THE DIALOG'S LENGTH IS TOO LONG");
        stage::log("giant line's parameter is %d", lines);
    }

    float pictureHeight = 0;
    if (hasPicture) {
        // A picture only ever widens the bubble, leaving 20 on each side, but its full height is
        // always added below.
        if (static_cast<float>(width) < picture.width + kPictureMargin)
            width = static_cast<int>(picture.width + kPictureMargin);
        pictureHeight = picture.height;
    }
    if (width < kMinWidth)
        width = kMinWidth;
    const int height = static_cast<int>(static_cast<float>(lines) * kLineHeight + kTextMargins +
                                        pictureHeight + kBottomSpace);
    stage::log("talk size width is %d,height is %d", width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

stage::Vec2 NpcBubbleLayout::abovePosition(stage::Vec2 position, float height, stage::Size bubble,
                                           stage::Rect visible) {
    const float x = position.x;
    const float y = position.y;
    const float half = bubble.height / 2;
    // Starts with the bubble's bottom edge 6 above the figure's top.
    float yc = y + height / 2 + half + 6;
    // True while the bubble's bottom is not above the first screen's end. If its top reaches that
    // edge, the bubble drops to 6 below it: y 1000, figure height 200 and bubble height 272 give
    // 1242, then 1136 - 136 - 6 = 994. The bubble may then cover the figure, since only screen
    // edges are considered here.
    if (yc <= kFirstScreenTop + half) {
        if (yc + half >= kFirstScreenTop && y < kFirstScreenTop)
            yc = kFirstScreenTop - half - 6;
    } else {
        const float d = yc - kFirstScreenTop;
        // Distance of the centre above the nearest screen edge below it, in whole units. With half
        // 136, a centre of 2242 gives d = 1106 and m = 92, within 136 + 16, so it moves down to
        // 2008, its top 6 under the edge at 2150.
        const int m = static_cast<int>(d) % static_cast<int>(kScreenHeight);
        if (static_cast<float>(m) <= half + 16)
            yc = yc - static_cast<float>(m) - half - 6;
        // The top would cross the next edge up, so the bubble goes under that edge: a centre of
        // 2042 gives m = 906, leaving 108 where 136 is needed, and becomes 2008.
        if (kScreenHeight - static_cast<float>(m) < half)
            yc = (std::floor(d / kScreenHeight) + 1) * kScreenHeight + kFirstScreenTop - half - 6;
    }
    return {clampX(x, bubble.width, visible), yc};
}

float NpcBubbleLayout::clampX(float x, float width, stage::Rect visible) {
    const float left = visible.getMinX();
    const float right = visible.getMaxX();
    float xc = x;
    const float leftEdge = x - width / 2 - 60;
    if (leftEdge < left)
        xc = x + (left - leftEdge);
    const float rightEdge = x + width / 2 + 10;
    // Measured from the original `x`, not from the corrected `xc`, so this result replaces a push
    // to the right when the bubble is too wide for both margins.
    if (rightEdge > right)
        xc = x - (rightEdge - right);
    return xc;
}

namespace {

// The title's band at the top of a bubble, the room the two answer buttons take at the bottom, and
// the margin under the text when there are none.
constexpr float kTitleBand = 80;
constexpr float kButtonBand = 95;
constexpr float kPlainBottom = 34;
// Gap kept between a bubble and what it must not cover, and from the screen's edges.
constexpr float kGap = 8;
// The face: the top of the figure, down to this share of its height.
constexpr float kFaceShare = 0.6f;

// Shared area of two rectangles; ones that merely touch count as 0 and so do not block each other.
float overlap(const stage::Rect& a, const stage::Rect& b) {
    const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
    const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
    return w > 0 && h > 0 ? w * h : 0;
}

float clampInto(float c, float half, float lo, float hi) {
    // Centres what cannot fit. It also keeps `std::clamp` from getting a lower bound above the
    // upper one, which is undefined.
    if (hi - lo < 2 * half)
        return (lo + hi) / 2;
    return std::clamp(c, lo + half, hi - half);
}

} // namespace

// Empty text still gets one line. Two lines of 36 with buttons give 80 + 72 + 95 = 247.
float NpcBubbleLayout::fittedHeight(int lines, float lineHeight, bool buttons) {
    return std::ceil(kTitleBand + static_cast<float>(std::max(lines, 1)) * lineHeight + textBottom(buttons));
}

float NpcBubbleLayout::textBottom(bool buttons) {
    return buttons ? kButtonBand : kPlainBottom;
}

namespace {

struct Scored {
    stage::Vec2 centre;
    // -1 marks "no candidate stored yet"; real costs are never negative.
    float fixedCost = -1; // over the face and the HUD
    float bubbleCost = 0; // over the open bubbles
};

} // namespace

NpcBubbleLayout::Placement NpcBubbleLayout::place(stage::Vec2 preferred, stage::Size bubble,
                                                  const Surroundings& around) {
    const float hw = bubble.width / 2;
    const float hh = bubble.height / 2;
    const stage::Rect& area = around.area;
    auto inside = [&](stage::Vec2 c) {
        return stage::Vec2(clampInto(c.x, hw + kGap, area.getMinX(), area.getMaxX()),
                           clampInto(c.y, hh + kGap, area.getMinY(), area.getMaxY()));
    };
    stage::Rect face;
    if (around.hasSpeaker) {
        const stage::Rect& s = around.speaker;
        const float faceHeight = s.size.height * kFaceShare;
        face = stage::Rect(s.getMinX(), s.getMaxY() - faceHeight, s.size.width, faceHeight);
    }

    // The order is the priority, because the first free candidate wins: the preferred place, above
    // the speaker, right and left of its head, right and left of its middle, then the four sides
    // of each obstacle.
    std::vector<stage::Vec2> candidates{preferred};
    if (around.hasSpeaker) {
        const stage::Rect& s = around.speaker;
        candidates.emplace_back(s.getMidX(), s.getMaxY() + kGap + hh);
        candidates.emplace_back(s.getMaxX() + kGap + hw, s.getMaxY() - hh + 40);
        candidates.emplace_back(s.getMinX() - kGap - hw, s.getMaxY() - hh + 40);
        candidates.emplace_back(s.getMaxX() + kGap + hw, s.getMidY());
        candidates.emplace_back(s.getMinX() - kGap - hw, s.getMidY());
    }
    for (const std::vector<stage::Rect>* list : {&around.avoid, &around.bubbles})
        for (const stage::Rect& r : *list) {
            candidates.emplace_back(preferred.x, r.getMaxY() + kGap + hh);
            candidates.emplace_back(preferred.x, r.getMinY() - kGap - hh);
            candidates.emplace_back(r.getMaxX() + kGap + hw, preferred.y);
            candidates.emplace_back(r.getMinX() - kGap - hw, preferred.y);
        }

    auto rectAt = [&](stage::Vec2 c) { return stage::Rect(c.x - hw, c.y - hh, bubble.width, bubble.height); };
    Scored least;     // everything counted
    Scored waitable;  // only the open bubbles in the way
    for (const stage::Vec2& wanted : candidates) {
        Scored s;
        // Scored after being pulled into the area, since that shift can move a candidate back over
        // the thing it was meant to clear.
        s.centre = inside(wanted);
        const stage::Rect rect = rectAt(s.centre);
        // Face overlap weighs four times as much, so when nothing is free, covering a button is
        // preferred to covering an equal area of face.
        s.fixedCost = around.hasSpeaker ? 4 * overlap(rect, face) : 0;
        for (const stage::Rect& r : around.avoid)
            s.fixedCost += overlap(rect, r);
        for (const stage::Rect& r : around.bubbles)
            s.bubbleCost += overlap(rect, r);
        if (s.fixedCost == 0 && s.bubbleCost == 0)
            return {s.centre, {}};
        if (least.fixedCost < 0 || s.fixedCost + s.bubbleCost < least.fixedCost + least.bubbleCost)
            least = s;
        if (s.fixedCost == 0 && (waitable.fixedCost < 0 || s.bubbleCost < waitable.bubbleCost))
            waitable = s;
    }
    // Every candidate touches the face or the HUD, which waiting would not change, so the bubble
    // gets the cheapest place at once, even over open bubbles.
    if (waitable.fixedCost < 0)
        return {least.centre, {}};
    Placement waiting{waitable.centre, {}};
    const stage::Rect rect = rectAt(waitable.centre);
    // The list cannot end up empty: a candidate with no cost at all has already been returned
    // above.
    for (std::size_t i = 0; i < around.bubbles.size(); ++i)
        if (overlap(rect, around.bubbles[i]) > 0)
            waiting.waitFor.push_back(i);
    return waiting;
}

// Drops `waitFor`, so a caller cannot tell from this result that the centre lies under an open
// bubble.
stage::Vec2 NpcBubbleLayout::keepClear(stage::Vec2 preferred, stage::Size bubble, const Surroundings& around) {
    return place(preferred, bubble, around).centre;
}
