#pragma once

#include "stage/base/Color.h"
#include "stage/base/Rect.h"

namespace stage {

class Sprite;

/// Continues a picture past its edges by mirrored copies of itself, so that a backdrop drawn for
/// one screen shape fills any other: the copy beside an edge is the picture flipped about that edge,
/// so the seam always meets itself. The copies are children of `sprite` (below its own children),
/// so they sway, tint and fade with it and take its shader and blend.
///
/// `area` is the rectangle to cover, in world (scene) coordinates; `margin` grows it on every side
/// for the sprite's own motion. Copies beside the picture (left or right of it) take `sideColor`,
/// which lets a wide screen's sides read as a frame around the play column; copies above and below
/// it keep the picture's colour. Returns the number of copies added (0 when the picture already
/// covers the area, or has no size).
int mirrorFill(Sprite* sprite, const Rect& area, float margin = 0, const Color3B& sideColor = Color3B::WHITE);

} // namespace stage
