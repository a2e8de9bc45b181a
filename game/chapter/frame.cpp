#include "game/actors/BubbleRoom.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItem.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/util/Log.h"

#include <cmath>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// Gravity is weaker in combos, so chained jumps carry further for their lower launch.
float comboGravity(int comboCount) {
    if (comboCount == 0)
        return 1.0f;
    return comboCount == 1 ? 0.85f : 0.78f;
}

stage::Action* moveBy(float duration, float dy) {
    return stage::MoveBy::create(duration, Vec2(0, dy));
}

} // namespace

void MainGame::tick(float dt) {
    if (hiddenOpeningPending && energyEnabled) {
        hiddenOpeningPending = false;
        set(keys::hideLevelChapter(level, signLevel), true);
    }
    if (isPaused)
        return;
    if (isPressing)
        pressTime += dt;
    landTime += dt;
    crushUpdate(dt);
    if (chapterType == 10)
        flyUpdate(dt);
    else
        platformUpdate(dt);
    playUpdate(dt);
    playerUpdate(dt);
    showWhetherEnergyTakesPresses();
}

void MainGame::showWhetherEnergyTakesPresses() {
    // an open bubble takes every touch: the button is dimmed while it cannot be pressed
    if (!energyBtn)
        return;
    const bool takes = !BubbleRoom::anyOpen();
    const stage::Color3B shade = takes ? stage::Color3B::WHITE : stage::Color3B(120, 120, 130);
    if (energyBtn->getColor() != shade)
        energyBtn->setColor(shade);
}

void MainGame::playUpdate(float dt) {
    if (!platMoving)
        return;
    // Holds its own references, so the loop stays valid even if an update changes the list.
    const std::vector<stage::RefPtr<Platformer>> rows = platforms;
    for (Platformer* plat : rows)
        plat->update(dt);
}

