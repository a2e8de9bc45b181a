/*
 * Handles what follows a fall: the platforms below the start, the tips, the offer to go on, and
 * the end of the game. failTalking chooses by chapter type between a relive talk, a tip and
 * failCallback. reliveChoice and reliveChoiceLevel3 read the answer from TalkingButtonChoice and
 * either spend one relive item or end the game. failCallback sets gameOver, shows the buttons and
 * card, and writes the level-3 set-back to the saved keys. placeLossButtons has to run before
 * showLossCard, which reads lossRowY to stay clear of the buttons.
 */
#include "game/actors/BubbleRoom.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/menus/MenuItem.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <string>
#include <vector>

using stage::Vec2;
namespace hud = mainGameAssets::hud;

namespace {

// Summary entries of the fall and game-over cards.
constexpr int kLossTitle = 70;
// These numbers are looked up by summaryCreate in the language's summary list, so each needs a row
// with the same number there.
constexpr int kLossNoRelive = 71;
constexpr int kLossHome = 72;
constexpr int kFallTitle = 73;
constexpr int kFallAgain = 74;
constexpr int kLossAgainOrHome = 75;
// Takes the place of kLossNoRelive when failCallback also moves the saved chapter back.
constexpr int kLossSetBack = 76;

} // namespace

// Adds three platforms below the start height. Without firstPlat there is no speed, direction or
// event to copy, so nothing is built.
void MainGame::failPlats() {
    if (!firstPlat)
        return;
    // With a play height of 1136 a row is about 338 high, which puts the platforms at about -280,
    // -618 and -956.
    const float rowHeight = playHeight() / 3.36f;
    for (int i = 1; i <= 3; ++i) {
        // A looping first platform gives the normal frame every time; with other events it is an
        // even chance between normal and short.
        const bool normal = firstPlat->getPlatEvent() == PlatLoop || stage::randomInt(1, 2) == 1;
        const std::string frame(normal ? hud::failPlatNormal : hud::failPlatShort);
        const float y = 58 - static_cast<float>(i) * rowHeight;
        Platformer* plat = nullptr;
        // The upper two repeat the first platform's movement at its x. The third starts under the
        // hero, moves at 60 and uses JumpNone; it is the one kept as failPlat.
        if (i < 3)
            plat = Platformer::createWithSpeed(firstPlat->getPlatSpeed(), frame, Vec2(platPoint[0].x, y),
                                               firstPlat->getMoveDir(), firstPlat->getPlatEvent(), JumpAuto, 1, 0.2f);
        else
            plat = Platformer::createWithSpeed(60, frame, Vec2(player->getPositionX(), y), DirLeft, PlatMove, JumpNone,
                                               1, 0.2f);
        if (!plat)
            continue;
        playLayer->addChild(plat, 15);
        if (platforms.size() >= kMaxPlatforms) {
            stage::log("fail platforms' index is none.");
        } else {
            // platPoint and platStartDir use the same index as platforms, so the three are filled
            // together. platformRestore relies on this.
            platforms.emplace_back(plat);
            const size_t index = platforms.size() - 1;
            platPoint[index] = plat->getPosition();
            platStartDir[index] = plat->getMoveDir();
        }
        if (get(keys::VemoMemory))
            effects.sprAddGray(plat);
        if (i == 3)
            failPlat = plat;
    }
}

// Puts every platform back to its recorded start point and direction. A negative recorded
// direction means left, and zero or more means right.
void MainGame::platformRestore() {
    isPressing = false;
    for (size_t i = 0; i < platforms.size() && i < kMaxPlatforms; ++i) {
        platforms[i]->setPosition(platPoint[i]);
        platforms[i]->setDir(platStartDir[i] < 0 ? DirLeft : DirRight);
    }
}

