/*
 * Moves a sprite platform across a band in the middle of the screen and bobs it up and down, one
 * step per `update`. The factory records size, speed, direction and event kind, and the kind then
 * decides whether `update` turns, wraps or only floats the platform. Travel and bobbing keep
 * separate directions: the first flips at the band's edges, the second at a velocity threshold.
 * The landing rectangle and the guide lines are derived from the size the factory measured.
 */
#include "game/actors/Platformer.h"

#include "game/actors/PlatformerAssets.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/DrawNode.h"
#include "stage/util/Log.h"

#include <new>

namespace {

// Half the width of the band the platforms travel in, centred on the screen.
constexpr float kHalfBand = 320;

// The bobbing turns when its velocity reaches this, per event kind. The thresholds are compared as
// the exact decimals in double precision, as the platform layouts were tuned with.
double bobThreshold(EventPlat eplat) {
    switch (eplat) {
    case PlatFloat:
        return 0.1;
    case PlatShortMove:
        return 0.14;
    case PlatLoop:
        // As a float 0.22 lies slightly below this double, so a velocity of exactly 0.22f does not
        // turn yet.
        return 0.22;
    default:
        return 0.2;
    }
}

bool moves(EventPlat eplat) {
    // Relies on the moving kinds having consecutive values, 1 to 6; a kind added outside that
    // range would stand still.
    return eplat >= PlatMove && eplat <= PlatOpacity;
}

void drawGuide(stage::DrawNode* node, const stage::Vec2& from, const stage::Vec2& to) {
    node->clear();
    node->drawSegment(from, to, 2, stage::Color4F(0, 1, 0, 1));
}

} // namespace

Platformer* Platformer::createWithSpeed(float speed, const std::string& frameName,
                                        const stage::Vec2& position, Direction dir, EventPlat eplat,
                                        JumpPlat jump, Prop prop, float speedY) {
    auto* plat = new (std::nothrow) Platformer();
    if (!plat)
        return nullptr;
    const std::string blank(platformerAssets::blankFrame);
    if (!plat->init() || !plat->initWithSpriteFrameName(blank)) {
        stage::log("platform: no sprite frame \"%s\"; platform \"%s\" not made", blank.c_str(),
                   frameName.c_str());
        // Not yet in the autorelease pool, so it has to be freed by hand.
        delete plat;
        return nullptr;
    }
    plat->autorelease();
    if (!plat->initWithSpriteFrameName(frameName))
        stage::log("platform: no sprite frame \"%s\"; the platform shows \"%s\"", frameName.c_str(),
                   blank.c_str());

    // Measured once the frame is settled: a platform left on the blank frame takes the blank
    // frame's size.
    const stage::Size size = plat->getContentSize();
    plat->platWidth = size.width;
    plat->platHeight = size.height;
    plat->platSpeed = speed;
    plat->speedY = speedY;
    plat->setPosition(position);
    plat->moveDir = dir;
    plat->prop = prop;
    plat->eplat = eplat;
    plat->heroIsJump = jump;
    plat->platY();
    return plat;
}

bool Platformer::init() {
    return Sprite::init();
}

void Platformer::update(float dt) {
    // With a positive `speedY`, `bobDir` 1 lowers the velocity and -1 raises it. At `speedY` 0.6
    // and 60 frames a second it changes by 0.01 a frame: about 20 frames from rest to a threshold
    // of 0.2, then 40 between turns.
    bobSpeed = bobSpeed - dt * speedY * static_cast<float>(bobDir);
    if (!moves(eplat))
        return;

    stage::Vec2 p = getPosition();
    if (eplat != PlatFloat)
        p.x = p.x + static_cast<float>(moveDir) * platSpeed * dt;
    // the bobbing is a per-frame step, not a speed
    p.y = p.y + bobSpeed;

    const float c = stage::ScreenAnchors::center().x;
    const float w = platWidth;
    switch (eplat) {
    case PlatMove:
    case PlatBlink:
    case PlatOpacity:
        // Testing the direction as well keeps a platform that overshot the edge from turning back
        // on the next frame. One 100 wide turns with its centre 270 from the middle.
        if (moveDir == DirLeft && p.x <= c - kHalfBand + w / 2)
            moveDir = DirRight;
        else if (moveDir == DirRight && p.x >= c + kHalfBand - w / 2)
            moveDir = DirLeft;
        break;
    case PlatShortMove:
        if (moveDir == DirLeft && p.x <= c - kHalfBand + w / 2 + static_cast<float>(smLeft))
            moveDir = DirRight;
        if (moveDir == DirRight && p.x >= c + kHalfBand - w / 2 - static_cast<float>(smRight))
            moveDir = DirLeft;
        break;
    case PlatLoop:
        // Wraps only when wholly outside the band: one 100 wide leaves at 370 from the middle and
        // reappears 370 on the other side, same heading.
        if (moveDir == DirLeft && p.x <= c - kHalfBand - w / 2)
            p.x = c + kHalfBand + w / 2;
        if (moveDir == DirRight && p.x >= c + kHalfBand + w / 2)
            p.x = c - kHalfBand - w / 2;
        break;
    default:
        break;
    }
    setPosition(p);

    const double threshold = bobThreshold(eplat);
    if (static_cast<double>(bobSpeed) <= -threshold)
        bobDir = -1;
    else if (static_cast<double>(bobSpeed) >= threshold)
        bobDir = 1;
}

stage::Rect Platformer::getIntersects() const {
    const stage::Vec2& p = getPosition();
    return stage::Rect(p.x - platWidth / 2, p.y, platWidth, platHeight);
}

void Platformer::platY() {
    bobSpeed = 0;
    bobDir = 1;
}

void Platformer::removeSP(stage::Node* node) {
    if (node)
        node->removeFromParentAndCleanup(true);
}

void Platformer::jumpLine() {
    if (!jumpLineLeft) {
        jumpLineLeft = stage::DrawNode::create();
        if (!jumpLineLeft)
            return;
        addChild(jumpLineLeft, 1);
    }
    if (!jumpLineRight) {
        jumpLineRight = stage::DrawNode::create();
        if (!jumpLineRight)
            return;
        addChild(jumpLineRight, 1);
    }
    drawGuide(jumpLineLeft, stage::Vec2(0, platHeight - 15), stage::Vec2(30, platHeight));
    drawGuide(jumpLineRight, stage::Vec2(platWidth, platHeight - 15),
              stage::Vec2(platWidth - 30, platHeight));
}

void Platformer::cleanLine() {
    if (!jumpLineLeft || !jumpLineRight)
        return;
    // Only the drawings go; the nodes stay as children for the next `jumpLine`.
    jumpLineLeft->clear();
    jumpLineRight->clear();
}
