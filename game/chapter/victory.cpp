/*
 * Runs the end of a won chapter: it stores progress, plays the closing show, puts up the victory
 * picture and its buttons, and hands out milestone rewards. Control starts in congratulations(),
 * which saves first and then branches on chapterType; its ordinary branch reaches winCallback()
 * once the badge animation has finished, and that schedules score() when coins were collected.
 * score() depends on the earlier save, because it compares the levelMP member, still holding the
 * old total, with the new total stored under keys::levelMP, and passes the new one to
 * grantRewards(). The button callbacks store CurrentChapter and then replace the scene.
 */
#include "game/actors/BubbleRoom.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/EffectFrames.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/menus/MenuItem.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Sprite.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <string>
#include <vector>

using stage::ScreenAnchors;
using stage::Vec2;
namespace victoryArt = mainGameAssets::victory;

namespace {

// The art names are string_views, which do not convert implicitly to std::string, so calls that
// need an owned string go through here.
std::string str(std::string_view text) {
    return std::string(text);
}

// Both first and last are frame numbers inserted by effectFrames; fromImages selects the Images
// source instead of Sheet, so it has to match where the pattern's frames live.
stage::Animation* framesOf(std::string_view pattern, int first, int last, bool fromImages) {
    return effectFrames(pattern, first, last, fromImages ? FrameSource::Images : FrameSource::Sheet, "victory");
}

// Callers store their target in CurrentChapter before coming here. If createGameScene() returns
// null, the present scene simply stays.
void replaceWithChapter() {
    if (auto* scene = createGameScene(chapterSceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

} // namespace

// Entry point of the victory. Progress is written before the first branch on chapterType, so types
// that return early without a picture have still been saved. The later branches are timed by
// delayed actions on this node or its children, not by calls that wait.
void MainGame::congratulations() {
    // A second call during the ending would add the coins and advance the chapter again, so the
    // flag is tested and raised before anything is stored.
    if (levelEnding)
        return;
    levelEnding = true;
    energyEnabled = false;
    showNode(energyBtn, false);
    showNode(hud.pauseBtn, false);

    // The loop stops at the smaller of coinGotCount and the size of coinGot, so a count larger
    // than the list cannot index past its end.
    for (int i = 0; i < coinGotCount && static_cast<size_t>(i) < coinGot.size(); ++i)
        set(keys::coin(level, chapter, coinGot[static_cast<size_t>(i)]), false);
    // Only the stored total grows; the levelMP member keeps its old value, which score() uses as
    // the bar's starting point. With levelMP 250 and coinTotal 70 the key becomes 320 while the
    // member stays 250.
    if (level >= 1 && level <= 5)
        set(keys::levelMP(level), levelMP + coinTotal);

    storedChapter = get(keys::Chapter);
    // keys::Chapter counts through the whole game, ten chapters to a level, while chapter counts
    // within its level. In level 2 with 13 stored, 13 - 20 + 10 gives 3, so winning chapter 3
    // stores 14. Winning an older chapter does not match and leaves the progress alone. The finish
    // key below uses the same numbering: level 2, chapter 3 is 20 + 3 - 10 = 13.
    if (chapter == storedChapter - level * 10 + 10) {
        set(keys::Chapter, storedChapter + 1);
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
    }
    set(keys::finish(level * 10 + chapter - 10), true);
    // The hidden chapter's negative number fails the ordinary progress test above, so it raises
    // the progress itself. 31 is chapter 1 of level 4 in whole-game numbering, and std::max keeps
    // a player who is already further on from being set back.
    if (level == 3 && chapter == -28) {
        // opens level 4; a replay once it is open changes nothing
        set(keys::Chapter, std::max(get(keys::Chapter), 31));
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
        set(keys::Levels, std::min(4, get(keys::Levels) + 1));
    }

    // These types end here with their progress saved and no victory picture from this method.
    if (chapterType > 12)
        return;
    // Type 1 has two endings. The black hole needs both the particle choice 2 and
    // EnteredBlackHole, and it replaces the whole badge sequence below.
    if (chapterType == 1) {
        if (get(keys::particleChoice) == 2 && get(keys::EnteredBlackHole)) {
            stage::log("%s", "");
            player->setUncoverEyes();
            blackHole();
            return;
        }
        // This changes the member, not a local copy, so delayed calls such as playerWinAct() and
        // winCallback() also see type 0. jumpNewLevel() tests for type 1 too, and after this line
        // it no longer finds it.
        chapterType = 0;
    }
    if (chapterType >= 5 && chapterType <= 7)
        return;

    const Vec2 center = ScreenAnchors::center();
    // Performance ending: an emblem over turning rays, followed by performanceLoading() instead of
    // winCallback(), so neither the end buttons nor score() come from this branch.
    if (chapterType == 4 || chapterType == 10) {
        // The emblem waits for the show to play out: 1.6 seconds for type 10, 8.8 for type 4 in
        // level 4 and 6.6 for type 4 elsewhere. Emblem and rays share this delay so that they
        // appear together.
        const float wait = chapterType == 10 ? 1.6f : (level == 4 ? 8.8f : 6.6f);
        if (chapterType == 4)
            if (auto* confetti = stage::ParticleSystemQuad::create(str(victoryArt::congratulationParticle)))
                addUnderBubbles(confetti, center);
        auto* emblem = stage::Sprite::createWithSpriteFrameName("Congratulation01.png");
        emblem->setPosition(center + Vec2(0, 200));
        emblem->setOpacity(0);
        addChild(emblem, 28);
        stage::Animation* shine = framesOf(victoryArt::congratulationFrames, 1, 4, false);
        shine->setLoops(3);
        emblem->runAction(stage::Sequence::create(stage::DelayTime::create(wait), stage::FadeIn::create(0.2f),
                                                  stage::Animate::create(shine),
                                                  stage::CallFunc::create([this] { performanceLoading(); })));
        auto* rays = stage::Sprite::create(str(victoryArt::congratulationBack));
        rays->setPosition(center + Vec2(0, 200));
        rays->setOpacity(0);
        addChild(rays, 27);
        // 1080 degrees is three full turns, made in six seconds once the rays have faded in.
        rays->runAction(stage::Sequence::create(stage::DelayTime::create(wait), stage::FadeIn::create(0.3f),
                                                stage::RotateTo::create(6.0f, 1080)));
        if (chapterType == 4) {
            player->setRemoveMask();
            runAction(stage::Sequence::create(stage::DelayTime::create(0.8f),
                                              stage::CallFunc::create([this] { playerWinAct(); })));
        } else {
            // Hero and first character get the same distance and duration, each through an action
            // of its own, so they rise side by side. The distance is large enough to carry them
            // far out of view.
            player->runAction(stage::MoveBy::create(10.0f, Vec2(0, 10000)));
            if (!npcs.empty())
                npcs[0]->runAction(stage::MoveBy::create(10.0f, Vec2(0, 10000)));
            stage::log("congratulation for performance.");
        }
        return;
    }

    // This flashback chapter returns to the main story instead of showing a badge. CurrentChapter
    // is set to 6 before the delayed menuAgainCallback(), so the stored target is already in place
    // when that runs.
    if (get(keys::FlyWar) && chapter == -14) {
        stage::log("the time return now");
        set(keys::VemoMemory, false);
        set(keys::CurrentChapter, 6);
        runAction(stage::Sequence::create(stage::DelayTime::create(2.0f),
                                          stage::CallFunc::create([this] { menuAgainCallback(nullptr); })));
        return;
    }
    const bool reward = diamondTaken;
    auto* badge = stage::Sprite::create(reward ? "mainGame/reward01.png" : "mainGame/perfect01.png");
    badge->setPosition(center + Vec2(0, 200));
    badge->setOpacity(0);
    addChild(badge, 28);
    stage::Animation* shine =
        reward ? framesOf(victoryArt::rewardImages, 1, 4, true) : framesOf(victoryArt::perfectImages, 1, 3, true);
    shine->setLoops(3);
    // winCallback() comes last in the sequence, at the earliest 1.4 seconds in, plus three loops
    // of the shine. playerWinAct(), started below after 0.8 seconds, therefore begins before the
    // end picture covers the scene.
    badge->runAction(stage::Sequence::create(stage::DelayTime::create(1.2f), stage::FadeIn::create(0.2f),
                                             stage::Animate::create(shine),
                                             stage::CallFuncN::create([this](stage::Node* n) { winCallback(n); })));
    player->setUncoverEyes();
    runAction(
        stage::Sequence::create(stage::DelayTime::create(0.8f), stage::CallFunc::create([this] { playerWinAct(); })));
}

// Builds the end picture in layers: ring at 51, rays at 52, front at 53, cheering figure at 54,
// and the score bar from score() at 55. New art has to fit into this order to stay visible.
void MainGame::winCallback(stage::Ref*) {
    isPaused = true;
    stage::Audio::shared().stopBackgroundMusic();
    if (hud.successSprite) {
        hud.successSprite->setOpacity(255);
        hud.successSprite->setVisible(true);
        hud.successSprite->runAction(stage::ScaleTo::create(0.4f, 1.0f));
    }

    // Bit n of the mask stands for chapter type n: 0x1F00 covers 8 to 12 and 0x03 covers 0 and 1.
    if (typeIn(0x1F03)) { // 0, 1, 8, 9, 10, 11, 12
        if (diamondTaken) {
            set(keys::newLevel, true);
            set(keys::gameOverNum, 0);
        }
        if (diamondTaken && awardLeadsOn()) {
            stage::log("start award level");
            fadeInNode(hud.awardBtn, 1.2f);
        } else {
            // the diamond outside levels 1 and 2 has no award chapter to open
            fadeInNode(hud.homeBtn, 1.2f);
            fadeInNode(hud.againBtn, 1.2f);
            fadeInNode(hud.nextBtn, 1.2f);
        }
    } else if (chapterType == 2 || chapterType == 3) {
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
        fadeInNode(hud.homeBtn, 1.2f);
    }
    endButtonsShown = true;

    const Vec2 center = ScreenAnchors::center();
    auto* rays = stage::Sprite::create(str(victoryArt::successRays));
    rays->setPosition(center + Vec2(0, 60));
    rays->setScale(0.1f);
    addChild(rays, 52);
    rays->runAction(stage::ScaleTo::create(0.4f, 1.0f));
    // The endless spin runs beside the growth as a separate action, since a sequence would never
    // get past a RepeatForever. The ring below does the same, turning the other way and far more
    // slowly.
    rays->runAction(stage::RepeatForever::create(stage::RotateBy::create(10.0f, -360)));
    auto* front = stage::Sprite::create(str(victoryArt::successFront));
    front->setPosition(center.x, front->getContentSize().height / 2);
    addChild(front, 53);
    auto* ring = stage::Sprite::create(str(victoryArt::interfaceRing));
    ring->setPosition(center + Vec2(0, 190));
    ring->setScale(0.1f);
    addChild(ring, 51);
    ring->runAction(stage::ScaleTo::create(0.4f, 1.0f));
    ring->runAction(stage::RepeatForever::create(stage::RotateBy::create(180.0f, 360)));

    auto* figure = stage::Sprite::createWithSpriteFrameName("end01.png");
    // The hero's height includes the screens already climbed, while the figure is placed in screen
    // terms, so 1008 is taken off for each one. With jumpScreenNum 2 and the hero at height 2500
    // the figure starts at 484, where the hero is seen. The hero is hidden after the same 0.2
    // seconds the figure waits before fading in, so one seems to turn into the other.
    figure->setPosition(player->getPosition() - Vec2(0, static_cast<float>(jumpScreenNum) * 1008));
    figure->setScale(1.15f);
    figure->setOpacity(0);
    addChild(figure, 54);
    // held by the call-back: the animation starts only after the jump, long after this frame
    stage::RefPtr<stage::Animation> cheer(framesOf(victoryArt::endFrames, 1, 9, false));
    figure->runAction(stage::Sequence::create(
        stage::DelayTime::create(0.2f),
        stage::Spawn::create(stage::FadeIn::create(0.4f), stage::JumpTo::create(0.4f, center + Vec2(0, 68), 166, 1)),
        stage::CallFuncN::create([cheer](stage::Node* n) {
            n->runAction(stage::RepeatForever::create(stage::Animate::create(cheer.get())));
        })));

    // the cheering figure is the hero leaping into the picture: the one left on the goal would stand
    // behind the bunting and the end buttons
    if (player)
        player->runAction(stage::Sequence::create(stage::DelayTime::create(0.2f),
                                                  stage::CallFuncN::create([](stage::Node* n) { n->setVisible(false); })));

    // Milestone rewards are granted inside score(), so a win without coins shows no bar and also
    // skips grantRewards().
    if (coinTotal != 0)
        runAction(stage::Sequence::create(stage::DelayTime::create(0.6f), stage::CallFunc::create([this] { score(); })));
}

namespace {

// How much taller the score bar is drawn than its art, and the size of the reward badges on it.
constexpr float kBarThickening = 1.8f;
constexpr float kBadgeScale = 0.8f;
// Speech bubbles are drawn at 100 in the play layer; effects that share the screen with them below.
constexpr int kUnderBubblesZ = 90;
// How far a firework's sparks fly from its centre.
constexpr float kSparkReach = 150;

} // namespace

// Shows the coins gained and fills the bar from the old total to the new one. It must run after
// congratulations() has stored the new total, because that is read back from the key here.
void MainGame::score() {
    const Vec2 center = ScreenAnchors::center();
    auto* fill = stage::Sprite::createWithSpriteFrameName(str(victoryArt::barFill));
    auto* bar = stage::ProgressBar::create(fill);
    if (!bar)
        return;
    // A midpoint at the left edge with a change rate on x alone makes the bar fill from left to
    // right at full height.
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(0);
    bar->setPosition(center + Vec2(0, 421));
    // the groove is thin beside the badges: drawn taller, the fill shows plainly
    bar->setScaleY(kBarThickening);
    addChild(bar, 55);
    scoreBar = bar;
    auto* back = stage::Sprite::createWithSpriteFrameName(str(victoryArt::barBack));
    back->setPosition(center + Vec2(0, 421));
    back->setScaleY(kBarThickening);
    addChild(back, 54);
    auto* plus = stage::Sprite::createWithSpriteFrameName(str(mainGameAssets::hud::plusFrame));
    plus->setPosition(center + Vec2(-80, -212));
    addChild(plus, 54);
    if (auto* digits = stage::LabelAtlas::create(std::to_string(coinTotal), str(mainGameAssets::hud::digitsImage), 48, 58, '0')) {
        digits->setPosition(center + Vec2(-50, -244));
        addChild(digits, 55);
    }
    stage::log("coin value is %d", coinTotal);
    // Level 5 stores its total in congratulations() but has no milestones, so it gets the coin
    // count and an empty bar without badges.
    if (level < 1 || level > 4)
        return;

    const int mp = get(keys::levelMP(level));
    // The full bar is worth 1000, so a tenth of the total is its percentage: 250 growing to 320
    // moves the fill from 25 to 32. The division is on integers and drops the remainder.
    bar->runAction(stage::ProgressFromTo::create(1.8f, static_cast<float>(levelMP / 10), static_cast<float>(mp / 10)));
    const char* format = level <= 2 ? "mp = %02d,mp2 = %02d" : (level == 3 ? "mp = %02d,mp3 = %02d" : "mp = %02d,mp4 = %02d");
    stage::log(format, levelMP, mp);

    // The two pictures of one badge: grey before its milestone is reached, coloured after.
    struct Marker {
        std::string_view grey, coloured;
    };
    const Marker helper{victoryArt::helperGrey, victoryArt::helperMarker};
    const Marker quite{victoryArt::quiteGrey, victoryArt::quiteMarker};
    const Marker relive{victoryArt::reliveGrey, victoryArt::reliveMarker};
    const Marker smoke{victoryArt::smokeGrey, victoryArt::smokeMarker};
    // The starting order serves level 1. Each list follows the order in which grantRewards() gives
    // its items for that level, so a change to one needs the same change in the other.
    std::array<Marker, 4> markers{helper, helper, quite, relive};
    if (level == 2)
        markers = {quite, helper, quite, relive};
    else if (level == 3)
        markers = {relive, relive, relive, relive};
    else if (level == 4)
        markers = {smoke, helper, helper, relive};
    // These numbers repeat the comparisons in grantRewards() and have to stay equal to them, or a
    // badge would light up without its gift. The fractions place the badges at 100, 300, 600 and
    // 1000 on a bar worth 1000.
    const std::array<int, 4> thresholds{98, 298, 598, 998};
    const std::array<float, 4> fractions{0.1f, 0.3f, 0.6f, 1.0f};
    const std::array<const char*, 4> labels{"100", "300", "600", "1000"};

    bool smokeGranted = false;
    // Must come before the badges are made, because the first badge of level 4 depends on
    // smokeGranted.
    grantRewards(mp, smokeGranted);

    const stage::Size size = bar->getContentSize();
    for (size_t i = 0; i < markers.size(); ++i) {
        bool earned = mp > thresholds[i];
        if (level == 4 && i == 0)
            earned = smokeGranted;
        auto* marker = stage::Sprite::create(str(earned ? markers[i].coloured : markers[i].grey));
        marker->setPosition(size.width * fractions[i], size.height / 2);
        // Badges are children of the bar and inherit its vertical stretch of 1.8, so their own
        // vertical scale is divided by it: 0.8 / 1.8 * 1.8 gives 0.8 again and the art keeps its
        // shape.
        marker->setScale(kBadgeScale, kBadgeScale / kBarThickening);
        bar->addChild(marker, 1);
        // the numbers under the badges, where nothing else is drawn
        const float badgeHalf = marker->getContentSize().height * kBadgeScale / 2;
        // The atlas starts at '.', so '0' is its third cell, after '.' and '/'.
        if (auto* label = stage::LabelAtlas::create(labels[i], str(victoryArt::smallDigits), 24, 29, '.')) {
            label->setAnchorPoint(Vec2(0.5f, 0.5f));
            label->setScaleY(1 / kBarThickening);
            // The offset is worked out in unstretched units and then divided by the bar's stretch.
            // A badge 100 high has a scaled half of 40, so the label's centre lies 62 below the
            // badge's centre after stretching.
            label->setPosition(size.width * fractions[i], size.height / 2 - (badgeHalf + 22) / kBarThickening);
            bar->addChild(label, 2);
        }
    }
}

// The first grant sets the relive flag and starts the count at 1; later grants add 1 to the stored
// count.
void MainGame::grantRelive() {
    giftBox(23, 1);
    if (!get(keys::relive)) {
        set(keys::relive, true);
        set(keys::reliveItemNumber, 1);
    } else {
        set(keys::reliveItemNumber, get(keys::reliveItemNumber) + 1);
    }
}

// Gives the gifts for the milestones that mp has passed. The steps are separate tests, not
// alternatives, so one big win can pay several. In level 1 with no flags set, 650 grants two
// helpers, two more, and three quite items. smokeGranted is only ever raised here, so the caller
// must pass it in as false.
void MainGame::grantRewards(int mp, bool& smokeGranted) {
    // Tests and sets a stored flag in one go, returning true the first time only. It must stand to
    // the right of the && after the mp test: called first, it would use up the flag on a win below
    // the threshold and the gift would be lost.
    auto once = [](const BoolKey& key) {
        if (get(key))
            return false;
        set(key, true);
        return true;
    };
    switch (level) {
    case 1:
        if (mp > 98) {
            // The helper flag itself marks this gift as given, so no separate one-time key is
            // needed. The count is set to 2 here, while the next milestone adds 2 to whatever is
            // left.
            if (!get(keys::helper)) {
                giftBox(21, 2);
                set(keys::helpItemNumber, 2);
            }
            set(keys::helper, true);
        } else if (get(keys::helpItemNumber) <= 0) {
            // the helper waits for its threshold, but one a character handed over is never taken back
            set(keys::helper, false);
        }
        if (mp > 298 && once(keys::lv1AddHelper)) {
            giftBox(21, 2);
            set(keys::helpItemNumber, get(keys::helpItemNumber) + 2);
        }
        if (mp > 598) {
            if (once(keys::lv1AddQuite)) {
                set(keys::quiteStart, true);
                giftBox(22, 3);
                set(keys::quiteItemNumber, 3);
            }
        } else if (get(keys::quiteItemNumber) <= 0) {
            set(keys::quiteStart, false);
        }
        break;
    case 2:
        if (mp > 98 && once(keys::lv2AddQuite1)) {
            set(keys::quiteStart, true);
            giftBox(22, 3);
            set(keys::quiteItemNumber, get(keys::quiteItemNumber) + 3);
        }
        if (mp > 298 && once(keys::lv2AddHelper)) {
            giftBox(21, 2);
            set(keys::helpItemNumber, get(keys::helpItemNumber) + 2);
        }
        if (mp > 598 && once(keys::lv2AddQuite2)) {
            giftBox(22, 3);
            set(keys::quiteItemNumber, get(keys::quiteItemNumber) + 3);
        }
        break;
    case 3:
        // galaxy is set on each win above this threshold, outside the one-time test; only the
        // relive is limited to the first time.
        if (mp > 98) {
            if (once(keys::lv3AddRelive1))
                grantRelive();
            set(keys::galaxy, true);
        }
        if (mp > 298 && once(keys::lv3AddRelive2))
            grantRelive();
        if (mp > 598 && once(keys::lv3AddRelive3))
            grantRelive();
        break;
    case 4:
        if (mp > 98 && once(keys::lv4AddSmoke)) {
            smokeGranted = true;
            giftBox(20, 1);
            set(keys::smoke, true);
        }
        if (mp > 298 && once(keys::lv4AddHelper1)) {
            giftBox(21, 2);
            set(keys::helpItemNumber, get(keys::helpItemNumber) + 2);
        }
        if (mp > 598 && once(keys::lv4AddHelper2)) {
            giftBox(21, 2);
            set(keys::helpItemNumber, get(keys::helpItemNumber) + 2);
        }
        break;
    // Levels without milestones leave here, before the final relive below.
    default:
        return;
    }
    // Shared by levels 1 to 4 and not tied to a one-time flag, so each call with more than 998
    // grants another relive.
    if (mp > 998)
        grantRelive();
}

// Type 4 gets a curtain call in which the characters speak and fireworks go up; other types get a
// thumbs-up and the closing talk.
void MainGame::playerWinAct() {
    if (chapterType == 4) {
        player->setCurtainCall();
        npc->initNpc(1, victory);
        npc->getTalkDetail();
        int fireworks = 0;
        float latest = 6.2f;
        // The copy holds its own reference to each character, so the loop stays valid even if
        // something called inside it changes npcs.
        const std::vector<stage::RefPtr<Npc>> characters = npcs;
        for (Npc* character : characters) {
            const int number = character->getNpcNumber();
            // Character numbers have a meaning only together with the level: 9 speaks in levels 1
            // and 2, but is passed over in level 4. The talk layer is set before getTalkDetail()
            // starts the lines.
            if ((level == 2 && (number == 9 || number == 20)) || (level == 4 && (number == 3 || number == 5 || number == 6 || number == 18))) {
                character->setnpcTalkLayer(playLayer);
                character->getTalkDetail();
            } else if (level == 1 && number == 9) {
                stage::log("princess talk for level 1 performance");
                character->setnpcTalkLayer(playLayer);
                character->getTalkDetail();
            } else if (level == 1 && (number == 10 || number == 14)) {
                stage::log("sodier and reporter act 2 for level 1 performance");
                character->setNpcAct02();
            } else if (level == 1 && number == 16) {
                stage::log("npc 16 is none act for level 1 performance");
            }
        }
        if (level == 2)
            fireworks = 6;
        else if (level == 4)
            fireworks = 8;
        else if (level == 1) {
            fireworks = 5;
            latest = 5.0f;
        }
        // Every firework draws its own delay, so they go off scattered between one second and
        // latest. Levels other than 1, 2 and 4 leave the count at zero and the loop does nothing.
        for (int i = 0; i < fireworks; ++i)
            runAction(stage::Sequence::create(
                stage::DelayTime::create(static_cast<float>(stage::randomReal(1.0, latest))),
                stage::CallFunc::create([this] { fireWork(); })));
        return;
    }
    player->setThumbsup();
    npc->initNpc(1, victory);
    npc->getTalkDetail();
}

void MainGame::fireWork() {
    if (auto* burst = stage::ParticleSystemQuad::create(str(victoryArt::fireworkParticle))) {
        // on the scene, over the whole chapter: in the layer it would burst under the HUD and the
        // victory pictures; but away from the speech bubbles, whose lines it would cover (a few
        // more draws where the first place is taken)
        auto draw = [] {
            return ScreenAnchors::center() + Vec2(static_cast<float>(stage::randomInt(-300, 300)),
                                                  static_cast<float>(stage::randomInt(-500, 500)));
        };
        const std::vector<stage::Rect> bubbles = BubbleRoom::taken(nullptr);
        Vec2 at = draw();
        // Twelve places are tested at most; if all are taken, the thirteenth draw is used
        // untested. The limit guarantees an end even when bubbles fill the whole area.
        for (int tries = 0; tries < 12; ++tries) {
            // The test uses a square of 300 by 300 around the centre, so the reach of the sparks
            // counts and not just the point they start from.
            const stage::Rect sparks(at.x - kSparkReach, at.y - kSparkReach, 2 * kSparkReach, 2 * kSparkReach);
            if (std::none_of(bubbles.begin(), bubbles.end(), [&](const stage::Rect& b) { return b.intersectsRect(sparks); }))
                break;
            at = draw();
        }
        burst->setPosition(at);
        stage::Node* scene = getParent() ? getParent() : this;
        burst->setAutoRemoveOnFinish(true); // one burst each: it goes when its sparks are out
        scene->addChild(burst, 25);
    }
}

void MainGame::addUnderBubbles(stage::Node* effect, Vec2 screenPoint) {
    // In the play layer just under the speech bubbles, so that sparks never cover a line being
    // spoken; the victories that burst them do not scroll any more.
    effect->setPosition(playLayer->convertToNodeSpace(screenPoint));
    playLayer->addChild(effect, kUnderBubblesZ);
}

// The last firework starts at 4.5 seconds at the latest, before the return home at 5.
void MainGame::finalFantasy() {
    for (int i = 0; i < 5; ++i)
        runAction(stage::Sequence::create(stage::DelayTime::create(static_cast<float>(stage::randomReal(1.0, 4.5))),
                                          stage::CallFunc::create([this] { fireWork(); })));
    // timed on its own: the closing must end even when a caption could not be shown
    runAction(stage::Sequence::create(stage::DelayTime::create(5.0f),
                                      stage::CallFunc::create([this] { hud.backToHome(); })));
}

void MainGame::menuNextCallback(stage::Ref*) {
    stage::Audio::shared().stopBackgroundMusic();
    stage::log("enter next button call back.");
    // "CurrentChapter" counts within the level, "Chapter" over the whole game: compare them in the
    // level's own numbers
    const int current = get(keys::CurrentChapter);
    // With 13 stored in level 2 the newest chapter is 3, so the button leads on from chapter 2 but
    // not from 3. Chapter 10 is refused as the end of its level.
    const int newestInLevel = get(keys::Chapter) - (level - 1) * 10;
    // the lonely canyon leads on into the devil's cave, the one hidden chapter with a next button
    if ((current >= 1 && current < 10 && current < newestInLevel) || (level == 3 && current == -28)) {
        set(keys::CurrentChapter, current + 1);
        replaceWithChapter();
        stage::log("this is normal chapter and the next level is %d", current + 1);
    } else {
        stage::log("next button is error.");
    }
}

// Opens the award chapter: -1 after level 1 and -16 after level 2.
void MainGame::menuAwardBtnCallback(stage::Ref*) {
    stage::Audio::shared().stopBackgroundMusic();
    set(keys::CurrentChapter, level == 1 ? -1 : (level == 2 ? -16 : 0));
    set(keys::newLevel, true);
    set(keys::gameOverNum, 0);
    replaceWithChapter();
}

// Selects the hidden chapter by the type just played: -2 after type 1 and -14 after type 9.
// congratulations() leaves type 1 in place only on its black hole path.
void MainGame::jumpNewLevel(stage::Node*) {
    stage::Audio::shared().stopBackgroundMusic();
    stage::log("enter the new level.");
    set(keys::CurrentChapter, chapterType == 1 ? -2 : (chapterType == 9 ? -14 : 0));
    set(keys::newLevel, true);
    set(keys::gameOverNum, 0);
    replaceWithChapter();
}