void MainGame::failTalking() {
    if (typeIn(0x1C1C)) { // 2, 3, 4, 10, 11, 12
        stage::log("enter relive scene. ");
        // With relive switched off or no item left there is nothing to offer, so the game ends at
        // once. State 8 also keeps coinPickup from taking coins.
        if (!get(keys::relive) || get(keys::reliveItemNumber) < 1) {
            stage::log("relive item number < 1 and is %d", get(keys::reliveItemNumber));
            player->setheroState(8);
            stage::log("failTalking enter failcallback");
            failCallback();
            return;
        }
        npc->initNpc(1, chapterType == 12 ? 301 : 300);
        npc->getTalkDetail();
        return;
    }
    if (!typeIn(0x0303)) // tips only in 0, 1, 8, 9
        return;

    // Stays 0 when the hero got past the second screen, so a press time of 0 or more then leads to
    // the timeOut tip.
    float ideal = 0;
    if (maxJumpScreenNum == 0) {
        stage::log("failed tips is screen num is 1.");
        ideal = firstTime;
    } else if (maxJumpScreenNum == 1) {
        stage::log("failed tips is screen num is 2.");
        ideal = secondTime;
    }
    // Falls are counted in the newest chapter only: in level 2 a saved 17 matches chapter 17 - 20
    // + 10 = 7. The first and third fall open talk 230, the second goes on to the timing tip, and
    // from the fourth on talk 229 opens.
    if (chapter == get(keys::Chapter) - level * 10 + 10) {
        const int failures = get(keys::gameOverNum) + 1;
        set(keys::gameOverNum, failures);
        // A new chapter offers its help picture at the first fall already (a first-time player
        // should not have to fall twice to see how the stones stand), and again at the third.
        if (failures == 1) {
            stage::log("game over times = 1 display the picture.");
            npc->initNpc(1, 230);
            npc->getTalkDetail();
            return;
        }
        if (failures >= 3) {
            if (failures == 3) {
                stage::log("game over times = 3 display the picture.");
                npc->initNpc(1, 230);
            } else {
                stage::log("game over times > 3 this chapter passed.");
                npc->initNpc(1, 229);
            }
            npc->getTalkDetail();
            return;
        }
    }
    // A press at least as long as the ideal one gets timeOut and a shorter one letItGo. With an
    // ideal of 0.8, a press of 0.9 gives timeOut.
    npc->initNpc(1, ideal <= pressTime ? timeOut : letItGo);
    npc->getTalkDetail();
}

// Carries out the answer to the relive talk. A refusal ends the game; otherwise one item is spent,
// the fall flags are cleared and the hero stands on a platform again without reloading the scene.
void MainGame::reliveChoice() {
    showButton(hud.reliveBtn, true, true);
    if (!get(keys::TalkingButtonChoice)) {
        stage::log("liveordie enter failcallback");
        player->setheroState(8);
        failCallback();
        return;
    }
    set(keys::reliveItemNumber, get(keys::reliveItemNumber) - 1);
    stage::log("relive itme number is %d", get(keys::reliveItemNumber));
    // These flags each let something happen once per fall. Left set, they would block the stab hit
    // and the follower's return at the next fall.
    fallStarted = false;
    stabbed = false;
    followerSentBack = false;

    // Level 3 starts again from the first platform, with the follower back at the screen centre
    // and the escort reset. Elsewhere the hero goes on from screenPlat.
    const bool level3Start = level == 3 && chapter != -28;
    if (level3Start) {
        currentPlat = firstPlat;
        if (!npcs.empty()) {
            Npc* follower = npcs[0];
            follower->setPosition(stage::ScreenAnchors::center());
            follower->stopAllActions();
            follower->setNpcStand();
        }
        escortDone = false;
        escortActive = false;
    } else {
        currentPlat = screenPlat;
    }
    if (currentPlat && currentPlat->getPlatEvent() == PlatLoop) {
        lmove = 0;
        stage::log("Lmove = %02f", static_cast<double>(lmove));
        freeX = false;
    }

    // The jump state is set as if he had just landed. currentPlat has to be chosen before this,
    // since his x is taken from it.
    isStand = true;
    isJumping = false;
    landCount = 0;
    carrySpeed = 0;
    landTime = 0;
    jumpSpeed = 0;
    if (currentPlat)
        player->setPositionX(currentPlat->getPositionX());
    player->setStand();

    if (level3Start) {
        // The level-3 restart moves the layer to its origin, an absolute target that does not
        // depend on how far the hero had climbed.
        playLayer->runAction(stage::MoveTo::create(0.6f, Vec2(0, 0)));
        jumpScreenNum = 0;
    } else {
        // a screen is 1014 high in the random columns and 1008 in every other climb
        const float screen = chapterType == 2 ? 1014.0f : 1008.0f;
        // This move is relative to where the layer stands now. With maxJumpScreenNum 3 it goes
        // down 1014 * 3 + 1136 = 4178 in type 2 and 4160 in other types.
        playLayer->runAction(
            stage::MoveBy::create(0.6f, Vec2(0, -screen * static_cast<float>(maxJumpScreenNum) - 1136)));
        jumpScreenNum = maxJumpScreenNum;
    }

    fadeInNode(energyBtn, 1.0f);
    energyEnabled = true;
    showButton(hud.questionBtn, true, true);
    showCount(hud.reliveLabel, get(keys::reliveItemNumber));
}

// Takes the same answer as reliveChoice, but accepting spends the item and reloads the whole
// chapter, so only fallStarted is reset by hand.
void MainGame::reliveChoiceLevel3() {
    showButton(hud.reliveBtn, true, true);
    if (!get(keys::TalkingButtonChoice)) {
        stage::log("level 3 enter failcallback");
        player->setheroState(8);
        failCallback();
        return;
    }
    set(keys::reliveItemNumber, get(keys::reliveItemNumber) - 1);
    fallStarted = false;
    menuAgainCallback(nullptr);
}

