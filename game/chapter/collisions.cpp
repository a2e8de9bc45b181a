/*
 * Applies the contact rules between the hero and blocks, stabs, coins and characters. crushUpdate
 * makes one pass in a fixed order: stabs, blocks, coins, the helped jump, lights and finally the
 * follower. jumpSpeed is shared by these steps, so an earlier hit changes what a later test sees.
 * followerRules moves the escort and the flame through flags that the relive code in failure.cpp
 * resets. BKnpcCrush stands apart and starts a character's talk when the hero's height is within
 * its range.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/chapter/MainGame.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <algorithm>

using stage::Vec2;

namespace {

// The entry `index` of a light list, or null past its end.
stage::Node* lightAt(const std::vector<stage::RefPtr<stage::Node>>& list, size_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}

// A move at `speed` units per second over `distance`; never a negative duration.
float travelTime(float distance, float speed) {
    // A climb of 340 at speed 170 takes 2 seconds. A target already passed gives a negative
    // distance and becomes a move of 0 seconds.
    return std::max(0.0f, distance / speed);
}

} // namespace

void MainGame::crushUpdate(float) {
    // npc is the character failTalking speaks through, so it is kept at the hero's position.
    if (npc)
        npc->setPosition(player->getPosition());

    if (level == 4)
        stabRules();

    for (size_t i = 0; i < crushBlocks.size(); ++i) {
        stage::Sprite* block = crushBlocks[i];
        // Only a rising hero is stopped, and his position point is tested, not his box. The cut
        // repeats on each pass while he still rises inside the block: 900 becomes 417.6, then
        // -64.8, and then the test fails.
        if (block->getBoundingBox().containsPoint(player->getPosition()) && jumpSpeed > 0) {
            stage::log("crush = 1");
            jumpSpeed -= 482.4f;
            if (chapterType == 10) {
                stage::log("fly high crushed.");
                flyCrushed = true;
                energyEnabled = false;
            }
            player->setDead();
        }
        if (effects.ownLights()) {
            // A block without a fogPoint entry gets its lights at its own position.
            const Vec2 at = block->getPosition() + (i < fogPoint.size() ? fogPoint[i] : Vec2());
            placeNode(lightAt(effects.blockFogStencils, i), at);
            placeNode(lightAt(effects.blockLights, i), at);
            placeNode(lightAt(effects.blockLightStencils, i), at);
        }
    }

    coinPickup();

    if (helpLock) {
        float ideal = 0;
        if (maxJumpScreenNum == 0)
            ideal = firstTime;
        else if (maxJumpScreenNum == 1)
            ideal = secondTime;
        // The window is 0.3 wide because pressTime need not hit the ideal value exactly: an ideal
        // of 0.8 releases from 0.8 to 1.1. Past the second screen ideal stays 0.
        if (ideal <= pressTime && pressTime <= ideal + 0.3f)
            helperRelease();
    }

    if (effects.ownLights()) {
        for (size_t i = 0; i < npcs.size(); ++i) {
            const Vec2 at = npcs[i]->getPosition();
            placeNode(lightAt(effects.npcFogStencils, i), at);
            placeNode(lightAt(effects.npcLights, i), at);
            placeNode(lightAt(effects.npcLightStencils, i), at);
        }
    }

    if ((level == 3 && chapter != -28) || chapter == -15)
        followerRules();
}

// Keeps the stabs on their platforms and tests them against a thin strip 168 below the hero's
// position. For a hero 189 wide the strip runs from 32 left of him to 32 right of him.
void MainGame::stabRules() {
    const stage::Size hero = player->getplayerSize();
    const stage::Rect box(player->getPositionX() - hero.width / 2 + 62.5f, player->getPositionY() - 168, 64, 4);
    for (auto& plat : platforms) {
        for (size_t s = 0; s < stabs.size(); ++s) {
            stage::Sprite* stab = stabs[s];
            const float offset = s < stabOffset.size() ? static_cast<float>(stabOffset[s]) : 0.0f;
            // A stab belongs to the platform for which this sum equals its own height exactly.
            // There is no tolerance, so placing stabs by another calculation would stop them from
            // following.
            if (stab->getPositionY() == plat->getPositionY() + plat->getPlatHeight() / 2)
                stab->setPositionX(plat->getPositionX() - offset);

            // stabbed lets a single hit count until reliveChoice clears it; without it, each pass
            // in contact would set the speed again.
            if (!stabbed && stab->getBoundingBox().intersectsRect(box)) {
                stage::log("stab crush.");
                stage::log("stab crush player speed Y is %f", static_cast<double>(jumpSpeed));
                stabbed = true;
                // The combo deduction stops at two steps: with particleParameter 1, a combo of 5
                // gives 1166.67 - 220 = 946.67.
                jumpSpeed = particleParameter * 1166.6666f - static_cast<float>(std::min(comboCount, 2) * 110);
                player->setDead();
            }
        }
    }
}

// Starts the jump for the player when crushUpdate finds the right press time. helpLock is cleared
// first, so the release happens once per lock.
void MainGame::helperRelease() {
    helpLock = false;
    isPressing = false;
    player->setJumpUp();
    jumpSpeed = particleParameter * 1400 - static_cast<float>(std::min(comboCount, 2) * 110);
    if (chapterType != 10)
        shadowAndJumpEffect();
    freeX = true;
    onStartPlat = false;
    isStand = false;
    isJumping = true;
    // The platform's speed and lastPlat have to be taken before currentPlat is set to null below.
    carrySpeed = currentPlat ? currentPlat->getSpeed() : 0;
    if (currentPlat)
        lastPlat = currentPlat;
    currentPlat = nullptr;
    jumpStart = player->getPosition();
}

void MainGame::followerRules() {
    Npc* follower = npcs.empty() ? nullptr : npcs[0].get();
    Npc* second = npcs.size() > 1 ? npcs[1].get() : nullptr;

    if (follower && !(chapter == -15 && heroTalkOn) && !flameWithHero) {
        // The flame moves to the second character once the queen is crowned; without a second one
        // it stays with the follower.
        Npc* carrier = queenCrowned && second ? second : follower;
        placeNode(effects.flameParticle, carrier->getPosition());
    }
    // The king's light is the flame's: it goes where the flame goes, also while the opening of
    // chapter -15 holds the flame below the hero and while step 48 carries it up to him.
    if (effects.flameParticle) {
        // crushUpdate has just put these index 0 lights on the first character. This has to run
        // after it, or the flame's position would be overwritten.
        placeNode(lightAt(effects.npcFogStencils, 0), effects.flameParticle->getPosition());
        placeNode(lightAt(effects.npcLights, 0), effects.flameParticle->getPosition());
        placeNode(lightAt(effects.npcLightStencils, 0), effects.flameParticle->getPosition());
    }
    if (!follower)
        return;

    // Once per fall: the follower comes back down to wait above the screen the hero starts again on.
    if (fallStarted && !escortDone && level != 3 && !followerSentBack) {
        followerSentBack = true;
        stage::log("npc is back because game is failed.");
        escortActive = false;
        follower->stopAllActions();
        const float y = screenPlat ? screenPlat->getPositionY() + 360 : follower->getPositionY();
        follower->runAction(stage::Sequence::create(stage::DelayTime::create(0.5f),
                                                    stage::MoveTo::create(1.0f, Vec2(follower->getPositionX(), y))));
    }
    // Arms the way back again once the fall is over.
    if (!fallStarted)
        followerSentBack = false;

    if (escortDone) {
        if (!escortHalted) {
            escortActive = true;
            // After the escort only the height is tied to the hero, 60 above him in type 10 and
            // 240 otherwise; x stays as it was.
            follower->setPosition(follower->getPositionX(),
                                  player->getPositionY() + (chapterType == 10 ? 60.0f : 240.0f));
        }
    } else {
        const float d = follower->getPositionY() - player->getPositionY();
        // Two distances keep the follower from switching at every pass: it sets off when less than
        // 300 above the hero and, outside level 3, halts at 760. At 500 it keeps doing what it
        // did.
        if (d >= 760 && escortActive && !escortHalted && level != 3) {
            escortActive = false;
            follower->stopAllActions();
        }
        if (d < 300 && !escortActive && !escortHalted) {
            escortActive = true;
            const float centerX = stage::ScreenAnchors::center().x;
            if (level == 2) {
                const float time = travelTime(topPlatY - follower->getPositionY(), 170);
                follower->runAction(stage::MoveTo::create(time, Vec2(centerX - 100, topPlatY)));
            } else if (level == 3) {
                const float time = travelTime(topPlatY + 680 - follower->getPositionY(), 360);
                follower->runAction(stage::MoveTo::create(time, Vec2(centerX, topPlatY + 680)));
            }
        }
    }

    // The second character has no move of its own here; it is held 246 above the follower, so this
    // comes after the follower's placement.
    if (level == 3 && chapter <= 6 && !queenCrowned && second)
        second->setPosition(second->getPositionX(), follower->getPositionY() + 246);
}

void MainGame::BKnpcCrush() {
    // Looping over a copy keeps the iteration valid if a talk changes crushNpcs.
    const std::vector<stage::RefPtr<Npc>> characters = crushNpcs;
    for (Npc* character : characters) {
        stage::log("npc %d talk cursh is setting.", character->getNpcNumber());
        stage::log("find a npc witch cursh is 1");
        const float s = static_cast<float>(character->getNpcTriggerStart());
        const float e = static_cast<float>(character->getNpcTriggerEnd());
        const float heroY = player->getPositionY();
        const float height = character->getContentSize().height;
        // The range starts s above the lower edge and ends e above the position. At y = 1000 with
        // height 200, s = 50 and e = 300, the hero triggers it from 950 to 1300.
        if (heroY >= character->getPositionY() - height / 2 + s && heroY <= character->getPositionY() + e) {
            stage::log("crush npc is talking.");
            character->setnpcTalkLayer(playLayer);
            character->getTalkDetail();
        }
    }
}
