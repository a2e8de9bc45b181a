#pragma once

#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/scene/Sprite.h"

#include <string>

namespace stage {
class Scheduler;
} // namespace stage

/// The hero's animation sets, as numbered in the animation table.
enum heroNames : int {
    HeroPlain = 1,  // eyes open
    HeroMasked = 2, // eyes covered, wearing the mask
};

/// The player character: a node without an image of its own carrying one animated sprite
/// (`getSprite`) and the jump state machine the chapter rules drive.
///
/// States (`getheroState`): 1 standing, 4 charging, 5 in the air, 6 landed, 7 dead, 8 fallen (written by
/// the chapter rules). Location (`getheroLocation`): 1 middle, 2 left, 3 right of its platform. Combo
/// (`getheroCombo`): 1 plain, 2 combo, 3 special combo.
///
/// Every action plays the animation of its type from "levelsGame/levels/HEROdetail.xml" for the
/// current set, read afresh each time; the landings and gestures return to standing when their
/// animation ends. The side jumps slow the whole game to a time scale of 0.8 (through the engine's
/// scheduler) until the next action that puts it back to 1.0.
///
/// Create with `create()` then `initHero(HeroPlain)` and `setStand()`. The hero owns its sprite and
/// shadow; it is owned by the node it is added to. Its animations run only while it is in the
/// running scene.
class Hero : public stage::Sprite {
  public:
    static Hero* create();
    /// Stops the sprite's animation, whose end call-back is bound to this hero.
    ~Hero() override;

    /// Builds the sprite of set `n` (set 1 from "stand01.png", set 2 from "stand11.png"; no sprite for
    /// any other set, and the actions then play nothing), standing in the middle, time scale 1.0.
    virtual void initHero(heroNames n);
    virtual stage::Size getplayerSize() { return playerSize; }
    virtual void setplayerSize(stage::Size size) { playerSize = size; }
    virtual int getheroState() { return heroState; }
    virtual void setheroState(int state) { heroState = state; }
    virtual int getheroLocation() { return heroLocation; }
    virtual void setheroLocation(int location) { heroLocation = location; }
    virtual int getheroCombo() { return heroCombo; }
    virtual void setheroCombo(int combo) { heroCombo = combo; }

    /// The animated sprite (null when the hero was given an unknown set).
    stage::Sprite* getSprite() const { return heroSprite; }
    heroNames getHeroNumber() const { return heroNumber; }
    int getLastAction() const { return lastAction; }
    bool isFastFrames() const { return fastFrames; }
    /// The shadow under the feet; null until the first animation.
    stage::Sprite* getShadow() const { return shadow; }

    /// Plays every table row of `type` for the current set, in file order (the last one stays).
    void actionScreen(int type);
    /// Plays frames `start` to `end` - 1 named by the pattern `name`, `loops` times, then `actAdd`.
    void setAction(int start, int end, int loops, const std::string& name);
    /// End of an animation: the landings, the failure and the gestures return to standing.
    void actAdd(int type);
    /// Shows the shadow while the hero is on a platform.
    void heroShadow();
    void setRelive();

    void setStand();          // 1
    void setStartJumpUp();    // 2
    void setJumpUp();         // 3, or the side, combo and special jump by location and combo
    void setDead();           // 4
    void setJumpEnd();        // 5
    void setUncoverEyes();    // 6
    void setFailed();         // 7
    void setComboJumpEnd();   // 10
    void setComboJump();      // 11
    void setComboJump02();    // 12
    void setBlink();          // 15
    void setWave();           // 16
    void setLook();           // 17
    void setSitDown();        // 18
    void setGetDown();        // 19
    void setTalk();           // 20
    void setRotate();         // 21
    void setCurtainCall();    // 22
    void setRemoveMask();     // 23
    void setThumbsup();       // 24
    void setFfkStand();       // 25
    void setFfkJump();        // 26
    void setCoverEyes();      // 30
    void setSpecailJumpEnd(); // 41
    void setJumpUpRight();    // 43
    void setJumpUpLeft();     // 44
    void setJumpEndRight();   // 53
    void setJumpEndLeft();    // 57
    void setJumpUpAccLeft();  // 61
    void setJumpUpAccRight(); // 62
    /// While standing, a blink, a look round or a plain stand, drawn at random.
    void setRandomStand();

  private:
    void setTimeScale(float scale);
    bool inAir() const { return heroState == 5; }
    bool canTakeOff() const { return heroState == 4 || heroState == 6; }
    void stopSprite();
    void gesture(int type);
    void playJumpSound();
    void standAfterHalfSecond();

    // child of the hero; it owns it
    stage::Sprite* heroSprite = nullptr;
    heroNames heroNumber{};
    stage::RefPtr<stage::Scheduler> scheduler;
    stage::Size playerSize;
    int heroState = 0;
    int heroLocation = 0;
    int heroCombo = 0;
    int lastAction = 0;
    // child of heroSprite; it owns it
    stage::Sprite* shadow = nullptr;
    bool fastFrames = false;
};