void MainGame::failCallback() {
    // Several paths lead here. The guard keeps a second call from building another card or moving
    // the saved chapter again.
    if (gameOver)
        return;
    gameOver = true;
    // The fall goes on while the pause panel is open: close it first, or resuming from it would
    // start the frame update again and hide the home button of the game over.
    if (hud.panelOpen)
        hud.menuReturnCallback(hud.returnBtn);
    stage::log("game is over!");
    isPaused = true;
    showNode(hud.pauseBtn, false);
    energyEnabled = false;
    showNode(energyBtn, false);
    showNode(hud.homeBtn, true);
    const bool again = typeIn(0x0303); // 0, 1, 8, 9
    if (again)
        showNode(hud.againBtn, true);
    // Sets lossRowY, which the card below needs for its own height on the screen.
    placeLossButtons(again);
    // Uses the same types and range as the saved set-back further down, so the card speaks of it
    // exactly when it takes place.
    const bool setBack = (chapterType == 11 || chapterType == 12) && get(keys::Chapter) >= 21 && get(keys::Chapter) <= 30;
    showLossCard({kLossTitle, setBack ? kLossSetBack : kLossNoRelive, again ? kLossAgainOrHome : kLossHome});

    if (chapterType == 11 || chapterType == 12) {
        const int reached = get(keys::Chapter);
        stage::log("level 3 chapter is %02d.", reached);
        // The value only rises: losing chapter 3 after chapter 5 leaves 5 saved. coinsCreate uses
        // it to keep the coins of those chapters as they were.
        if (get(keys::renweChapter) < chapter)
            set(keys::renweChapter, chapter);
        // The set-back is for a player still inside level 3: one who has opened level 4 keeps it.
        if (reached >= 21 && reached <= 30) {
            // Saved chapters 27 to 30 go back to 27 and 21 to 26 go back to 21, so 29 becomes 27
            // and 24 becomes 21.
            if (reached > 26) {
                stage::log("level 3 chapter returned 27.");
                set(keys::Chapter, 27);
            } else {
                stage::log("level 3 chapter returned 21.");
                set(keys::Chapter, 21);
            }
        }
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
    }
}

// Shows the gained points beside the hero and moves the relive bar. Only 1, 3 and 5 have a fade
// time; any other value skips the floating number and moves the bar alone.
void MainGame::reliveSchedule(int points) {
    float fade = 0;
    if (points == 1)
        fade = 1.0f;
    else if (points == 3)
        fade = 1.8f;
    else if (points == 5)
        fade = 2.2f;
    if (fade > 0) {
        // The position is read once and both nodes go into playLayer, so the number stays where it
        // was earned while the hero moves on.
        const Vec2 at = player->getPosition();
        auto* plus = stage::Sprite::createWithSpriteFrameName(std::string(hud::plusFrame));
        plus->setPosition(at + Vec2(150, 30));
        playLayer->addChild(plus, 20);
        auto* digits = stage::LabelAtlas::create(std::to_string(points), std::string(hud::digitsImage), 48, 58, '0');
        if (digits) {
            digits->setPosition(at + Vec2(190, 0));
            playLayer->addChild(digits, 20);
        }
        // Each node removes itself after fading. digits can be null when the atlas label could not
        // be made, hence the check.
        for (stage::Node* shown : std::initializer_list<stage::Node*>{plus, digits})
            if (shown)
                shown->runAction(stage::Sequence::create(
                    stage::FadeOut::create(fade), stage::CallFuncN::create([this](stage::Node* n) { remove(n); })));
    }
    // The bar counts ten per point: going from 3 to 5 runs it from 30 to 50. reliveBarValue is
    // then updated so that the next run starts where this one ended.
    if (hud.reliveBar)
        hud.reliveBar->runAction(stage::ProgressFromTo::create(
            1.8f, static_cast<float>(hud.reliveBarValue) * 10, static_cast<float>(reliveCount) * 10));
    hud.reliveBarValue = reliveCount;
}

// Copies the saved item count into the hud before showing it, so the label matches what
// reliveChoice has spent.
void MainGame::getReliveNumber() {
    hud.reliveItemNumber = get(keys::reliveItemNumber);
    showCount(hud.reliveLabel, hud.reliveItemNumber);
    fadeInNode(hud.reliveBtn, 0.3f);
}

void MainGame::generalDead() {
    if (npcs.size() < 3) {
        stage::log("general dead: the chapter has no third character");
        return;
    }
    // The general is the third character, index 2, which is why fewer than three ends the call
    // above. Dialog and layer are set before the talk is started.
    Npc* general = npcs[2];
    general->setDialog(4);
    general->setnpcTalkLayer(playLayer);
    general->getTalkDetail();
}

