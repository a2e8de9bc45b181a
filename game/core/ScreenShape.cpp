#include "game/core/ScreenShape.h"

#include "stage/director/ScreenAnchors.h"
#include "stage/scene/MirrorFill.h"
#include "stage/scene/Sprite.h"

namespace screenShape {

void fill(stage::Sprite* picture, float sway) {
    stage::mirrorFill(picture, stage::ScreenAnchors::visibleRect(), sway, kSideShade);
}

void fillBelow(stage::Sprite* strip, float sway, float viewDrop) {
    if (!strip)
        return;
    const stage::Rect visible = stage::ScreenAnchors::visibleRect();
    // the strip's top in world space; the area stops short of it by more than the margin
    const float top = strip->convertToWorldSpace(stage::Vec2(0, strip->getContentSize().height)).y;
    const float bottom = visible.getMinY() - viewDrop;
    const float height = top - bottom - 2 * sway - 1;
    if (height <= 0)
        return;
    stage::mirrorFill(strip, stage::Rect(visible.getMinX(), bottom, visible.size.width, height), sway, kSideShade);
}

} // namespace screenShape
