#pragma once

#include "stage/base/Color.h"

namespace stage {
class Sprite;
}

/// Every screen shape is filled with the game: a backdrop drawn for the 852 x 1136 design is
/// continued past its edges by its own mirror images (below the ground and above the sky on a tall
/// phone, beside the play column on a wide window), the side copies a shade darker so that the
/// column stays the stage and the sides read as its frame.
namespace screenShape {

/// The tint of the scenery beside the play column.
inline constexpr stage::Color3B kSideShade{178, 178, 196};

/// Continues `picture` over the whole visible area, grown by `sway` for the picture's own motion.
void fill(stage::Sprite* picture, float sway = 0);
/// Continues a strip that stands on the bottom of the screen downwards and sideways only, never
/// above its own top edge. `viewDrop`: how far the view will look below the strip's world (the fall
/// shows the play layer 1136 lower).
void fillBelow(stage::Sprite* strip, float sway = 0, float viewDrop = 0);

} // namespace screenShape