// Offers another try after a fall without ending the game: gameOver and the saved keys stay
// untouched. The buttons are placed first because the card takes its height from them.
void MainGame::againBtnFalse() {
    placeLossButtons(false);
    showButton(hud.againBtn, true, true);
    showLossCard({kFallTitle, kFallAgain});
}

void MainGame::placeLossButtons(bool withAgain) {
    // a row in the middle of the screen: the hero stands on the grey platform near the bottom
    const Vec2 centre = stage::ScreenAnchors::center();
    float y = centre.y - 40;
    // The world position comes from the parent's space, so a hero without a parent leaves the row
    // at its default height, 40 below the centre.
    if (player && player->getParent()) {
        // above the hero's head, wherever the grey platform put him
        const Vec2 feet = player->getParent()->convertToWorldSpace(player->getPosition());
        // The higher of the two wins. With the default at 528, feet.y at 500 and a hero 200 high,
        // the row moves up to 500 + 100 + 75 = 675.
        y = std::max(y, feet.y + player->getplayerSize().height / 2 + 75);
    }
    lossRowY = y;
    // Language 10 is Arabic, and its row is mirrored: home goes to the right of the centre and
    // again to the left.
    const bool rightToLeft = get(keys::currentLanguage) == 10;
    if (withAgain) {
        const float side = rightToLeft ? -1.0f : 1.0f;
        placeNode(hud.homeBtn, Vec2(centre.x - side * 110, y));
        placeNode(hud.againBtn, Vec2(centre.x + side * 110, y));
    } else {
        // Both buttons share the middle spot, so a caller that passes false should show only one
        // of them.
        placeNode(hud.homeBtn, Vec2(centre.x, y));
        placeNode(hud.againBtn, Vec2(centre.x, y));
    }
}

// Builds the card from summary entries, top to bottom, and replaces a card that is still up. An
// entry without a label is skipped and takes no room.
void MainGame::showLossCard(std::initializer_list<int> entries) {
    if (lossCard) {
        remove(lossCard);
        lossCard = nullptr;
    }
    auto* card = stage::NinePatchSprite::create(std::string(hud::effectPanelImage));
    if (!card)
        return;
    // A visible width of 640 gives a card 580 wide, and from 700 on it stays at 640. The text gets
    // 35 free on each side.
    const float width = std::min(visibleSize.width - 60, 640.0f);
    const float inner = width - 70;
    std::vector<stage::Label*> lines;
    float height = 50;
    for (int entry : entries) {
        stage::Label* label = summaryCreate(entry);
        if (!label)
            continue;
        label->setHorizontalAlignment(stage::TextHAlignment::Center);
        // The first label that exists is treated as the title and gets the smaller height limit.
        // This has to come before the height is added up, as fitting can change the label's size.
        label->fitInside(inner, lines.empty() ? 70 : 130, 18);
        height += label->getContentSize().height + 16;
        lines.push_back(label);
    }
    card->setPreferredSize(stage::Size(width, height + 20));
    const float cardHeight = card->getContentSize().height;
    const float top = stage::ScreenAnchors::visibleRect().getMaxY() - 90; // under the pause button
    const float bottomY = lossRowY > 0 ? lossRowY + 60 : stage::ScreenAnchors::center().y + 110;
    // The card sits 60 above the button row, but its upper edge may not pass top. When there is
    // not enough room for both, the limit at the top wins and the card moves down towards the
    // buttons.
    card->setPosition(stage::ScreenAnchors::center().x, std::min(bottomY + cardHeight / 2, top - cardHeight / 2));
    // Labels of 60 and 100 give a height of 50 + 76 + 116 = 242 and a card of 262. The first line
    // then starts at 227 and the second at 227 - 76 = 151.
    float lineTop = height + 20 - 35;
    for (stage::Label* label : lines) {
        const float h = label->getContentSize().height;
        // Replaces the position summaryCreate took from the list, since the label now lies inside
        // the card.
        label->setPosition(width / 2, lineTop - h / 2);
        card->addChild(label, 1);
        lineTop -= h + 16;
    }
    addChild(card, 53);
    card->setOpacity(0);
    card->runAction(stage::FadeIn::create(0.4f));
    lossCard = card;
    BubbleRoom::keepClear(this, card);
}

// Restarts the chapter by building its scene anew under chapterSceneName. The argument is not
// used, so reliveChoiceLevel3 can pass null. The music stops even if no scene could be made.
void MainGame::menuAgainCallback(stage::Ref*) {
    stage::Audio::shared().stopBackgroundMusic();
    if (auto* scene = createGameScene(chapterSceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

void MainGame::menuReliveCallback(stage::Ref*) {}
