#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/Touch.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>

using stage::Vec2;

namespace {

// The energy button answers a little outside its picture.
bool insideEnergyArea(const stage::Sprite* button, const stage::Touch* touch) {
    // The origin moves by 10 and the size grows by 20, so the area stays centred on the button: a
    // button spanning 100 to 200 answers from 90 to 210.
    stage::Rect area = button->getBoundingBox();
    area.origin.x -= 10;
    area.origin.y -= 10;
    area.size.width += 20;
    area.size.height += 20;
    return area.containsPoint(touch->getLocation());
}

stage::Action* scaleTo(float duration, float scale) {
    return stage::ScaleTo::create(duration, scale);
}

stage::MenuItemToggle* platToggle(std::string_view off, std::string_view on,
                                  const stage::MenuCallback& callback) {
    // Each item gets one picture for both of its states; the visible change comes from the toggle
    // switching between the off item and the on item.
    auto* offItem = stage::MenuItemImage::create(std::string(off), std::string(off));
    auto* onItem = stage::MenuItemImage::create(std::string(on), std::string(on));
    if (!offItem || !onItem)
        return nullptr;
    // The order matters: index 0 is off and index 1 is on, which menuPlatBtnCallback relies on.
    auto* toggle = stage::MenuItemToggle::createWithCallback(callback, offItem, onItem);
    if (toggle)
        toggle->setSelectedIndex(0);
    return toggle;
}

} // namespace

// Choice 5 is the Sun row of the power table. The light reacts to presses only with that power, in
// level 2 outside chapter -15.
bool MainGame::sunLight() const {
    return level == 2 && chapter != -15 && get(keys::particleChoice) == 5;
}

void MainGame::shrinkHeroLight(const char* fireLog, const char* plainLog) {
    stopOn(effects.heroLight);
    stopOn(effects.heroStencilOuter);
    stopOn(effects.heroStencil);
    if (fireScale) {
        stage::log("%s", fireLog);
        runOn(effects.heroLight, scaleTo(0.5f, 0.6f));
        runOn(effects.heroStencilOuter, scaleTo(0.5f, 0.62f));
        runOn(effects.heroStencil, scaleTo(0.5f, 0.62f));
    } else {
        stage::log("%s", plainLog);
        runOn(effects.heroLight, scaleTo(0.5f, 1.0f));
        runOn(effects.heroStencilOuter, scaleTo(0.5f, 1.0f));
        runOn(effects.heroStencil, scaleTo(0.5f, 1.0f));
    }
}

bool MainGame::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (!energyEnabled)
        return false;
    if (fallStarted && !isPaused)
        showNode(hud.againBtn, false);
    if (hud.helpPicture) {
        hud.helpPicture->removeFromParent();
        hud.helpPicture = nullptr;
    }
    if (level == 4)
        showPlatButtons(false);

    Vec2 point = touch->getLocation();
    if (jumpScreenNum > 0)
        point.y += static_cast<float>(jumpScreenNum) * 1008;
    const std::vector<stage::RefPtr<Npc>> characters = npcs;
    for (Npc* character : characters) {
        const stage::Size size =
            character->GetSprite() ? character->GetSprite()->getContentSize() : stage::Size();
        character->setContentSize(size);
        character->setAnchorPoint(Vec2(0, 0));
        stage::Rect box = character->getBoundingBox();
        box.origin.x -= size.width / 2;
        box.origin.y -= size.height / 2;
        if (box.containsPoint(point)) {
            stage::log("npc touched");
            character->setnpcTalkLayer(playLayer);
            character->getTalkDetail();
        }
    }

    if (!insideEnergyArea(energyBtn, touch))
        return true;

    energyBtn->setSpriteFrame(std::string(mainGameAssets::energyPressedFrame));
    energyBtn->stopAllActions();
    showButton(hud.questionBtn, false, false);
    showButton(hud.helperBtn, false, false);
    showButton(hud.quiteBtn, false, false);
    showButton(hud.reliveBtn, false, false);
    if (isStand && chapterType != 10) {
        player->setStartJumpUp();
        isCharging = true;
    }
    platMoving = true;
    pressTime = 0;
    isPressing = true;

    for (size_t i = 0; i < waitBlocks.size() && i < waitBlockActions.size(); ++i)
        waitBlocks[i]->runAction(waitBlockActions[i]->clone());
    blocksWaiting = false;

    if (get(keys::quite))
        effects.changeColor();

    if (sunLight()) {
        if (fireScale) {
            stage::log("began fire scale");
            runOn(effects.heroLight, scaleTo(0.5f, 1.0f));
            runOn(effects.heroStencilOuter, scaleTo(0.5f, 1.0f));
            runOn(effects.heroStencil, scaleTo(0.5f, 1.0f));
        } else {
            stage::log("began non-fire scale");
            runOn(effects.heroLight, scaleTo(3.0f, 2.0f));
            runOn(effects.heroStencilOuter, scaleTo(2.4f, 1.9f));
            runOn(effects.heroStencil, scaleTo(1.5f, 1.2f));
        }
    }
    return true;
}

