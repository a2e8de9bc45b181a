#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"

#include <vector>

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

    /// Height of a bubble whose text takes `lines` lines of `lineHeight`: the title's band above, the
    /// text, and below it room for the buttons (`buttons`) or a narrow margin. The block the text is
    /// set in ends `textBottom(buttons)` above the bubble's bottom edge.
    static float fittedHeight(int lines, float lineHeight, bool buttons);
    static float textBottom(bool buttons);

    /// Where a bubble may go, all in the coordinates of the node that holds it.
    struct Surroundings {
        stage::Rect area;    // the visible screen: the bubble stays inside it
        stage::Rect speaker; // the speaker's figure; its face must stay clear
        bool hasSpeaker = false;
        std::vector<stage::Rect> avoid;   // what stays where it is: the HUD's buttons
        std::vector<stage::Rect> bubbles; // the other open bubbles: each closes in its time
    };

    /// Where a bubble goes: `centre`, or, when `waitFor` is not empty, nowhere yet: every free place
    /// is taken and the best one is under the open bubbles listed there (indices into `bubbles`);
    /// the bubble shows once they have closed, one after the other instead of over each other.
    struct Placement {
        stage::Vec2 centre;
        std::vector<std::size_t> waitFor;
    };

    /// The first free place of `keepClear`'s candidates; with none, the best place that only open
    /// bubbles take (the bubble waits for them); with none of that either (the face and the HUD
    /// leave no room at all), the place that covers least.
    static Placement place(stage::Vec2 preferred, stage::Size bubble, const Surroundings& around);

    /// The centre of a bubble of size `bubble` that covers neither the speaker's face nor anything in
    /// `avoid` and stays inside the area: `preferred` (the position the talk's own rule gives) when it
    /// does, else above the speaker, beside it, or beside one of the things to avoid or the open
    /// bubbles; when nothing is free, where `place` puts it.
    static stage::Vec2 keepClear(stage::Vec2 preferred, stage::Size bubble, const Surroundings& around);
};
