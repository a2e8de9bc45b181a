/*
 * Treats the plane around the sprite as a grid of picture-sized cells, the sprite being cell (0,
 * 0), and adds a child copy for the other cells the area reaches. The area is measured in the
 * sprite's own space, so position, scale and rotation must be set before the call. Earlier copies
 * are not looked for: calling again adds another set.
 */
#include "stage/scene/MirrorFill.h"

#include "stage/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stage {

namespace {
// Enough for the widest window over the narrowest picture; a runaway area is cut here.
constexpr int kMostCopiesPerSide = 4;
// Copies sit under every child the picture already has.
constexpr int kCopyZ = std::numeric_limits<int>::min() / 2;
} // namespace

int mirrorFill(Sprite* sprite, const Rect& area, float margin, const Color3B& sideColor) {
    if (!sprite || !sprite->getSpriteFrame())
        return 0;
    const Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return 0;
    // the area in the picture's own space (its content runs from (0, 0) to its size)
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    const Rect grown(area.getMinX() - margin, area.getMinY() - margin, area.size.width + 2 * margin,
                     area.size.height + 2 * margin);
    // A rotated sprite turns the area into a tilted rectangle, so all four corners are needed for
    // its bounds.
    for (Vec2 corner : {Vec2(grown.getMinX(), grown.getMinY()), Vec2(grown.getMaxX(), grown.getMinY()),
                        Vec2(grown.getMinX(), grown.getMaxY()), Vec2(grown.getMaxX(), grown.getMaxY())}) {
        const Vec2 local = sprite->convertToNodeSpace(corner);
        minX = std::min(minX, local.x);
        maxX = std::max(maxX, local.x);
        minY = std::min(minY, local.y);
        maxY = std::max(maxY, local.y);
    }
    // With step 100, low -30 and high 250 give cells -1 to 2; a high of exactly 200 stops at 1,
    // since touching an edge needs no copy.
    auto span = [](float low, float high, float step, int& first, int& last) {
        first = std::max(-kMostCopiesPerSide, static_cast<int>(std::floor(low / step)));
        last = std::min(kMostCopiesPerSide, static_cast<int>(std::ceil(high / step)) - 1);
    };
    int firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
    span(minX, maxX, size.width, firstColumn, lastColumn);
    span(minY, maxY, size.height, firstRow, lastRow);
    // Keeps cell 0 in the range, so copies run unbroken from the picture even to an area lying
    // wholly to one side.
    firstColumn = std::min(firstColumn, 0);
    firstRow = std::min(firstRow, 0);
    lastColumn = std::max(lastColumn, 0);
    lastRow = std::max(lastRow, 0);

    int added = 0;
    for (int column = firstColumn; column <= lastColumn; ++column) {
        for (int row = firstRow; row <= lastRow; ++row) {
            if (column == 0 && row == 0)
                continue;
            Sprite* copy = Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
            if (!copy)
                continue;
            copy->setAnchorPoint(Vec2(0, 0));
            copy->setPosition(static_cast<float>(column) * size.width, static_cast<float>(row) * size.height);
            // Odd cells invert the sprite's own flip. In C++ -1 % 2 is -1, hence the test against
            // 0 rather than 1.
            copy->setFlippedX(sprite->isFlippedX() != (column % 2 != 0));
            copy->setFlippedY(sprite->isFlippedY() != (row % 2 != 0));
            copy->setBlendFunc(sprite->getBlendFunc());
            if (column != 0)
                copy->setColor(sideColor);
            sprite->addChild(copy, kCopyZ);
            ++added;
        }
    }
    return added;
}

} // namespace stage
