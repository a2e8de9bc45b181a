#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Vec2.h"
#include "stage/scene/Sprite.h"

#include <string>

namespace stage {
class DrawNode;
class Node;
} // namespace stage

/// Horizontal direction of a platform.
enum Direction : int { DirLeft = -1, DirRight = 1 };

/// How a platform moves (any other value: it stands still).
enum EventPlat : int {
    PlatMove = 1,      // across the band, turning at its edges
    PlatFloat = 2,     // keeps its x, only bobs
    PlatShortMove = 3, // as PlatMove in a band narrowed by the margins
    PlatLoop = 4,      // one way for ever, wrapping round the band
    PlatBlink = 5,     // moves as PlatMove
    PlatOpacity = 6,   // moves as PlatMove
};

/// What landing on a platform does.
enum JumpPlat : int {
    JumpAuto = -1,    // throws the hero into a combo jump at once
    JumpNone = 0,     // ordinary platform
    JumpTerminus = 1, // the chapter's goal
};

/// The direction the player chose for a platform on level 4.
enum playerDirection : int { PlayerLeft = -1, PlayerNone = 0, PlayerRight = 1 };

/// Stored with a platform; nothing depends on it (every builder passes 1).
using Prop = int;

/// One platform the hero jumps onto: a sprite that drifts across a 640-unit band centred on the
/// screen (or floats, or wraps round it, by its event kind) and bobs gently up and down.
///
/// The engine never steps a platform by itself: the scene that owns it calls `update(dt)` once per
/// frame while its platforms are set moving. A platform is owned by the node it is added to.
class Platformer : public stage::Sprite {
  public:
    /// Builds a platform showing the sprite frame `frameName` at `position`. The platform is first
    /// made from the frame "blank.png"; when that frame is missing there is no platform (null).
    /// A missing `frameName` is logged and the platform keeps the blank frame.
    static Platformer* createWithSpeed(float speed, const std::string& frameName, const stage::Vec2& position,
                                       Direction dir, EventPlat eplat, JumpPlat jump, Prop prop,
                                       float speedY);

    /// Only initialises the sprite.
    bool init() override;

    virtual JumpPlat getHeroIsJump() { return heroIsJump; }
    virtual void setHeroIsJump(JumpPlat jump) { heroIsJump = jump; }
    virtual playerDirection getPlatDir() { return platDir; }
    virtual void setPlatDir(playerDirection dir) { platDir = dir; }

    /// One frame of movement: bobbing, then (kinds 1 to 6) the horizontal step with its turn or wrap.
    void update(float dt) override;

    /// The landing rectangle: the platform's width, from its centre line up by its height.
    stage::Rect getIntersects() const;
    /// Signed horizontal velocity (units per second), what a hero standing on it is carried by.
    float getSpeed() const { return static_cast<float>(moveDir) * platSpeed; }
    float getPlatSpeed() const { return platSpeed; }
    Direction getMoveDir() const { return moveDir; }
    EventPlat getPlatEvent() const { return eplat; }
    EventPlat getEplat() const { return eplat; }
    void setDir(Direction dir) { moveDir = dir; }
    void setSMLeft(int margin) { smLeft = margin; }
    void setSMRight(int margin) { smRight = margin; }
    float getPlatWidth() const { return platWidth; }
    float getPlatHeight() const { return platHeight; }
    float getBobSpeed() const { return bobSpeed; }
    int getBobDir() const { return bobDir; }

    /// Restarts the bobbing from rest, sinking first.
    void platY();
    /// Call-back step: takes `node` off its parent and stops its actions.
    void removeSP(stage::Node* node);
    /// Kept for the builders; they do nothing.
    void addProp() {}
    void getProp() {}

    /// Draws the two green landing-margin guides at the platform's upper corners. Drawing them again
    /// redraws on the same two nodes instead of piling up new ones.
    void jumpLine();
    /// Clears the guides' drawings when both exist.
    void cleanLine();
    stage::DrawNode* getJumpLineLeft() const { return jumpLineLeft; }
    stage::DrawNode* getJumpLineRight() const { return jumpLineRight; }

  private:
    float platWidth = 0;
    float platHeight = 0;
    Direction moveDir = DirRight;
    float platSpeed = 0;
    float speedY = 0;
    float bobSpeed = 0;
    int bobDir = 1;
    int smLeft = 0;
    int smRight = 0;
    Prop prop = 0;
    EventPlat eplat{};
    JumpPlat heroIsJump = JumpNone;
    playerDirection platDir = PlayerNone;
    // children of the platform; it owns them
    stage::DrawNode* jumpLineLeft = nullptr;
    stage::DrawNode* jumpLineRight = nullptr;
};