void MainGame::onTouchMoved(stage::Touch* touch, stage::Event*) {
    if (insideEnergyArea(energyBtn, touch)) {
        energyBtn->setSpriteFrame(std::string(mainGameAssets::energyPressedFrame));
        energyBtn->stopAllActions();
        return;
    }
    btnDisplay();
    if (isStand && isCharging) {
        player->setStand();
        isCharging = false;
    }
    if (get(keys::quite) && effects.quiteOn)
        effects.restoreColor();
    if (sunLight())
        shrinkHeroLight("moved fire scale", "moved non-fire scale");
}

// Visibility switches at once, despite the wording of the log. Rows without buttons are skipped.
void MainGame::showPlatButtons(bool visible) {
    const char* how = visible ? "in" : "out";
    stage::log("plat btn is ready to fade %s.", how);
    for (int row = 0; row < kPlatBtnRows; ++row) {
        if (leftPlatBtn[row]) {
            leftPlatBtn[row]->setVisible(visible);
            stage::log("left plat btn number %d fade %s.", row, how);
        }
        if (rightPlatBtn[row]) {
            rightPlatBtn[row]->setVisible(visible);
            stage::log("right plat btn number %d fade %s.", row, how);
        }
    }
}

void MainGame::onTouchEnded(stage::Touch* touch, stage::Event*) {
    if (level == 4)
        showPlatButtons(true);
    isPressing = false;

    energyBtn->setSpriteFrame(std::string(mainGameAssets::energyFrame));
    energyBtn->removeAllChildren();
    if (!insideEnergyArea(energyBtn, touch)) {
        // A release beside the button jumps nowhere and leaves the jump control as it was: turning
        // it off here would leave a standing hero with no way to jump.
        releaseTail();
        return;
    }
    if (!levelEnding)
        btnDisplay();
    if (!isStand && chapterType != 10)
        return;

    if (landTime <= 0.5f) {
        ++comboCount;
        player->setheroCombo(comboCount == 1 ? 2 : 3);
    } else {
        comboCount = 0;
        player->setheroCombo(1);
    }
    player->setJumpUp();

    const float launch = chapterType == 10 ? 960.0f : 1400.0f;
    jumpSpeed = particleParameter * launch - static_cast<float>(std::min(comboCount, 2) * 110);
    if (chapterType != 10)
        shadowAndJumpEffect();

    freeX = true;
    onStartPlat = false;
    isStand = false;
    isJumping = true;
    slowDone = false;
    if (chapterType != 10)
        carrySpeed = currentPlat ? currentPlat->getSpeed() : 0;
    // The platform left behind is the take-off platform: level 4 pushes the flight the way the
    // player set it.
    if (currentPlat)
        lastPlat = currentPlat;
    currentPlat = nullptr;

    BKnpcCrush();
    jumpStart = player->getPosition();

    if (get(keys::quite) && effects.quiteOn) {
        effects.restoreColor();
        showNode(hud.quiteSign, false);
        stopOn(hud.quiteSign);
    }
    if (typeIn(0x1B1B)) { // 0, 1, 3, 4, 8, 9, 11, 12
        energyBtn->setVisible(false);
        energyEnabled = false;
    }
    releaseTail();
}

void MainGame::releaseTail() {
    if (get(keys::quiteStart)) {
        showButton(hud.quiteBtn, true, get(keys::quiteItemNumber) > 0);
    }
    set(keys::quite, false);
    if (sunLight())
        shrinkHeroLight("end fire scale", "end non-fire scale");
}

// Launches a standing hero without a release, with the same combo rule as onTouchEnded. The base
// speed is 1400 in all chapter types, and the energy button is left alone.
void MainGame::comboJump() {
    if (!isStand)
        return;
    if (landTime <= 0.5f) {
        ++comboCount;
        player->setheroCombo(comboCount == 1 ? 2 : 3);
    } else {
        comboCount = 0;
        player->setheroCombo(1);
    }
    player->setJumpUp();
    jumpSpeed = particleParameter * 1400.0f - static_cast<float>(std::min(comboCount, 2) * 110);
    if (chapterType != 10)
        shadowAndJumpEffect();

    isStand = false;
    isJumping = true;
    freeX = true;
    slowDone = false;
    // a spring start platform throws the hero off before any press: it no longer waits there
    onStartPlat = false;
    // Speed and take-off platform are both taken before currentPlat is cleared.
    carrySpeed = currentPlat ? currentPlat->getSpeed() : 0;
    lastPlat = currentPlat;
    currentPlat = nullptr;
    BKnpcCrush();
    jumpStart = player->getPosition();
}