void MainGame::platformUpdate(float dt) {
    // Slow motion: a side jump's animation slows time to 0.8; it sinks a little further and then
    // climbs back. At a time scale of exactly 1.0 nothing happens.
    slowTime += dt;
    float s = scheduler->getTimeScale();
    if (s >= 0.45f && s < 1 && !slowDone) {
        s -= slowTime * 0.1f;
        if (s <= 0.5f)
            slowDone = true;
    }
    if (slowDone && s < 1)
        s += slowTime * 0.2f;
    if (s != scheduler->getTimeScale())
        scheduler->setTimeScale(s);

    if (!isStand)
        jumpSpeed -= 2412 * particleSpeed * dt * comboGravity(comboCount);

    if (chapterType == 2 && reliveCount > 9) {
        reliveCount -= 10;
        reliveSchedule(0);
        const int before = get(keys::reliveItemNumber);
        set(keys::reliveItemNumber, before + 1);
        showCount(hud.reliveLabel, before + 1);
        stage::log("relive count is over 10,and count is %02d,current relive number is %02d,and add relive "
                   "number is %02d",
                   reliveCount, before, before + 1);
    }

    const stage::Size heroSize = player->getplayerSize();
    auto standingY = [&heroSize](const Platformer* plat) {
        return plat->getPositionY() + plat->getPlatHeight() / 2 + heroSize.height / 2 - 28;
    };
    if (onStartPlat && currentPlat)
        player->setPosition(currentPlat->getPositionX(), standingY(currentPlat));
    placeNode(effects.signLine, Vec2(player->getPositionX() + 26, ScreenAnchors::center().y + 20));

    if (isStand) {
        slowTime = 0;
        jumpSpeed = 0;
        if (currentPlat) {
            player->setPositionY(standingY(currentPlat));
            if (currentPlat->getHeroIsJump() == JumpAuto)
                comboJump();
        }
    }

    if (!currentPlat) {
        const bool tiltPower = get(keys::particleChoice) == 4 && std::fabs(static_cast<double>(tiltX)) >= 0.3;
        const float tilt = tiltPower ? tiltX * 260 : 0;
        const int location = player->getheroLocation();
        if (location == 2 || location == 3) {
            const float side = location == 2 ? -160.0f : 160.0f;
            heroSpeedX = side * particleJump + carrySpeed / 1.5f + tilt;
            if (chapterType == 2 && reliveArmed) {
                reliveArmed = false;
                reliveCount += 3;
                stage::log("reliveCount is %d", reliveCount);
                reliveSchedule(3);
            }
        } else {
            heroSpeedX = carrySpeed / 1.5f;
            if ((chapter == -15 || level == 3) && tiltPower)
                heroSpeedX += tiltX * 300;
        }
        if (level == 4 && lastPlat) {
            if (lastPlat->getPlatDir() == PlayerLeft)
                heroSpeedX -= 160;
            else if (lastPlat->getPlatDir() == PlayerRight)
                heroSpeedX += 160;
        }
    } else if (platMoving) {
        heroSpeedX = currentPlat->getSpeed();
    }
    if (!platMoving)
        heroSpeedX = 0;

    player->setPosition(player->getPositionX() + heroSpeedX * dt, player->getPositionY() + jumpSpeed * dt);
    placeNode(effects.heroShadowNode,
              Vec2(player->getPositionX() - heroSize.width / 2, player->getPositionY() - heroSize.height));

    const stage::Rect box(player->getPositionX() - heroSize.width / 2 + 62.5f, player->getPositionY(), 64, 8);
    const std::vector<stage::RefPtr<Platformer>> rows = platforms;
    for (Platformer* plat : rows) {
        if (!(player->getPositionY() > jumpStart.y + 50 && jumpSpeed < 0 && !stabbed))
            break;
        const stage::Rect rect = plat->getIntersects();
        if (!box.intersectsRect(rect))
            continue;

        ++landCount;
        isStand = true;
        isJumping = false;
        carrySpeed = 0;
        currentPlat = plat;
        landTime = 0;
        reliveArmed = true;
        if (freeX && plat->getEplat() == PlatLoop) {
            lmove = player->getPositionX() - plat->getPositionX();
            stage::log("Lmove = %02f", static_cast<double>(lmove));
            freeX = false;
        }

        const bool goal = plat->getHeroIsJump() == JumpTerminus;
        if (!goal) {
            const bool offLeft = box.getMaxX() < rect.getMinX() + 50;
            const bool offRight = !offLeft && box.getMinX() > rect.getMaxX() - 50;
            if (offLeft || offRight) {
                if (offLeft) {
                    stage::log("player is jump left");
                    player->setJumpEndLeft();
                } else {
                    stage::log("player is jump right");
                    player->setJumpEndRight();
                }
                if (chapterType == 2) {
                    reliveCount += 1;
                    stage::log(offLeft ? "player left jump reliveCount is %d"
                                       : "player right jump reliveCount is %d",
                               reliveCount);
                    reliveSchedule(1);
                }
                if (auto* circle =
                        stage::ParticleSystemQuad::create(std::string(mainGameAssets::circleParticle))) {
                    circle->setPosition(player->getPosition());
                    playLayer->addChild(circle, 36);
                }
            } else if (player->getheroCombo() == 2) {
                stage::log("player is jump combo1");
                player->setComboJumpEnd();
                if (chapterType == 2) {
                    reliveCount += 1;
                    stage::log("player combo 1 reliveCount is %d", reliveCount);
                    reliveSchedule(1);
                }
            } else if (player->getheroCombo() == 3) {
                stage::log("player is jump combo1");
                player->setSpecailJumpEnd();
                if (chapterType == 2) {
                    reliveCount += 5;
                    stage::log("player combo 2 reliveCount is %d", reliveCount);
                    reliveSchedule(5);
                }
            } else {
                stage::log("player is jump normal");
                player->setJumpEnd();
            }
        }

        if (landCount == 2 && (typeIn(0xB1B) || chapterType == 12)) { // 0, 1, 3, 4, 8, 9, 11; 12
            runOn(playLayer, moveBy(1.2f, chapterType == 12 ? -600.0f : -400.0f));
            if (!fallStarted) {
                runOn(background, moveBy(1.2f, -3));
                runOn(scene2, moveBy(1.2f, -3));
            }
        }
        if (landCount > 2) {
            energyEnabled = false;
            runAction(stage::Sequence::create(stage::DelayTime::create(0.2f),
                                              stage::CallFunc::create([this] { nextLevel(); })));
        }
        if (goal) {
            congratulations();
            return;
        }
    }

    if (!freeX && currentPlat)
        player->setPositionX(helpLock ? currentPlat->getPositionX() : currentPlat->getPositionX() + lmove);
    if (player->getPositionY() < jumpStart.y + 100 && jumpSpeed < 0)
        player->setDead();
    if (level == 2 || level == 3) {
        const Vec2 light(player->getPositionX() + 24, player->getPositionY() + 114);
        placeNode(effects.heroLight, light);
        placeNode(effects.heroStencilOuter, light);
        placeNode(effects.heroStencil, light);
    }

    const float y = player->getPositionY();
    if (y > -1400 && y <= -200 && !fallStarted) {
        fallStarted = true;
        player->setheroState(8);
        hud.pauseCallback();
    }
    if (y <= -1400) {
        player->setheroState(8);
        stage::log("platformupdate enter failcallback");
        failCallback();
    }
}

