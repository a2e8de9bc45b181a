/*
 * Runs the hero's jump state machine and plays the animation that goes with each step. An action
 * checks `heroState`, writes the new state, location and combo, sets the time scale where it needs
 * to, and passes a type number to `actionScreen`, which looks up the table row and has `setAction`
 * build and start the animation. When that animation ends, `actAdd` sends some types back to
 * `setStand`, which closes the cycle. `initHero` has to come first, since the sprite and the
 * scheduler are fetched there. State and `fastFrames` must be written before `actionScreen`,
 * because frame delay and shadow are worked out from them while the animation starts.
 */
#include "game/actors/Hero.h"

#include "game/actors/FrameNamePattern.h"
#include "game/actors/HeroAnimationTable.h"
#include "game/actors/HeroAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <vector>

namespace {

// Seconds per frame: five frames last 1 s at this delay and 0.5 s at the fast one.
constexpr float kFrameDelay = 0.2f;
constexpr float kFastFrameDelay = 0.1f;
// the side jumps slow the whole game down this much
constexpr float kSideJumpTimeScale = 0.8f;

// The types whose end leads back to standing. Type 1 is absent, so standing does not restart
// itself; types 6 and 30 are absent because `standAfterHalfSecond` brings those back instead.
bool standsAtEnd(int type) {
    return type == 5 || type == 7 || type == 10 || (type >= 15 && type <= 24) || type == 41 ||
           (type >= 51 && type <= 58);
}

} // namespace

Hero* Hero::create() {
    return stage::createWithInit<Hero>();
}

// The action manager holds the sprite while its animation runs: a hero taken off the stage without
// cleanup would leave the sprite and its end call-back (bound to this hero) behind in it.
Hero::~Hero() {
    if (heroSprite)
        heroSprite->stopAllActions();
}

void Hero::initHero(heroNames n) {
    heroNumber = n;
    if (n == HeroPlain || n == HeroMasked) {
        const std::string_view frame =
            n == HeroPlain ? heroAssets::plainStandFrame : heroAssets::maskedStandFrame;
        heroSprite = stage::Sprite::createWithSpriteFrameName(std::string(frame));
        if (heroSprite) {
            // Taken once from the standing frame, so later animation frames of another size do not
            // change it.
            playerSize = heroSprite->getContentSize();
            addChild(heroSprite, 5);
        }
    } else {
        stage::log("hero: no animation set %d; the hero has no sprite", static_cast<int>(n));
    }
    heroState = 1;
    heroLocation = 1;
    // Must be set before the next line: `setTimeScale` does nothing without a scheduler.
    scheduler = stage::Director::getInstance()->getScheduler();
    setTimeScale(1.0f);
    fastFrames = false;
}

void Hero::setTimeScale(float scale) {
    if (scheduler)
        scheduler->setTimeScale(scale);
}

void Hero::stopSprite() {
    if (!heroSprite)
        return;
    // a stopped animation would put back the frame it started from; the hero stays in its pose
    stage::RefPtr<stage::SpriteFrame> pose(heroSprite->getSpriteFrame());
    // `pose` holds its own reference, so the frame stays alive while the animation that showed it
    // is dropped.
    heroSprite->stopAllActions();
    heroSprite->setSpriteFrame(pose.get());
}

void Hero::playJumpSound() {
    stage::Audio::shared().playEffect(heroAssets::jumpSound, false, 1.0f, 0.0f, 1.0f);
}

// With no row for `type`, the running animation and `lastAction` stay as they were.
void Hero::actionScreen(int type) {
    if (!heroSprite)
        return;
    for (const HeroAnimation& anim : HeroAnimationTable::find(heroNumber, type)) {
        setAction(anim.start, anim.end, anim.loops, anim.name);
        lastAction = type;
    }
}

