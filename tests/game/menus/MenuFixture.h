#pragma once

// What the menu tests share: a headless director, an empty settings store, English as the device
// language, an asset root without sheets (so opening another scene loads nothing real) over the small
// fixture tables next to this file, and every frame the two screens name made in code at the size
// the art has:
//   back button 200 x 96, level buttons 520 x 240, stars 24 x 24 and 40 x 40, the backdrop and the
//   level pictures 852 x 1136 and 852 x 700, chapter buttons 130 x 150, the tenth 140 x 160, the
//   hidden-chapter buttons 130 x 150, marker and sign 80 x 76 and 56 x 56, and the characters'
//   figures: 7 is 90 x 110, 14 is 110 x 110, 15 is 400 x 260, 21 is 170 x 280.

#include "game/core/Keys.h"
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/director/TransitionFade.h"
#include "stage/input/EventDispatcher.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace menutest {

inline constexpr float kStep = 1.0f / 60;

class MenuFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(::testing::TempDir() + "no-menu-assets");
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/menus/fixtures");
        stage::Audio::shared().setBackend(nullptr);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        addFrame("background.png", 852, 1136);
        addFrame("back01.png", 200, 96);
        addFrame("back02.png", 200, 96);
        for (const char* name : {"passbg01.png", "passbg02.png", "passbg03.png", "passbg04.png", "clickbg01.png",
                                 "clickbg02.png", "clickbg03.png", "clickbg04.png", "pass02.png", "pass03.png",
                                 "pass04.png"})
            addFrame(name, 520, 240);
        addFrame("passstar02.png", 24, 24);
        addFrame("passstar04.png", 40, 40);
        for (const char* name : {"levelsbg01.png", "levelsbg02.png", "levelsbg03.png", "levelsbg04.png"})
            addFrame(name, 852, 700);
        for (const char* name : {"levels01.png", "levels02.png", "levels03.png", "hide01.png", "hide02.png",
                                 "hide03.png", "hide04.png"})
            addFrame(name, 130, 150);
        for (const char* name : {"levels04.png", "levels05.png", "levels06.png"})
            addFrame(name, 140, 160);
        addFrame("ten.png", 80, 56);
        addFrame("new.png", 80, 76);
        addFrame("unclosed01.png", 56, 56);
        addFrame("mainGame/loadingP01.jpg", 852, 1136);
        addFrame("seven01.png", 90, 110);
        addFrame("fourteen01.png", 110, 110);
        addFrame("fifteen01.png", 400, 260);
        addFrame("twentyone01.png", 170, 280);
        addFrame("mainGame/dialog01.png", 60, 60);
    }
    void TearDown() override {
        gametest::resetEngine();
    }

    static void addFrame(const std::string& name, float width, float height) {
        gametest::addFrame(name, width, height);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static stage::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }

    /// Makes `scene` the running scene now and returns its one layer as a `T`.
    template <class T> static T* run(stage::Scene* scene) {
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        if (director()->getRunningScene() != scene)
            director()->mainLoop(0);
        return dynamic_cast<T*>(scene->getChildAt(0));
    }

    /// A tap (touch down and up) at a design point.
    static void tap(stage::Vec2 at) {
        dispatcher()->dispatchTouchBegan(at);
        dispatcher()->dispatchTouchEnded(at);
    }

    /// The scene a fade started by the last press leads to, after one step; null when none started.
    /// The fade must be the menus' 0.4 s through white.
    static stage::Scene* fadingTo() {
        step();
        auto* fade = dynamic_cast<stage::TransitionFade*>(director()->getRunningScene());
        if (!fade)
            return nullptr;
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.4f);
        EXPECT_EQ(fade->getColor().r, 255);
        EXPECT_EQ(fade->getColor().g, 255);
        EXPECT_EQ(fade->getColor().b, 255);
        return fade->getInScene();
    }
    static std::string fadingToName() {
        stage::Scene* scene = fadingTo();
        return scene ? scene->getName() : std::string("(none)");
    }
};

} // namespace menutest