void MainGame::nextLevel() {
    showNode(hud.againBtn, false);
    landCount = 0;
    screenPlat = lastPlat = currentPlat;
    scheduler->setTimeScale(1.0f);

    if (fallStarted) {
        stage::log("failed is true and all plats is restore.");
        runOn(playLayer, moveBy(0.6f, -739));
        fallStarted = false;
        if (firstPlat) {
            const int event = firstPlat->getPlatEvent();
            if (event != PlatShortMove && event != PlatLoop && event != PlatMove && chapterType != 2) {
                stage::log("relive plat event is %d", event);
                platformRestore();
            }
        }
    } else {
        ++jumpScreenNum;
        maxJumpScreenNum = jumpScreenNum;
        if (typeIn(0xF1B) || chapterType == 12) { // 0, 1, 3, 4, 8, 9, 10, 11; 12
            runOn(playLayer, moveBy(0.6f, chapterType == 12 ? -408.0f : -608.0f));
            runOn(background, moveBy(0.6f, -10));
            runOn(scene2, moveBy(0.6f, -10));
        } else if (chapterType == 2) {
            runOn(playLayer, moveBy(0.6f, -1014));
            runOn(background, moveBy(0.6f, -10));
            runOn(scene2, moveBy(0.6f, -10));
            if (level == 2 || level == 3) {
                auto* fog = stage::Sprite::create(std::string(mainGameAssets::fogBackImage));
                fog->setPosition(ScreenAnchors::center() + Vec2(0, static_cast<float>(jumpScreenNum) * 1136));
                addTo(effects.fogClip, fog, 0);
            }
        }
    }

    if (levelEnding)
        return;
    for (auto& block : waitBlocks)
        block->stopAllActions();
    blocksWaiting = true;

    if (typeIn(0xF0B) || chapterType == 2 || chapterType == 4) { // 0, 1, 3, 8, 9, 10, 11; 2, 4
        energyEnabled = true;
        energyBtn->setVisible(true);
        showButton(hud.questionBtn, true, true);
        btnDisplay();
        platMoving = chapterType == 2 || chapterType == 4;
    } else if (chapterType == 12) {
        platMoving = true;
    }
}

void MainGame::playerUpdate(float) {
    // A talk or item may change the list of characters, so the loop runs over its own copy.
    const std::vector<stage::RefPtr<Npc>> characters = npcs;
    for (Npc* character : characters) {
        character->setPlayerPosi(player->getPosition());
        handleItemKey(character);
        handleScriptedTalk(character);
    }
    // Comes after the loop because handleScriptedTalk may have just asked for this, and the hero
    // then speaks in the same frame. During a fall the request is cleared without changing his
    // pose.
    if (npc->getNpcActBegin() == NpcActNumber::Talk) {
        stage::log("shadow act begin is m_talk.");
        npc->setNpcActBegin(NpcActNumber::None);
        if (!fallStarted) {
            stage::log("npc->setTalk");
            player->stopAllActions();
            player->setTalk();
            stage::log("player act is %d", player->getLastAction());
        }
    }
    handleActionKey();
}

void MainGame::handleItemKey(Npc* who) {
    switch (who->getNpcKeys()) {
    case 30:
        if (get(keys::relive)) {
            set(keys::reliveItemNumber, get(keys::reliveItemNumber) + 1);
            showCount(hud.reliveLabel, get(keys::reliveItemNumber));
            stage::log("relive item + 1 by npc %d talking", who->getNpcNumber());
        } else {
            stage::log("add relive is run,and relive is true.");
            set(keys::relive, true);
            set(keys::reliveItemNumber, 1);
            showCount(hud.reliveLabel, 1);
            showButton(hud.reliveBtn, true, true);
        }
        break;
    case 79:
        if (!get(keys::smoke)) {
            stage::log("add smoke is run,and smoke is true.");
            set(keys::smoke, true);
        }
        break;
    case 73:
        if (get(keys::quiteStart)) {
            set(keys::quiteItemNumber, get(keys::quiteItemNumber) + 1);
            showCount(hud.quiteLabel, get(keys::quiteItemNumber));
            stage::log("quite item + 1 by npc %d talking", who->getNpcNumber());
        } else {
            set(keys::quiteStart, true);
            set(keys::quiteItemNumber, 1);
            showCount(hud.quiteLabel, 1);
            showButton(hud.quiteBtn, true, true);
        }
        break;
    case 74:
        if (get(keys::helper)) {
            set(keys::helpItemNumber, get(keys::helpItemNumber) + 1);
            showCount(hud.helperLabel, get(keys::helpItemNumber));
        } else {
            set(keys::helper, true);
            set(keys::helpItemNumber, 1);
            showCount(hud.helperLabel, 1);
            showButton(hud.helperBtn, true, true);
        }
        break;
    default:
        return;
    }
    who->setNpcKeys(0);
}

