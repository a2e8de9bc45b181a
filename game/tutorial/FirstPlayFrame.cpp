// The tutorial's frame step: the hero's flight and landings, its speech actor, and the decorations
// that brake or trigger.

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/tutorial/FirstPlay.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/util/Log.h"

#include <algorithm>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// Units per second squared. Against the jump speed of 1400, a hero rises for about 0.58 s and
// about 406 units.
constexpr float kGravity = 2412;

} // namespace

// The order matters: landTime grows first so that a landing in platformStep() can reset it to 0,
// and zoneStep() tests the position the hero has just moved to. When platformStep() ends the run,
// the remaining steps of that frame still execute; the pause takes hold on the next call.
void FirstPlay::tick(float dt) {
    if (isPaused)
        return;
    landTime += dt;
    platformStep(dt);
    speechStep(dt);
    zoneStep(dt);
    hideBubblesLeftBehind();
}

// Runs last, after the frame's movement, and compares each figure's box in world space with the
// visible rectangle.
void FirstPlay::hideBubblesLeftBehind() {
    // A character's bubble sits on its figure: when the camera leaves the figure behind, the bubble
    // would hang cut off at the screen's edge, speaking for no one.
    const stage::Rect visible = ScreenAnchors::visibleRect();
    for (Npc* character : npcs) {
        PopupLayer* bubble = character->getNpcTalkType();
        stage::Sprite* figure = character->GetSprite();
        if (!bubble || !figure)
            continue;
        const stage::Size size = figure->getContentSize();
        const Vec2 a = figure->convertToWorldSpace(Vec2(0, 0));
        const Vec2 b = figure->convertToWorldSpace(Vec2(size.width, size.height));
        // A figure counts as in sight while any part of its box overlaps the view. The min and max
        // make the test work for a mirrored figure too.
        const bool inSight = std::max(a.y, b.y) > visible.getMinY() &&
                             std::min(a.y, b.y) < visible.getMaxY() &&
                             std::max(a.x, b.x) > visible.getMinX() && std::min(a.x, b.x) < visible.getMaxX();
        if (bubble->isVisible() != inSight)
            bubble->setVisible(inSight);
    }
}

