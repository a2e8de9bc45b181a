// The tutorial's touch input: the press on the jump control, the slide and the lift, and the jump.

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/tutorial/FirstPlay.h"
#include "game/tutorial/FirstPlayAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/Touch.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <cmath>
#include <cstdio>
#include <string>

using stage::Vec2;

namespace {

// Accepts null, so labels that were not created need no check by the caller.
void hide(stage::Node* node) {
    if (node)
        node->setVisible(false);
}

} // namespace

bool FirstPlay::insideControl(const Vec2& point) const {
    // the control answers a little outside its picture
    stage::Rect area = energyBtn->getBoundingBox();
    // Moving the origin by 10 and adding 20 to the size widens the area by 10 on every side: a
    // control from 200 to 300 answers from 190 to 310.
    area.origin.x -= 10;
    area.origin.y -= 10;
    area.size.width += 20;
    area.size.height += 20;
    return area.containsPoint(point);
}

// A touch beside the control is claimed too, so that its moves and its lift still arrive;
// pressedInside remembers where it began. Once the control is disabled, touches are left
// unclaimed.
bool FirstPlay::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (!jumpBtnEnabled)
        return false;
    stage::log("jump btn is pressed.");
    pressedInside = insideControl(touch->getLocation());
    if (!pressedInside)
        return true;

    energyBtn->setSpriteFrame(std::string(firstPlayAssets::energyPressedFrame));
    // State 3 marks a press that is not yet ready to be released: onTouchEnded() treats a lift in
    // this state as too early.
    playState = 3;
    stencil->stopAllActions();
    // The stencil slides down for 1.6 s, playKey() runs, and only then does it rise again over 5.5
    // s, slowly at first because of the ease.
    stencil->runAction(stage::Sequence::create(
        stage::MoveTo::create(1.6f, Vec2(0, -650)), stage::CallFunc::create([this] { playKey(); }),
        stage::EaseIn::create(stage::MoveTo::create(5.5f, Vec2(0, 100)), 2.5f)));
    hide(text3Label);
    hide(text4Label);
    hide(arrow);
    if (get(keys::tooEarly))
        hide(text5Label);
    // Releases the platforms and the speaker's cues in speechStep(), and lets a standing hero be
    // carried along.
    platMoving = true;
    return true;
}

void FirstPlay::onTouchMoved(stage::Touch* touch, stage::Event*) {
    // any claimed touch, also one that began beside the control: on the control it shows pressed,
    // off it the charging hero stands up
    if (insideControl(touch->getLocation())) {
        energyBtn->setSpriteFrame(std::string(firstPlayAssets::energyPressedFrame));
        return;
    }
    // isCharging is cleared with the pose, so further moves off the control do not restart it.
    if (isStand && isCharging) {
        hero->setStand();
        isCharging = false;
    }
}

// Sliding off before lifting cancels the jump and only restores the control's picture.
void FirstPlay::onTouchEnded(stage::Touch* touch, stage::Event*) {
    // only the lift of a press on the control jumps: a touch that began elsewhere does nothing
    const bool pressed = pressedInside;
    pressedInside = false;
    if (!pressed || !insideControl(touch->getLocation())) {
        energyBtn->setSpriteFrame(std::string(firstPlayAssets::energyFrame));
        energyBtn->removeAllChildren();
        return;
    }

    energyBtn->setSpriteFrame(std::string(firstPlayAssets::energyFrame));
    energyBtn->removeAllChildren();
    hero->setheroState(4);
    hero->setJumpUp();
    // failure() has paused the frame step by then, so the jump started below shows its effects but
    // does not move the hero.
    if (playState == 3)
        tooEarlyFailure();

    // The control is hidden and disabled after the jump, so this is the only jump made by hand;
    // later ones come from automatic platforms in platformStep().
    if (isStand) {
        jump();
        energyBtn->setVisible(false);
        jumpBtnEnabled = false;
    }
}

// Used by the lift of a press and by automatic platforms. It sets the speed and the flags;
// platformStep() does the moving.
void FirstPlay::jump() {
    // A jump within 0.5 s of landing continues a combo. The first quick one makes comboCount 1 and
    // looks normal, the second makes it 2 and plays the combo pose; a later jump resets the count
    // to 0.
    if (landTime <= 0.5f) {
        ++comboCount;
        if (comboCount > 1)
            hero->setComboJump();
        else
            hero->setJumpUp();
    } else {
        comboCount = 0;
        hero->setJumpUp();
    }

    jumpSpeed = 1400;
    jumpEffect();
    isStand = false;
    isJumping = true;
    // The speed must be read before currentPlat is cleared on the next line, as platformStep()
    // derives the flight's sideways speed from it.
    lastPlatSpeed = currentPlat ? currentPlat->getSpeed() : 0;
    currentPlat = nullptr;

    npcCheck();
    // The take-off point is the reference for the landing and fall tests in platformStep().
    jumpStart = hero->getPosition();
}

// Gas and shadow are children of worldLayer, not of the hero, so they stay at the take-off point
// while he rises.
void FirstPlay::jumpEffect() {
    const Vec2 at = hero->getPosition();

    auto* gas = stage::Sprite::create();
    gas->setPosition(at.x, at.y - 65);
    worldLayer->addChild(gas, 5);
    auto* animation = stage::Animation::create();
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, std::string(firstPlayAssets::jumpGasFrames).c_str(), k);
        if (auto* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(name))
            animation->addSpriteFrame(frame);
        else
            stage::log("jump gas: no sprite frame \"%s\"", name);
    }
    // Three frames of 0.2 s make the gas last 0.6 s, after which it removes itself.
    animation->setDelayPerUnit(0.2f);
    gas->runAction(stage::Sequence::create(stage::Animate::create(animation),
                                           stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));

    auto* shadow = stage::Sprite::createWithSpriteFrameName(std::string(firstPlayAssets::shadowFrame));
    shadow->setPosition(at.x, at.y - 60);
    worldLayer->addChild(shadow, 4);
    // The shadow shrinks to a tenth of its size in 0.5 s and is then removed.
    shadow->runAction(stage::Sequence::create(stage::ScaleBy::create(0.5f, 0.1f),
                                              stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));
}

// Called by jump() while the hero is still at take-off height, so the characters within 200 above
// or below that height react. getTalkDetail() is called for the others as well.
void FirstPlay::npcCheck() {
    const float heroY = hero->getPositionY();
    const std::vector<stage::RefPtr<Npc>> characters = npcs;
    for (Npc* character : characters) {
        character->getTalkDetail();
        if (std::fabs(character->getPositionY() - heroY) <= 200) {
            stage::log("talkstart");
            character->setNpcAct02();
        }
    }
}