// Leaves a gas puff and a shadow at the take-off point. They hang on playLayer and not on the
// hero, so they stay behind as he rises, and each removes itself when its sequence ends.
void MainGame::shadowAndJumpEffect() {
    const Vec2 at = player->getPosition();

    auto* gas = stage::Sprite::create();
    gas->setPosition(at - Vec2(0, 80));
    playLayer->addChild(gas, 5);
    auto* animation = stage::Animation::create();
    for (int k = 1; k <= 3; ++k) {
        char name[32];
        // jumpGasFrames has to be a printf pattern taking one integer, and the finished name is
        // cut after 31 characters.
        std::snprintf(name, sizeof name, std::string(mainGameAssets::jumpGasFrames).c_str(), k);
        if (auto* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(name))
            animation->addSpriteFrame(frame);
        else
            stage::log("jump gas: no sprite frame \"%s\"", name);
    }
    // Three frames at 0.2 seconds last 0.6 seconds; a frame that isn't found shortens the puff.
    animation->setDelayPerUnit(0.2f);
    animation->setRestoreOriginalFrame(true);
    gas->runAction(stage::Sequence::create(stage::Animate::create(animation),
                                           stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));

    auto* shadow = stage::Sprite::createWithSpriteFrameName(std::string(mainGameAssets::shadowFrame));
    shadow->setPosition(at - Vec2(0, 85));
    playLayer->addChild(shadow, 4);
    shadow->runAction(stage::Sequence::create(
        stage::ScaleBy::create(0.5f, 0.1f), stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));
}

void MainGame::createPlatBtn(int number) {
    stage::log("plat btn number is %d", number);
    if (number < 0 || number >= kPlatBtnRows || static_cast<size_t>(number) >= platforms.size()) {
        stage::log("plat btn number %d: only rows 0 to %d have direction buttons", number, kPlatBtnRows - 1);
        return;
    }
    auto callback = [this, number](stage::Ref* sender) { menuPlatBtnCallback(sender, number); };
    stage::MenuItemToggle* left =
        platToggle(mainGameAssets::leftJumpImage, mainGameAssets::leftJumpOnImage, callback);
    stage::MenuItemToggle* right =
        platToggle(mainGameAssets::rightJumpImage, mainGameAssets::rightJumpOnImage, callback);
    if (!left || !right)
        return;
    leftPlatBtn[number] = left;
    rightPlatBtn[number] = right;

    const float y = platforms[number]->getPositionY();
    const float centerX = stage::ScreenAnchors::center().x;
    left->setPosition(centerX - left->getContentSize().width / 2, y);
    right->setPosition(centerX + right->getContentSize().width / 2, y);
    if (hud.platBtnMenu) {
        hud.platBtnMenu->addItem(left);
        hud.platBtnMenu->addItem(right);
    }
}

// Keeps at most one side of a row switched on: a tap on one side resets the other. Tapping the
// active side again leaves both off and the platform at PlayerNone.
void MainGame::menuPlatBtnCallback(stage::Ref* sender, int index) {
    if (index < 0 || index >= kPlatBtnRows || static_cast<size_t>(index) >= platforms.size())
        return;
    stage::MenuItemToggle* left = leftPlatBtn[index];
    stage::MenuItemToggle* right = rightPlatBtn[index];
    if (!left || !right)
        return;
    if (sender == left) {
        right->setSelectedIndex(0);
        platforms[index]->setPlatDir(left->getSelectedIndex() == 1 ? PlayerLeft : PlayerNone);
    } else if (sender == right) {
        left->setSelectedIndex(0);
        platforms[index]->setPlatDir(right->getSelectedIndex() == 1 ? PlayerRight : PlayerNone);
    }
}

void MainGame::btnDisplay() {
    if (chapterType == 10)
        return;
    showGold(!(level == 1 && (chapter == 1 || chapter == 2)));

    auto item = [this](stage::MenuItem* button, const BoolKey& owned, const IntKey& count) {
        if (get(owned))
            showButton(button, true, get(count) > 0);
        else
            showButton(button, false, false);
        if (fallStarted)
            showButton(button, false, false);
    };
    item(hud.helperBtn, keys::helper, keys::helpItemNumber);
    item(hud.quiteBtn, keys::quiteStart, keys::quiteItemNumber);
    item(hud.reliveBtn, keys::relive, keys::reliveItemNumber);

    if (chapterType == 2 || chapterType == 4) {
        showButton(hud.helperBtn, false, false);
        showButton(hud.reliveBtn, true, true);
    }
}

void MainGame::showGold(bool shown) {
    showNode(hud.goldIcon, shown);
    showNode(hud.goldLabelBg, shown);
    showNode(hud.goldLabel, shown);
}

void MainGame::cleanLine() {
    for (auto& plat : platforms) {
        plat->cleanLine();
        stage::log("jump line is clean");
    }
}
