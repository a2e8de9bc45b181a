#pragma once

// What the chapter tests share: chapter scenes on the small level, platform, setting, summary and
// dialogue files under fixtures/, with every frame they name made in code, an empty settings store,
// English as the device language, silent sound and a fixed random seed.
//
// Frames: platforms 200 x 40, a hero 189 wide (so that its 64-unit landing box is centred on it:
// x - 32 to x + 32), an energy button 100 x 100, road blocks 200 x 200, coins 40 x 40 and the
// figures of the fixture characters 80 x 200. The HUD's own pictures are made only by the tests that
// look at them (`addHudFrames`): without them every HUD node is a picture of size zero.

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/Random.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace chaptertest {

inline constexpr float kStep = 1.0f / 60;

class ChapterFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/chapter/fixtures");
        stage::Audio::shared().setBackend(nullptr);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        stage::Random::seed(2024);
        addFrame("blank.png", 10, 10);
        addFrame("plat.png", 200, 40);
        addFrame("stand01.png", 189, 150);
        addFrame("energy01.png", 100, 100);
        addFrame("energy02.png", 100, 100);
        addFrame("terminus.png", 40, 60);
        addFrame("shadow01.png", 60, 20);
        for (const char* gas : {"jumpGas01.png", "jumpGas02.png", "jumpGas03.png"})
            addFrame(gas, 50, 50);
        addFrame("mainGame/stab.png", 20, 30);
        for (const char* button : {"mainGame/leftjump01.png", "mainGame/leftjump02.png",
                                   "mainGame/rightjump01.png", "mainGame/rightjump02.png"})
            addFrame(button, 60, 60);
        // the random column's five lengths, told apart by their widths
        for (const char* prefix : {"valley", "kingdom"}) {
            const std::string p(prefix);
            addFrame(p + "SShort.png", 60, 40);
            addFrame(p + "Short.png", 100, 40);
            addFrame(p + "Normal.png", 140, 40);
            addFrame(p + "Long.png", 180, 40);
            addFrame(p + "SLong.png", 220, 40);
        }
        // what the setting files place
        addFrame("blk.png", 200, 200);
        for (const char* coin : {"coin.png", "coin01.png", "coin02.png"})
            addFrame(coin, 40, 40);
        for (const char* figure : {"figure01.png", "figure02.png"})
            addFrame(figure, 80, 200);
    }
    void TearDown() override {
        gametest::resetEngine();
    }

    static void addFrame(const std::string& name, float width, float height) {
        gametest::addFrame(name, width, height);
    }

    /// The HUD's pictures, each with a size of its own so that placements by size can be checked:
    /// item buttons (and the quiet sign, which shares its picture) 96 x 96, the pause button 80 x 60,
    /// the gravity sign 30 x 44, the help board 500 x 800 with platforms 100 x 30.
    static void addHudFrames() {
        for (const char* item : {"helper", "question", "quite", "relive"})
            for (const char* state : {"01", "02", "03"})
                addFrame(std::string("mainGame/") + item + state + ".png", 96, 96);
        for (const char* end : {"home", "again", "next", "return"})
            for (const char* state : {"01", "02", "03", "04"})
                addFrame(std::string("mainGame/") + end + state + ".png", 120, 80);
        addFrame("mainGame/Paus01.png", 80, 60);
        addFrame("mainGame/Paus02.png", 80, 60);
        for (const char* power : {"smoke", "meteor", "fire", "galaxy", "sun", "flower"})
            for (const char* state : {"01", "02"})
                addFrame(std::string("mainGame/") + power + state + ".png", 90, 90);
        addFrame("effectNone.png", 90, 90);
        addFrame("effecttitle.png", 300, 80);
        addFrame("mainGame/dialog03.png", 60, 60);
        addFrame("gravity01.png", 30, 44);
        addFrame("mainGame/Gold00.png", 40, 40);
        addFrame("Goldlable.png", 90, 30);
        addFrame("mainGame/itemnumber.png", 30, 30);
        addFrame("reliveschedule01.png", 80, 10);
        addFrame("reliveschedule02.png", 80, 10);
        addFrame("plus.png", 30, 30);
        addFrame("mainGame/displayPicBG.png", 500, 800);
        addFrame("displayPlat.png", 100, 30);
        addFrame("row.png", 40, 20);
        addFrame("skillhero.png", 40, 40);
        for (const char* picture : {"mainGame/lose01.png", "mainGame/lose02.png", "mainGame/success01.jpg",
                                    "mainGame/pauseBG02.png", "mainGame/pauseBG03.png"})
            addFrame(picture, 852, 1136);
        addFrame("greyNormal.png", 200, 40);
        addFrame("greyShort.png", 120, 40);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static stage::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    static float timeScale() { return director()->getScheduler()->getTimeScale(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }
    /// Steps the director through `seconds` of frames.
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }

    /// Runs the chapter scene of (level, chapter) and returns its layer.
    MainGame* open(int level, int chapter) {
        set(keys::CurrentLevels, level);
        set(keys::CurrentChapter, chapter);
        stage::Scene* scene = MainGame::createScene();
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        // a scene already running is replaced at the next step: take it now, with no time passing
        if (director()->getRunningScene() != scene)
            director()->mainLoop(0);
        return static_cast<MainGame*>(scene->getChildAt(0));
    }

    static stage::Vec2 energyPoint(MainGame* game) { return game->getEnergyBtn()->getPosition(); }
    static void press(MainGame* game) { dispatcher()->dispatchTouchBegan(energyPoint(game)); }
    static void release(MainGame* game) { dispatcher()->dispatchTouchEnded(energyPoint(game)); }

    /// Puts the hero in flight at (x, y) with the given vertical speed and take-off height.
    static void fly(MainGame* game, float x, float y, float speed, float takeOffY) {
        game->isStand = false;
        game->onStartPlat = false;
        game->currentPlat = nullptr;
        game->freeX = true;
        game->jumpSpeed = speed;
        game->jumpStart = stage::Vec2(x, takeOffY);
        game->getPlayer()->setPosition(x, y);
    }

    /// Drops the hero onto the middle of `plat` in one update of no elapsed time.
    static void landOn(MainGame* game, Platformer* plat) {
        const float y = plat->getPositionY() + 10;
        fly(game, plat->getPositionX(), y, -10, y - 100);
        game->platformUpdate(0);
    }

    /// A character made in code, placed as the setting file places one (lower left corner at `at`,
    /// the size of its figure), in the play layer and in the scene's list.
    static Npc* addCharacter(MainGame* game, int number, int dialog, stage::Vec2 at) {
        Npc* character = Npc::create();
        character->initNpc(number, dialog);
        character->setPosition(at);
        if (character->GetSprite())
            character->setContentSize(character->GetSprite()->getContentSize());
        character->setAnchorPoint(stage::Vec2(0, 0));
        game->getPlayLayer()->addChild(character, 5);
        game->npcs.emplace_back(character);
        return character;
    }

    /// How many children of `node` are a `T`.
    template <class T> static int countChildren(const stage::Node* node) {
        int n = 0;
        for (const auto& child : node->getChildren())
            if (dynamic_cast<T*>(child.get()))
                ++n;
        return n;
    }
};

} // namespace chaptertest
