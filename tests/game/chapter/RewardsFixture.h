#pragma once

// What the coin, power, gift and victory tests share: the chapter fixture with the files under
// fixtures/rewards in front of it, the HUD's pictures, and the frames of the coin effects.
//
// Chapters (fixtures/rewards/levelsGame/levels), each on six still floors with the goal on top:
//   level 1: 3 (type 3, coins worth 4 and 6), 6 (coins worth 5 and 7, coin 2 the diamond),
//            7, 9 (eleven coins), 10 (two coins), -1 and -2;
//   level 2: 3, 4, 6, -16 and -14;
//   level 3: 6 (a coin worth 5, coin 1 the diamond), -28 (type 12, a random column);
//   level 4: 6 (as level 3's).
// Every coin stands 900 up in the play layer, 300 from its neighbours (60 in chapter 9): far above
// the hero's start and out of reach of one another.

#include "game/actors/Hero.h"
#include "game/chapter/MainGame.h"
#include "stage/scene/Sprite.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <cstddef>

namespace chaptertest {

class RewardsFixture : public ChapterFixture {
  protected:
    void SetUp() override {
        ChapterFixture::SetUp();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/chapter/fixtures/rewards");
        addHudFrames();
        for (const char* effect : {"goldeffect01.png", "goldeffect02.png", "goldeffect03.png", "diamondeffect01.png",
                                   "diamondeffect02.png", "diamondeffect03.png", "diamondeffect04.png"})
            addFrame(effect, 40, 40);
    }

    /// Puts the hero just below coin `index` (its coin box then covers the coin's) and runs the pickup.
    static void reach(MainGame* game, std::size_t index) {
        const stage::Sprite* coin = game->bkCoins[index];
        game->getPlayer()->setPosition(coin->getPositionX(), coin->getPositionY() - 50);
        game->coinPickup();
    }
    static bool shown(const stage::Node* node) { return node && node->isVisible(); }
    static bool laid(const MainGame* game, std::size_t index) {
        return game->bkCoins[index]->getParent() == game->getPlayLayer() && game->coinOnStage[index];
    }
};

} // namespace chaptertest