void Hero::setAction(int start, int end, int loops, const std::string& name) {
    if (!heroSprite)
        return;
    heroSprite->stopAllActions();

    auto* animation = stage::Animation::create();
    auto& cache = stage::SpriteFrameCache::getInstance();
    // The difference is taken in 64 bits, since a large `end` minus a negative `start` could
    // overflow an int. With start 1 and end 5000, `last` becomes 1001, which gives frames 1 to
    // 1000.
    const int last = static_cast<long long>(end) - start > HeroAnimationTable::kMaxFrames
                         ? start + HeroAnimationTable::kMaxFrames
                         : end;
    // `last` itself is not played: start 1 and end 5 with "stand%02d.png" give stand01.png to
    // stand04.png.
    for (int k = start; k < last; ++k) {
        std::optional<std::string> frameName = FrameNamePattern::apply(name, k);
        // Validity depends on the pattern alone, so a refusal would repeat for every number;
        // stopping here logs it once.
        if (!frameName) {
            stage::log("hero: frame-name pattern \"" + name + "\" refused");
            break;
        }
        if (stage::SpriteFrame* frame = cache.getSpriteFrameByName(*frameName))
            animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(fastFrames ? kFastFrameDelay : kFrameDelay);
    animation->setRestoreOriginalFrame(true);
    // Raised to 1 before the cast, because -1 as unsigned would be the largest count there is.
    animation->setLoops(static_cast<unsigned>(loops < 1 ? 1 : loops));

    // lastAction is read when the animation ends: actionScreen sets it after starting the animation
    heroSprite->runAction(stage::Sequence::create(stage::Animate::create(animation),
                                                  stage::CallFunc::create([this] { actAdd(lastAction); })));
    heroShadow();
}

void Hero::actAdd(int type) {
    if (standsAtEnd(type))
        setStand();
}

// The shadow is made on the first call and then only shown or hidden. `setAction` calls this after
// each start, so it follows the `heroState` the action has just written.
void Hero::heroShadow() {
    if (!heroSprite)
        return;
    if (!shadow) {
        shadow = stage::Sprite::createWithSpriteFrameName(std::string(heroAssets::shadowFrame));
        if (!shadow)
            return;
        shadow->setPosition(heroSprite->getContentSize().width * 0.5f, 14);
        heroSprite->addChild(shadow, -1);
        shadow->setOpacity(0);
    }
    const bool offPlatform = heroState == 5 || heroState == 7 || heroState == 8;
    shadow->setOpacity(offPlatform ? 0 : 255);
}

void Hero::setRelive() {
    fastFrames = false;
}

// Ends any combo as well: a combo or special landing counts only until its animation finishes and
// leads here.
void Hero::setStand() {
    fastFrames = false;
    heroState = 1;
    heroLocation = 1;
    heroCombo = 1;
    setTimeScale(1.0f);
    actionScreen(1);
}

// Clears the combo but keeps the location, so a charged jump from a side still goes sideways. In
// states 5, 7 and 8 the hero only freezes in its pose at normal speed.
void Hero::setStartJumpUp() {
    fastFrames = false;
    stopSprite();
    setTimeScale(1.0f);
    if (heroState == 5 || heroState == 7 || heroState == 8)
        return;
    heroState = 4;
    heroCombo = 1;
    actionScreen(2);
}

// Location is tested before combo, so at location 3 with combo 2 the hero takes the right jump. A
// plain jump needs state 4 or 6; from standing, `setStartJumpUp` has to come first.
void Hero::setJumpUp() {
    if (heroLocation == 3)
        return setJumpUpRight();
    if (heroLocation == 2)
        return setJumpUpLeft();
    if (heroCombo == 2)
        return setComboJump();
    if (heroCombo == 3)
        return setComboJump02();
    if (!canTakeOff())
        return;
    fastFrames = false;
    heroState = 5;
    setTimeScale(1.0f);
    actionScreen(3);
}

// Counts only in the air. Type 4 does not return to standing, so the hero stays in state 7 until
// another action changes it.
void Hero::setDead() {
    fastFrames = false;
    setTimeScale(1.0f);
    if (!inAir())
        return;
    heroState = 7;
    actionScreen(4);
}

void Hero::setJumpEnd() {
    fastFrames = false;
    setTimeScale(1.0f);
    // A second call for the same landing finds state 6 and returns, so sound and animation are not
    // repeated.
    if (!inAir())
        return;
    heroState = 6;
    heroLocation = 1;
    heroCombo = 1;
    playJumpSound();
    actionScreen(5);
}

// Runs on the hero rather than on `heroSprite`, so stopping the sprite's actions does not cancel
// the wait.
void Hero::standAfterHalfSecond() {
    runAction(stage::Sequence::create(stage::DelayTime::create(0.5f),
                                      stage::CallFunc::create([this] { setStand(); })));
}

void Hero::setUncoverEyes() {
    fastFrames = false;
    stopSprite();
    actionScreen(6);
    // Switched only after the animation has been looked up, so type 6 comes from the old set and
    // the later stand from the plain one.
    heroNumber = HeroPlain;
    standAfterHalfSecond();
}

void Hero::setFailed() {
    fastFrames = false;
    // State 8 is written from outside through `setheroState`; in any other state a failure is
    // ignored.
    if (heroState != 8)
        return;
    heroState = 6;
    heroLocation = 1;
    heroCombo = 1;
    setTimeScale(1.0f);
    actionScreen(7);
}

void Hero::setComboJumpEnd() {
    fastFrames = false;
    if (!inAir())
        return;
    heroState = 6;
    heroLocation = 1;
    // Makes the next `setJumpUp` a combo jump, provided it comes straight from this landing:
    // `setStartJumpUp` and `setStand` both put the combo back to 1.
    heroCombo = 2;
    setTimeScale(1.0f);
    playJumpSound();
    actionScreen(10);
}

void Hero::setComboJump() {
    if (!canTakeOff())
        return;
    fastFrames = false;
    heroState = 5;
    actionScreen(11);
}

void Hero::setComboJump02() {
    if (!canTakeOff())
        return;
    fastFrames = false;
    heroState = 5;
    if (heroSprite) {
        if (auto* burst = stage::ParticleSystemQuad::create(std::string(heroAssets::jumpBombParticle))) {
            // The burst is a child of the hero like the sprite, so the sprite's position can be
            // used unconverted.
            burst->setPosition(heroSprite->getPositionX(), heroSprite->getPositionY() - 100);
            // one burst per special combo: it goes once it has burnt out instead of piling up
            burst->setAutoRemoveOnFinish(true);
            addChild(burst);
        }
    }
    actionScreen(12);
}

// Leaves `heroState` alone, so a gesture made while standing still counts as standing. The types
// passed here, 15 to 24, all return to standing at their end.
void Hero::gesture(int type) {
    fastFrames = false;
    stopSprite();
    actionScreen(type);
}

void Hero::setBlink() {
    gesture(15);
}
void Hero::setWave() {
    gesture(16);
}
void Hero::setLook() {
    gesture(17);
}
void Hero::setSitDown() {
    gesture(18);
}
void Hero::setGetDown() {
    gesture(19);
}
void Hero::setTalk() {
    gesture(20);
}
void Hero::setRotate() {
    gesture(21);
}
void Hero::setCurtainCall() {
    gesture(22);
}

void Hero::setRemoveMask() {
    gesture(23);
    // After the lookup, as in `setUncoverEyes`: the removal is played from the set worn until now.
    heroNumber = HeroPlain;
}

void Hero::setThumbsup() {
    gesture(24);
}

void Hero::setFfkStand() {
    fastFrames = false;
    heroState = 1;
    heroLocation = 1;
    heroCombo = 1;
    setTimeScale(1.0f);
    actionScreen(25);
}

void Hero::setFfkJump() {
    if (!canTakeOff())
        return;
    fastFrames = false;
    heroState = 5;
    setTimeScale(1.0f);
    actionScreen(26);
}

void Hero::setCoverEyes() {
    fastFrames = false;
    stopSprite();
    actionScreen(30);
    heroNumber = HeroMasked;
    standAfterHalfSecond();
}

void Hero::setSpecailJumpEnd() {
    fastFrames = false;
    if (!inAir())
        return;
    heroState = 6;
    heroLocation = 1;
    // Makes the next `setJumpUp` from this landing the special jump with its burst.
    heroCombo = 3;
    setTimeScale(1.0f);
    playJumpSound();
    actionScreen(41);
}

// Checks the location itself, so a direct call away from the right side does nothing. At time
// scale 0.8 a fast frame of 0.1 s takes 0.125 s of real time.
void Hero::setJumpUpRight() {
    if (!canTakeOff() || heroLocation != 3)
        return;
    fastFrames = true;
    heroState = 5;
    setTimeScale(kSideJumpTimeScale);
    actionScreen(43);
}

void Hero::setJumpUpLeft() {
    if (!canTakeOff() || heroLocation != 2)
        return;
    fastFrames = true;
    heroState = 5;
    setTimeScale(kSideJumpTimeScale);
    actionScreen(44);
}

// Leaves combo and time scale as they are; a slowed game returns to 1.0 when type 53 ends in
// `setStand`. Location 3 makes the next jump a right one.
void Hero::setJumpEndRight() {
    fastFrames = false;
    if (!inAir())
        return;
    heroState = 6;
    heroLocation = 3;
    playJumpSound();
    actionScreen(53);
}

void Hero::setJumpEndLeft() {
    fastFrames = false;
    if (!inAir())
        return;
    heroState = 6;
    heroLocation = 2;
    playJumpSound();
    actionScreen(57);
}

void Hero::setJumpUpAccLeft() {
    fastFrames = false;
    stage::log("setJumpUpAccLeft");
}

void Hero::setJumpUpAccRight() {
    fastFrames = false;
    stage::log("setJumpUpAccRight");
}

void Hero::setRandomStand() {
    fastFrames = false;
    setTimeScale(1.0f);
    if (heroState != 1)
        return;
    // 1 blinks, 2 looks round and any other number stands, which makes plain standing the
    // commonest result.
    const int r = stage::randomInt(1, 6);
    stage::log("start random stand for %02d", r);
    if (r == 1)
        setBlink();
    else if (r == 2)
        setLook();
    else
        setStand();
}
