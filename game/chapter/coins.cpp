/*
 * Lays a chapter's coins and handles their pickup. coinsCreate either sets all saved coin flags
 * anew or follows the ones already stored, and hands each coin that should appear to layCoin.
 * coinPickup, called from crushUpdate, takes a coin only while both its saved flag and its
 * coinOnStage entry are set. bkCoins, coinActions, coinOnStage and coinValue share one index per
 * coin, and the code allows the last three to be shorter than bkCoins.
 */
#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/chapter/EffectFrames.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <string>

namespace {

// A pickup effect or the gold icon's shine: once, back to the sprite's own frame at the end.
stage::Animate* effectAnimation(std::string_view pattern, int first, int last, bool fromImages) {
    stage::Animation* animation =
        effectFrames(pattern, first, last, fromImages ? FrameSource::Images : FrameSource::Sheet, "coins");
    animation->setRestoreOriginalFrame(true);
    return stage::Animate::create(animation);
}

} // namespace

void MainGame::coinsCreate() {
    // Chapter 10 leaves before anything is reset, so coinGotCount and the saved newLevel keep
    // their values.
    if (chapter == 10)
        return;
    coinGotCount = 0;
    const bool newLevel = get(keys::newLevel);
    // The saved chapter counts through all levels, ten to a level. In level 3 a saved 25 gives 25
    // + 10 - 30 = 5, so chapter 5 is the newest one.
    const int reached = get(keys::Chapter);
    stage::log("new level is %d", newLevel ? 1 : 0);
    stage::log("chapter is %d,current chapter is %d", reached, chapter);

    // The set-back of the level-3 story ("renweChapter") only keeps level 3's coins as they were.
    const bool newest = reached + 10 - 10 * level == chapter;
    // failCallback raises renweChapter to the highest chapter lost there. With 5 saved, chapters 1
    // to 5 of level 3 keep their old coin flags, and chapter 6 can still get fresh coins.
    const bool setBack = level == 3 && get(keys::renweChapter) >= chapter;
    const bool unlocked = newLevel && newest && !setBack;
    if (unlocked || chapterType == 3) {
        for (size_t i = 0; i < bkCoins.size(); ++i) {
            stage::log("first bkCoins size is %02zd", bkCoins.size());
            set(keys::coin(level, chapter, static_cast<int>(i)), true);
            stage::log("lv%02dCh%02dCo%02d is true", level, chapter, static_cast<int>(i));
            layCoin(i);
        }
        // A type-3 chapter lays its coins at every entry: it must not use up the "newLevel" that
        // the newest chapter is waiting for.
        if (unlocked)
            set(keys::newLevel, false);
        return;
    }
    for (size_t i = 0; i < bkCoins.size(); ++i) {
        const NamedKey<bool> key = keys::coin(level, chapter, static_cast<int>(i));
        stage::log("non-first bkCoins size is %02zd", bkCoins.size());
        stage::log("coins is %d", get(key) ? 1 : 0);
        if (!get(key))
            continue;
        stage::log("%s", key.name.c_str());
        layCoin(i);
    }
}

void MainGame::layCoin(size_t index) {
    stage::Sprite* coin = bkCoins[index];
    if (!coin->getParent())
        playLayer->addChild(coin, 10);
    coin->stopAllActions();
    // A clone runs, so the entry in coinActions stays available for another laying.
    if (index < coinActions.size() && coinActions[index])
        coin->runAction(coinActions[index]->clone());
    if (index < coinOnStage.size())
        coinOnStage[index] = true;
}

void MainGame::coinPickup() {
    // the victory has counted the coins already: one taken on the goal would never be stored
    if (levelEnding)
        return;
    const stage::Size hero = player->getplayerSize();
    // The box has a fixed size and starts 10 inside the hero's left edge: a hero 200 wide at x =
    // 500 gets a box from 410 to 579.
    const stage::Rect heroBox(player->getPositionX() - hero.width / 2 + 10, player->getPositionY() + 10, 169, 166);
    for (size_t a = 0; a < bkCoins.size() && a < coinOnStage.size(); ++a) {
        if (!get(keys::coin(level, chapter, static_cast<int>(a))))
            continue;
        stage::Sprite* coin = bkCoins[a];
        const stage::Size size = coin->getContentSize();
        const stage::Rect coinBox(coin->getPositionX() - size.width / 2, coin->getPositionY(), size.width, size.height);
        if (!heroBox.intersectsRect(coinBox) || !coinOnStage[a] || player->getheroState() == 8)
            continue;

        stage::log("get a coin,and its number is %02d", static_cast<int>(a));
        // Cleared before the effect starts. The sprite stays in the layer until the effect ends,
        // and a later pass would otherwise count the same coin again.
        coinOnStage[a] = false;
        coin->stopAllActions();
        auto done = stage::CallFuncN::create([this](stage::Node* n) { remove(n); });
        if (coin->getTag() == 999) {
            diamondTaken = true;
            coin->runAction(stage::Sequence::create(effectAnimation(mainGameAssets::diamondEffectFrames, 1, 4, false), done));
        } else {
            coin->runAction(stage::Sequence::create(effectAnimation(mainGameAssets::goldEffectFrames, 1, 3, false), done));
            runOn(hud.goldIcon, effectAnimation(mainGameAssets::goldIconImages, 0, 4, true));
            runOn(hud.goldLabel, stage::Sequence::create(stage::ScaleTo::create(0.2f, 2.8f),
                                                         stage::ScaleTo::create(0.2f, 1.0f)));
        }
        coinTotal += a < coinValue.size() ? coinValue[a] : 0;
        showCount(hud.goldLabel, coinTotal);
        // coinGot lists coin indexes in the order they were taken. The saved flag is not changed
        // here, and a full list still lets the value count in coinTotal.
        if (static_cast<size_t>(coinGotCount) < coinGot.size())
            coinGot[static_cast<size_t>(coinGotCount++)] = static_cast<int>(a);
    }
}