// Moves the hero for one frame: speed first, then position, then landing, side wrap, fall and the
// single camera move. Standing is the pair isStand and currentPlat; jump() clears both and a
// landing sets both.
void FirstPlay::platformStep(float dt) {
    if (!isStand)
        jumpSpeed -= kGravity * dt;

    const float heroHeight = hero->getplayerSize().height;
    // The hero's y when standing on a platform, sunk 28 into its top. A platform at y 100 with
    // height 60 and a hero 160 high give 100 + 30 + 80 - 28 = 182.
    auto standingY = [heroHeight](const Platformer* plat) {
        return plat->getPositionY() + plat->getPlatHeight() * 0.5f + heroHeight * 0.5f - 28;
    };
    // A request for one frame: it also aligns the hero's x with the platform, which the standing
    // code below leaves alone.
    if (snapToPlatform) {
        if (currentPlat)
            hero->setPosition(currentPlat->getPositionX(), standingY(currentPlat));
        snapToPlatform = false;
    }
    // Repeated every frame so that the hero follows a platform that changes height. On an
    // automatic platform jump() runs at once and clears isStand and currentPlat.
    if (isStand && currentPlat) {
        jumpSpeed = 0;
        hero->setPositionY(standingY(currentPlat));
        if (currentPlat->getHeroIsJump() == JumpAuto)
            jump();
    }

    // Tested again because the automatic jump above may just have taken the hero off his platform;
    // he then gets his flight speed in this same frame.
    if (isStand && currentPlat) {
        // the hero is carried by its platform only while the platforms move: before the press the
        // platform stands, and so does the hero
        heroSpeedX = platMoving ? currentPlat->getSpeed() : 0;
    } else if (!isStand) {
        // In flight the hero keeps half the speed of the platform he left, shifted by his location
        // on it. A platform speed of 200 gives 100 for location 1, 0 for location 2 and 200 for
        // location 3; another location leaves heroSpeedX unchanged.
        switch (hero->getheroLocation()) {
        case 1:
            heroSpeedX = lastPlatSpeed * 0.5f;
            break;
        case 2:
            heroSpeedX = lastPlatSpeed * 0.5f - 100;
            break;
        case 3:
            heroSpeedX = lastPlatSpeed * 0.5f + 100;
            break;
        default:
            break;
        }
    }
    hero->setPosition(hero->getPositionX() + heroSpeedX * dt, hero->getPositionY() + jumpSpeed * dt);

    const Vec2 at = hero->getPosition();
    const stage::Rect box(at.x, at.y, hero->getContentSize().width, 8);
    // Only a falling hero more than 50 above his take-off point can land, so he passes through
    // platforms on the way up and is not caught again at the height he left.
    if (at.y > jumpStart.y + 50 && jumpSpeed < 0) {
        // A copy holding references, so the loop stays valid if the calls below change the list.
        const std::vector<stage::RefPtr<Platformer>> rows = platforms;
        for (Platformer* plat : rows) {
            // a platform that has blinked away catches nobody
            if (!plat->getParent())
                continue;
            const stage::Rect rect = plat->getIntersects();
            if (!box.intersectsRect(rect))
                continue;
            hero->setPositionY(standingY(plat));
            ++landings;
            isStand = true;
            isJumping = false;
            lastPlatSpeed = 0;
            currentPlat = plat;
            // Starts the window in which jump() counts a quick jump as part of a combo.
            landTime = 0;

            const float m = box.getMidX();
            // The outer 30 units on each side count as an edge landing. On a platform from 100 to
            // 300, a middle at 200 is a normal landing, 130 is a left one and 270 a right one.
            if (m > rect.getMinX() + 30 && m < rect.getMaxX() - 30) {
                if (hero->getheroCombo() == 2)
                    hero->setComboJumpEnd();
                else
                    hero->setJumpEnd();
            } else {
                if (m <= rect.getMinX() + 30)
                    hero->setJumpEndLeft();
                else
                    hero->setJumpEndRight();
                stage::log("location is %03d", hero->getheroLocation());
            }
            // Returning here skips the wrap and fall checks, since the run is already won.
            if (plat->getHeroIsJump() == JumpTerminus) {
                success();
                return;
            }
            break;
        }
    }

    // the screen wraps: off one side, the hero comes back in from the other
    const float centerX = stage::ScreenAnchors::center().x;
    const float left = centerX - visibleSize.width / 2;
    const float right = centerX + visibleSize.width / 2;
    const float halfWidth = hero->getplayerSize().width / 2;
    // The hero wraps only when wholly out of view. With a screen from 0 to 640 and a hero 100
    // wide, he leaves at -50 and reappears at 690; the else keeps him from being sent straight
    // back.
    if (hero->getPositionX() <= left - halfWidth)
        hero->setPositionX(right + halfWidth);
    else if (hero->getPositionX() >= right + halfWidth)
        hero->setPositionX(left - halfWidth);

    // Shows the fall once, as soon as a falling hero drops below 100 above his take-off point,
    // well before the run is ended further down.
    if (hero->getPositionY() < jumpStart.y + 100 && jumpSpeed < 0 && !deadShown) {
        hero->setDead();
        energyBtn->setVisible(false);
        deadShown = true;
    }

    // Adding the layer's y accounts for the camera's shift: the run fails once the hero's top is
    // 200 below the origin, out of sight.
    if (hero->getPositionY() + worldLayer->getPositionY() + heroHeight * 0.5f <= -200) {
        hero->setheroState(8);
        failure();
        return;
    }

    // Happens once per run, guarded by cameraAllowed: 900 above the first platform, time slows to
    // half and the world slides down 350 to show what lies higher. success() sets the speed back.
    if (hero->getheroState() == 5 && firstPlat && hero->getPositionY() - firstPlat->getPositionY() >= 900 &&
        cameraAllowed) {
        cameraAllowed = false;
        stage::Director::getInstance()->getScheduler()->setTimeScale(0.5f);
        worldLayer->runAction(stage::MoveBy::create(0.8f, Vec2(0, -350)));
    }
}

// Idle until the first press on the control sets platMoving. The platforms are moved here, after
// the hero's own step.
void FirstPlay::speechStep(float dt) {
    if (!platMoving)
        return;
    const std::vector<stage::RefPtr<Platformer>> rows = platforms;
    for (Platformer* plat : rows)
        plat->update(dt);

    // The speaker passes its cues through two values that are polled here. Each is cleared as it
    // is read, so a cue acts once and not on every frame.
    if (speechNpc->getNpcActBegin() == NpcActNumber::Talk) {
        stage::log("npc->setTalk");
        speechNpc->setNpcActBegin(NpcActNumber::None);
        hero->stopAllActions();
        hero->setTalk();
    }
    if (speechNpc->getNpcKeys() == 1) {
        speechNpc->setNpcKeys(0);
        hero->setCoverEyes();
        hero->runAction(stage::Sequence::create(stage::DelayTime::create(0.5f),
                                                stage::CallFunc::create([this] { startJump(); })));
    }
}

// The hero's position is compared with the blocks' bounding boxes directly, so both must be in the
// same parent's coordinates.
void FirstPlay::zoneStep(float dt) {
    const Vec2 at = hero->getPosition();
    for (const auto& block : brakeBlocks) {
        // Only a rising hero is braked. At 60 frames per second platformStep() takes 40.2 off the
        // speed and this takes another 40.2 for each block he is in.
        if (jumpSpeed > 0 && block->getBoundingBox().containsPoint(at)) {
            stage::log("crush = 1");
            // climbing through a braking zone loses speed twice as fast
            jumpSpeed -= kGravity * dt;
        }
    }
    for (size_t i = 0; i < triggerBlocks.size() && animationPending; ++i) {
        if (!triggerBlocks[i]->getBoundingBox().containsPoint(at))
            continue;
        stage::log("crush = 2");
        // zone i plays the animation kept i-th; a zone without one plays nothing, and the one
        // trigger of the run is spent all the same
        if (i < pendingAnimations.size())
            triggerBlocks[i]->runAction(pendingAnimations[i]->clone());
        animationPending = false;
    }
}