void MainGame::handleScriptedTalk(Npc* who) {
    // 0 means nobody, 1 the hero, and another value is the number of the character who is to
    // speak.
    const int speaker = who->getnpcCG();
    if (speaker == 0)
        return;
    stage::log("npc cg talk 2");
    if (speaker == 1) {
        stage::log("npc cg is 1 player set talk.");
        npc->setNpcActBegin(NpcActNumber::Talk);
    } else {
        stage::log("auto npc talk number is %02d", speaker);
        const std::vector<stage::RefPtr<Npc>> characters = npcs;
        for (Npc* other : characters) {
            stage::log("npc other number is %02d", other->getNpcNumber());
            if (other->getNpcNumber() == speaker) {
                stage::log("npc cg is %d npc set talk.", speaker);
                other->stopAllActions();
                other->setNpcTalkTo();
            }
        }
    }
    who->setnpcCG(0);
}

void MainGame::handleActionKey() {
    switch (npc->getNpcKeys()) {
    case 1:
        stage::log("npc->setCover");
        if (level != 3)
            player->setCoverEyes();
        showJumpControl();
        break;
    case 9:
        stage::log("npc->setUnCover");
        showJumpControl();
        break;
    case 10:
        showJumpControl();
        stage::log("display the picture which pass this chapter.");
        hud.helpPictrueDisplay();
        break;
    case 7: {
        stage::log("npc->setHelp");
        platformRestore();
        if (currentPlat)
            player->setPositionX(currentPlat->getPositionX());
        pressTime = 0;
        isCharging = true;
        platMoving = true;
        helpLock = true;
        isPressing = true;
        player->setStartJumpUp();
        if (level == 4) {
            for (int row = 0; row < 4; ++row) {
                const size_t at = static_cast<size_t>(2 * row);
                if (at >= displayPlat1.size() || static_cast<size_t>(row) >= platforms.size())
                    break;
                const char choice = displayPlat1[at];
                if (choice == '1') {
                    if (leftPlatBtn[row])
                        leftPlatBtn[row]->setSelectedIndex(1);
                    platforms[row]->setPlatDir(PlayerLeft);
                } else if (choice == '2') {
                    if (rightPlatBtn[row])
                        rightPlatBtn[row]->setSelectedIndex(1);
                    platforms[row]->setPlatDir(PlayerRight);
                }
            }
        }
        set(keys::helpItemNumber, get(keys::helpItemNumber) - 1);
        auto* flash = stage::Sprite::create(std::string(mainGameAssets::helpFlashImage));
        flash->setPosition(ScreenAnchors::center());
        addChild(flash, 101);
        flash->runAction(stage::Sequence::create(
            stage::FadeOut::create(0.2f), stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));
        break;
    }
    case 8:
        stage::log("npc->setQuite");
        set(keys::quiteItemNumber, get(keys::quiteItemNumber) - 1);
        showCount(hud.quiteLabel, get(keys::quiteItemNumber));
        break;
    case 11:
        isPaused = true;
        energyEnabled = false;
        platMoving = false;
        energyBtn->setVisible(false);
        set(keys::Chapter, get(keys::Chapter) + 1);
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
        for (stage::MenuItem* button : {hud.homeBtn, hud.againBtn, hud.nextBtn})
            fadeInNode(button, 1.2f);
        break;
    case 27:
        npc->setNpcKeys(0);
        reliveChoice();
        return;
    case 78:
        npc->setNpcKeys(0);
        reliveChoiceLevel3();
        return;
    default:
        return;
    }
    npc->setNpcKeys(0);
}
