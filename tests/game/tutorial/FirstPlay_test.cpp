#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/tutorial/FirstPlay.h"
#include "stage/audio/Audio.h"
#include "stage/base/RefPtr.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/ClippingNode.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/storage/Settings.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/LogCapture.h"
#include "stage/util/Random.h"
#include "tests/game/GameTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr float kStep = 1.0f / 60;
constexpr double kFrame = 1.0 / 60;
// The opening texts take 5.5 s; the arrow's 3 s later the jump control shows.
constexpr double kControlShows = 8.5;

using stage::ScreenAnchors;
using stage::Vec2;

// The tutorial on the course the game ships (fixtures/firstplay: its platforms, the two lines of
// the hero's speech actor, a character and the setting's zones), with every frame and picture it
// names made in code at the size the game's art has: platforms 320 and 260 wide and 64 high, the
// hero 189 x 200, the jump control 200 x 200. There is no hero animation table, so the hero's
// states change without animations.
class FirstPlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/tutorial/fixtures/firstplay");
        stage::Audio::shared().setBackend(nullptr);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        stage::Random::seed(2024);
        addFrame("blank.png", 10, 10);
        addFrame("valleySLong.png", 320, 64);
        addFrame("valleyLong.png", 260, 64);
        addFrame("stand01.png", 189, 200);
        addFrame("stand11.png", 189, 200);
        addFrame("energy01.png", 200, 200);
        addFrame("energy02.png", 200, 200);
        addFrame("arrow.png", 110, 130);
        addFrame("shadow01.png", 120, 32);
        for (const char* frame : {"jumpGas01.png", "jumpGas02.png", "jumpGas03.png", "Congratulation01.png",
                                  "Congratulation02.png", "Congratulation03.png", "Congratulation04.png"})
            addFrame(frame, 100, 100);
        addFrame("speechStand01.png", 160, 209);
        addFrame("speechTalk01.png", 160, 209);
        addFrame("figure01.png", 80, 200);
        addFrame("figure02.png", 80, 200);
        addFrame("zone.png", 200, 200);
        addFrame("mainGame/BK001.png", 60, 60);
        addFrame("mainGame/BK002.png", 60, 60);
        for (const char* bubble : {"mainGame/dialog01.png", "mainGame/dialog02.png", "mainGame/dialog03.png"})
            addFrame(bubble, 180, 180);
        addFrame("startUI/blankBG.png", 1000, 1400);
        addFrame("startUI/startCGBG.png", 852, 1136);
        addFrame("startUI/firstplayBG.jpg", 1024, 2048);
        addFrame("mainGame/lose01.png", 852, 1136);
        addFrame("mainGame/success01.jpg", 640, 640);
        addFrame("mainGame/CongratulationBG.png", 640, 640);
        for (const char* button : {"mainGame/again01.png", "mainGame/again02.png", "mainGame/next01.png",
                                   "mainGame/next02.png"})
            addFrame(button, 170, 110);
    }
    void TearDown() override {
        layer = nullptr;
        gametest::resetEngine();
    }

    static void addFrame(const std::string& name, float width, float height) {
        gametest::addFrame(name, width, height);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static stage::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }
    static double now() { return director()->getTotalTime(); }
    static float timeScale() { return director()->getScheduler()->getTimeScale(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }
    static void wait(double seconds) { step(static_cast<int>(seconds / kFrame + 0.5)); }
    /// Steps until `done` holds; the time it first held, or -1 after `limit` more seconds.
    static double runUntil(const std::function<bool()>& done, double limit) {
        const double end = now() + limit;
        while (now() < end) {
            step();
            if (done())
                return now();
        }
        return -1;
    }

    FirstPlay* open() {
        stage::Scene* scene = FirstPlay::createScene();
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        if (director()->getRunningScene() != scene)
            director()->mainLoop(0);
        layer = static_cast<FirstPlay*>(scene->getChildAt(0));
        return layer.get();
    }
    /// Opens the tutorial and waits until its jump control takes touches.
    FirstPlay* openUntilControl() {
        FirstPlay* game = open();
        if (game)
            runUntil([game] { return game->jumpBtnEnabled; }, kControlShows + 1);
        return game;
    }
    Vec2 control() const { return layer->energyBtn->getPosition(); }
    void press() { dispatcher()->dispatchTouchBegan(control()); }
    void release() { dispatcher()->dispatchTouchEnded(control()); }
    bool shows(const std::string& frame) const {
        return layer->energyBtn->getSpriteFrame() == stage::SpriteFrameCache::getInstance().findSpriteFrame(frame);
    }
    /// Whether a fading text has come in fully.
    static bool shown(const stage::Label* label) { return label && label->isVisible() && label->getOpacity() == 255; }

    stage::RefPtr<FirstPlay> layer;
};

TEST_F(FirstPlayTest, OpeningTextsTurnAwayThenTheInstructionsComeAndThenTheControl) {
    FirstPlay* game = open();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(director()->getRunningScene()->getName(), "tutorial");
    EXPECT_EQ(game->playState, 1);
    EXPECT_EQ(game->stencil->getPosition(), Vec2(0, -1300));
    EXPECT_EQ(game->cgClip->getPosition(), ScreenAnchors::center());
    EXPECT_TRUE(game->cgClip->isInverted());
    ASSERT_EQ(game->platforms.size(), 4u);
    EXPECT_FALSE(game->platforms[3]->isVisible());
    EXPECT_FALSE(game->backgroundPicture->isVisible());
    EXPECT_FALSE(game->energyBtn->isVisible());

    // text 1 at once, where its row puts it (T1 sits at +10, -20 from the centre)
    ASSERT_NE(game->text1Label, nullptr);
    EXPECT_EQ(game->text1Label->getString(), "T1");
    EXPECT_EQ(game->text1Label->getPosition(), ScreenAnchors::center() + Vec2(10, -20));
    EXPECT_EQ(game->text1Label->getOpacity(), 255);
    wait(1.0);
    EXPECT_NEAR(game->text1Label->getRotationY(), 45, 0.5);
    EXPECT_EQ(game->text2Label->getOpacity(), 0);
    wait(2.0);
    EXPECT_NEAR(game->text1Label->getRotationY(), 70, 0.5);
    EXPECT_EQ(game->text1Label->getOpacity(), 0);
    wait(0.5);
    EXPECT_EQ(game->text2Label->getOpacity(), 255);
    EXPECT_NEAR(game->text2Label->getRotationY(), -45, 0.5);

    // a press before the control shows is nobody's
    dispatcher()->dispatchTouchBegan(control());
    dispatcher()->dispatchTouchEnded(control());
    EXPECT_EQ(game->playState, 1);
    EXPECT_FALSE(game->platMoving);

    const double instructions = runUntil([game] { return game->text3Label != nullptr; }, 3);
    EXPECT_NEAR(instructions, 5.5, 2 * kFrame);
    EXPECT_NEAR(game->text2Label->getRotationY(), -70, 0.5);
    EXPECT_EQ(game->text3Label->getOpacity(), 0);
    EXPECT_EQ(game->text5Label, nullptr); // no hint on a first try
    for (const stage::Label* later : {game->text6Label, game->text7Label, game->text8Label, game->text9Label}) {
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->getOpacity(), 0);
    }
    EXPECT_TRUE(game->backgroundPicture->isVisible());
    // the backdrop alone behind the course: nothing fills the screen under it
    for (const auto& child : game->getChildren())
        if (child.get() != game->backgroundPicture) {
            EXPECT_GT(child->getLocalZOrder(), game->backgroundPicture->getLocalZOrder());
        }
    EXPECT_TRUE(game->platforms[3]->isVisible());
    ASSERT_NE(game->arrow, nullptr);
    EXPECT_EQ(game->getChildByTag(101), game->arrow);
    EXPECT_EQ(game->arrow->getOpacity(), 0);
    EXPECT_FALSE(game->jumpBtnEnabled);

    const double controlShows = runUntil([game] { return game->jumpBtnEnabled; }, 4);
    EXPECT_NEAR(controlShows, kControlShows, 2 * kFrame);
    EXPECT_TRUE(game->energyBtn->isVisible());
    EXPECT_EQ(game->arrow->getOpacity(), 255);
    EXPECT_GE(game->peekDelay, 0.8f);
    EXPECT_LT(game->peekDelay, 2.0f);
    // the hole peeks up 130 after its wait, for 1.6 s, and drops back in 0.4 s
    stage::Sprite* hole = game->stencil;
    const double up = runUntil([hole] { return hole->getPositionY() >= -1170.5f; }, game->peekDelay + 1.8);
    EXPECT_NEAR(up - controlShows, game->peekDelay + 1.6, 0.1);
    const double down = runUntil([hole] { return hole->getPositionY() <= -1299.5f; }, 1);
    EXPECT_NEAR(down - up, 0.4, 0.05);
}

TEST_F(FirstPlayTest, ThePressSweepsTheHoleWhileTheHeroSpeaksTwiceAndThenWaits) {
    stage::LogCapture log;
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    const double pressed = now();
    press();
    EXPECT_EQ(log.count("jump btn is pressed."), 1);
    EXPECT_EQ(game->playState, 3);
    EXPECT_TRUE(shows("energy02.png"));
    EXPECT_TRUE(game->platMoving);
    EXPECT_FALSE(game->text3Label->isVisible());
    EXPECT_FALSE(game->text4Label->isVisible());
    EXPECT_FALSE(game->arrow->isVisible());
    const float floorOneX = game->platforms[1]->getPositionX();

    // 1.6 s on, the hole has come up to 650 below the centre and the first line starts
    const double firstLine = runUntil([game] { return game->playState == 2; }, 3);
    EXPECT_NEAR(firstLine - pressed, 1.6, 2 * kFrame);
    EXPECT_NEAR(game->stencil->getPositionY(), -650, 1);
    EXPECT_TRUE(game->speechNpc->getIsTalking());
    EXPECT_LT(game->platforms[1]->getPositionX(), floorOneX); // the stones drift while the button is held
    step();
    EXPECT_EQ(log.count("npc->setTalk"), 1);

    // its key 1 covers the hero's eyes; half a second later he charges and says his second line
    const double charging = runUntil([game] { return game->isCharging; }, 5);
    EXPECT_NEAR(charging - pressed, 4.82, 0.05);
    EXPECT_EQ(game->hero->getheroState(), 4);
    EXPECT_EQ(game->hero->getHeroNumber(), HeroMasked);
    EXPECT_EQ(game->speechNpc->getNpcDialog(), 2);
    EXPECT_TRUE(game->speechNpc->getIsTalking());
    EXPECT_EQ(game->playState, 2);

    const double waited = runUntil([game] { return game->playState == 4; }, 5);
    EXPECT_NEAR(waited - charging, 3.5, 2 * kFrame);
    // by then the hole has swept up over the whole screen
    EXPECT_NEAR(game->stencil->getPositionY(), 100, 0.5);
    EXPECT_TRUE(game->isStand);
    EXPECT_FALSE(game->isPaused);
}

struct Lift {
    const char* when;
    double after; // seconds after the press
    bool success;
    int failText; // 6, 8, 9; 0 for none
    bool tooEarlyStored;
};

class FirstPlayLift : public FirstPlayTest, public ::testing::WithParamInterface<Lift> {};

// The course lands every release from about 4.1 s to 10.4 s after the press.
INSTANTIATE_TEST_SUITE_P(Timeline, FirstPlayLift,
                         ::testing::Values(Lift{"while the hole sweeps up", 1.0, false, 6, true},
                                           Lift{"during the first line", 3.0, false, 8, true},
                                           Lift{"after Now!", 6.0, true, 0, false},
                                           Lift{"long after Now!", 11.0, false, 9, false}),
                         [](const ::testing::TestParamInfo<Lift>& info) {
                             return std::string(info.param.success ? "Lands" : "Fails") + "After" +
                                    std::to_string(static_cast<int>(info.param.after * 10)) + "Tenths";
                         });

TEST_P(FirstPlayLift, ReleaseTimeDecidesTheEnd) {
    const Lift lift = GetParam();
    SCOPED_TRACE(lift.when);
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    press();
    wait(lift.after);
    release();
    EXPECT_FALSE(game->jumpBtnEnabled);
    EXPECT_FALSE(game->energyBtn->isVisible());
    EXPECT_TRUE(shows("energy01.png"));

    ASSERT_GT(runUntil([game] { return game->isPaused || get(keys::FirstPlay); }, 30), 0);
    const int heroStateAtTheEnd = game->hero->getheroState();
    wait(1.2); // the texts come in after 0.6 s over 0.5 s
    EXPECT_EQ(get(keys::FirstPlay), lift.success);
    EXPECT_EQ(get(keys::tooEarly), lift.tooEarlyStored);
    EXPECT_EQ(game->loseSprite->isVisible(), !lift.success);
    EXPECT_EQ(game->againBtn->isVisible(), !lift.success);
    EXPECT_EQ(shown(game->text6Label), lift.failText == 6);
    EXPECT_EQ(shown(game->text8Label), lift.failText == 8);
    EXPECT_EQ(shown(game->text9Label), lift.failText == 9);
    if (lift.failText == 8 || lift.failText == 9) {
        // the hero fell: his falling animation started, and he went out of sight below
        EXPECT_TRUE(game->deadShown);
        EXPECT_EQ(heroStateAtTheEnd, 8);
        EXPECT_LE(game->hero->getPositionY() + game->worldLayer->getPositionY() + 100, -200);
    }
    if (lift.success) {
        EXPECT_EQ(game->landings, 3);
    }
}

TEST_F(FirstPlayTest, SuccessStoresTheFirstProgressZoomsOutAndOpensTheFirstChapter) {
    // values a reinstalled or half-played store might hold: the success writes over all of them
    set(keys::Levels, 3);
    set(keys::Chapter, 12);
    set(keys::CurrentLevels, 2);
    set(keys::CurrentChapter, 4);
    set(keys::levelMP(3), 50);
    set(keys::levelMP(5), 9);
    set(keys::gameOverNum, 4);
    set(keys::newLevel, false);
    set(keys::EnteredBlackHole, false);
    set(keys::renweChapter, 7);

    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    press();
    wait(6.0);
    release();

    // the stones throw him on: a plain jump, then a combo; the camera moves once, in slow motion
    std::vector<int> combos;
    float slowest = 1;
    int lastLanding = 0;
    const double won = runUntil(
        [&] {
            slowest = std::min(slowest, timeScale());
            if (game->landings != lastLanding && !game->isStand) {
                lastLanding = game->landings;
                combos.push_back(game->comboCount);
            }
            return get(keys::FirstPlay);
        },
        10);
    ASSERT_GT(won, 0);
    EXPECT_EQ(game->landings, 3);
    EXPECT_EQ(combos, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(slowest, 0.5f);
    EXPECT_FALSE(game->cameraAllowed);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(game->playState, 1);
    EXPECT_EQ(game->currentPlat, game->platforms[3].get());

    struct Stored {
        const char* key;
        int value;
    };
    for (const Stored& s : {Stored{"Levels", 1}, Stored{"Chapter", 1}, Stored{"CurrentLevels", 1},
                            Stored{"CurrentChapter", 1}, Stored{"Level01MP", 0}, Stored{"Level03MP", 0},
                            Stored{"Level05MP", 0}, Stored{"gameOverNum", 0}, Stored{"renweChapter", 0}}) {
        SCOPED_TRACE(s.key);
        EXPECT_EQ(get(NamedKey<int>{s.key}), s.value);
    }
    EXPECT_TRUE(get(keys::newLevel));
    EXPECT_TRUE(get(keys::EnteredBlackHole));

    // 1 s later the mask comes off; 1.5 s after that the frame step stops and the hero waves
    wait(1.0 + kFrame);
    EXPECT_EQ(game->hero->getHeroNumber(), HeroPlain);
    EXPECT_FALSE(game->isPaused);
    ASSERT_GT(runUntil([game] { return game->isPaused; }, 2), 0);
    EXPECT_NEAR(now() - won, 2.5, 3 * kFrame);
    EXPECT_LT(game->worldLayer->getScale(), 1.0f); // zooming out, still under way
    EXPECT_FALSE(game->successSprite->isVisible());

    // the congratulation: 2.4 s of frames and 4.6 s of rest, then the success picture and next
    const double next = runUntil([game] { return game->nextBtn->isVisible(); }, 10);
    EXPECT_NEAR(next - won, 2.5 + 2.4 + 4.6, 4 * kFrame);
    EXPECT_TRUE(game->successSprite->isVisible());
    wait(1.3);
    EXPECT_NEAR(game->worldLayer->getScale(), 0.5f, 1e-3);
    EXPECT_EQ(game->nextBtn->getOpacity(), 255);

    dispatcher()->dispatchTouchBegan(game->nextBtn->getPosition());
    dispatcher()->dispatchTouchEnded(game->nextBtn->getPosition());
    step(2);
    EXPECT_EQ(director()->getRunningScene()->getName(), "chapter");
}

TEST_F(FirstPlayTest, AReleaseTooEarlyShowsTheRedHintOnTheRunTheAgainButtonStarts) {
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    press();
    wait(0.5);
    release();
    ASSERT_TRUE(game->isPaused);
    wait(1.1);
    EXPECT_TRUE(get(keys::tooEarly));

    dispatcher()->dispatchTouchBegan(game->againBtn->getPosition());
    dispatcher()->dispatchTouchEnded(game->againBtn->getPosition());
    step();
    stage::Scene* again = director()->getRunningScene();
    ASSERT_EQ(again->getName(), "tutorial");
    auto* second = dynamic_cast<FirstPlay*>(again->getChildAt(0));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, game);
    layer = second;

    ASSERT_GT(runUntil([second] { return second->text5Label != nullptr; }, 6), 0);
    EXPECT_EQ(second->text5Label->getString(), "T5");
    EXPECT_EQ(second->text5Label->getTextColor(), stage::Color4B(255, 0, 0, 255));
    EXPECT_EQ(second->text5Label->getOpacity(), 0);
    wait(2.0);
    EXPECT_EQ(second->text5Label->getOpacity(), 255);
    ASSERT_GT(runUntil([second] { return second->jumpBtnEnabled; }, 4), 0);
    press();
    EXPECT_FALSE(second->text5Label->isVisible());
}

TEST_F(FirstPlayTest, OnlyTheLiftOfAPressOnTheControlJumps) {
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);

    // a touch that began beside the control and ends on it does nothing at all
    dispatcher()->dispatchTouchBegan(Vec2(100, 700));
    EXPECT_EQ(game->playState, 1);
    dispatcher()->dispatchTouchMoved(control());
    dispatcher()->dispatchTouchEnded(control());
    EXPECT_TRUE(game->isStand);
    EXPECT_TRUE(game->jumpBtnEnabled);
    EXPECT_EQ(game->playState, 1);
    EXPECT_TRUE(shows("energy01.png"));

    // a press that slides off stands the charging hero up; its lift beside the control jumps nowhere
    press();
    game->isCharging = true;
    game->hero->setheroState(4);
    dispatcher()->dispatchTouchMoved(control() + Vec2(0, 200));
    EXPECT_FALSE(game->isCharging);
    EXPECT_EQ(game->hero->getheroState(), 1);
    dispatcher()->dispatchTouchEnded(control() + Vec2(0, 200));
    EXPECT_TRUE(shows("energy01.png"));
    EXPECT_TRUE(game->isStand);
    EXPECT_TRUE(game->jumpBtnEnabled);
    EXPECT_FALSE(game->isPaused);

    // the control's area reaches 10 beyond its picture
    const stage::Rect box = game->energyBtn->getBoundingBox();
    EXPECT_TRUE(game->insideControl(Vec2(box.getMinX() - 10, box.getMinY() - 10)));
    EXPECT_TRUE(game->insideControl(Vec2(box.getMaxX() + 10, box.getMaxY() + 10)));
    EXPECT_FALSE(game->insideControl(Vec2(box.getMaxX() + 11, box.getMidY())));
}

// The slide follows every claimed touch, also one that began beside the control: on the control
// it shows pressed, off it the charging hero stands up. Its lift beside the control's press still
// jumps nowhere.
TEST_F(FirstPlayTest, ASlideOffTheControlStandsTheChargingHeroWhereverItBegan) {
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    game->isCharging = true;
    game->hero->setheroState(4);
    dispatcher()->dispatchTouchBegan(control() + Vec2(0, 300));
    dispatcher()->dispatchTouchMoved(control());
    EXPECT_TRUE(shows("energy02.png"));
    EXPECT_TRUE(game->isCharging);
    dispatcher()->dispatchTouchMoved(control() + Vec2(0, 300));
    EXPECT_FALSE(game->isCharging);
    EXPECT_EQ(game->hero->getheroState(), 1);
    dispatcher()->dispatchTouchMoved(control());
    dispatcher()->dispatchTouchEnded(control());
    EXPECT_TRUE(shows("energy01.png"));
    EXPECT_TRUE(game->isStand);
    EXPECT_TRUE(game->jumpBtnEnabled);
    EXPECT_EQ(game->playState, 1);
}

TEST_F(FirstPlayTest, TheHeroWrapsRoundTheVisibleEdgesOnAnyPhone) {
    struct View {
        const char* name;
        stage::Size frame;
        float left; // visible left edge in design units
    };
    for (const View& view : {View{"design", stage::Size(852, 1136), 0}, View{"tall phone", stage::Size(1080, 2340), 164}}) {
        SCOPED_TRACE(view.name);
        director()->setFrameSize(view.frame);
        FirstPlay* game = open();
        ASSERT_NE(game, nullptr);
        const float left = ScreenAnchors::visibleRect().getMinX();
        const float right = ScreenAnchors::visibleRect().getMaxX();
        EXPECT_NEAR(left, view.left, 0.5);
        const float half = 189.0f / 2;
        // in the air, drifting at 100 a second one way or the other
        game->isStand = false;
        game->currentPlat = nullptr;
        game->snapToPlatform = false;
        game->jumpSpeed = 0;
        game->hero->setheroLocation(1);

        game->lastPlatSpeed = 200;
        game->hero->setPosition(right + half - 1, 600);
        game->platformStep(kStep);
        EXPECT_FLOAT_EQ(game->hero->getPositionX(), left - half);

        game->lastPlatSpeed = -200;
        game->hero->setPosition(left - half + 1, 600);
        game->platformStep(kStep);
        EXPECT_FLOAT_EQ(game->hero->getPositionX(), right + half);
        layer = nullptr;
        stage::Director::resetForTests();
    }
}

TEST_F(FirstPlayTest, SettingFilePlacesTheCharacterAndItsZonesBrakeAndTriggerOnce) {
    FirstPlay* game = open();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->npcs.size(), 1u);
    Npc* bramble = game->npcs[0].get();
    EXPECT_EQ(bramble->getNpcNumber(), 2);
    EXPECT_TRUE(bramble->getIsTalking()); // it speaks at once, its bubble on its own figure
    EXPECT_EQ(bramble->getnpcTalkLayer(), nullptr);
    EXPECT_TRUE(bramble->GetSprite()->isFlippedX());
    EXPECT_EQ(bramble->getPosition(), Vec2(ScreenAnchors::center().x - 220, 205));
    ASSERT_EQ(game->brakeBlocks.size(), 1u);
    ASSERT_EQ(game->triggerBlocks.size(), 2u);
    ASSERT_EQ(game->pendingAnimations.size(), 1u);
    EXPECT_TRUE(game->animationPending);
    EXPECT_EQ(game->pendingAnimations[0]->getAnimation()->getLoops(), 2u);
    EXPECT_TRUE(game->triggerBlocks[1]->isFlippedX());

    // climbing through the braking zone loses speed twice as fast; falling through it does not
    game->hero->setPosition(game->brakeBlocks[0]->getPosition());
    game->jumpSpeed = 500;
    game->zoneStep(kStep);
    EXPECT_FLOAT_EQ(game->jumpSpeed, 500 - 2412 * kStep);
    game->jumpSpeed = -500;
    game->zoneStep(kStep);
    EXPECT_FLOAT_EQ(game->jumpSpeed, -500);

    // the first trigger zone entered spends the one trigger; zone 1 has no animation of its own
    struct Crossing {
        int first;
        bool zoneZeroPlays;
    };
    for (const Crossing& c : {Crossing{1, false}, Crossing{0, true}}) {
        SCOPED_TRACE(c.first);
        game->animationPending = true;
        for (auto& zone : game->triggerBlocks)
            zone->stopAllActions();
        game->hero->setPosition(game->triggerBlocks[static_cast<size_t>(c.first)]->getPosition());
        game->zoneStep(kStep);
        EXPECT_FALSE(game->animationPending);
        EXPECT_EQ(game->triggerBlocks[1]->getNumberOfRunningActions(), 0u);
        game->hero->setPosition(game->triggerBlocks[0]->getPosition());
        game->zoneStep(kStep);
        EXPECT_EQ(game->triggerBlocks[0]->getNumberOfRunningActions(), c.zoneZeroPlays ? 1u : 0u);
    }
}

TEST_F(FirstPlayTest, APlatformThatBlinkedAwayCatchesNobody) {
    FirstPlay* game = open();
    ASSERT_NE(game, nullptr);
    for (const bool blinked : {false, true}) {
        SCOPED_TRACE(blinked ? "blinked away" : "still there");
        Platformer* plat = Platformer::createWithSpeed(0, "valleyLong.png", Vec2(426, 600), DirRight, PlatBlink,
                                                       JumpNone, 1, 0);
        game->worldLayer->addChild(plat, 15);
        game->platforms.assign(1, stage::RefPtr<Platformer>(plat));
        if (blinked)
            game->remove(plat);
        game->isStand = false;
        game->currentPlat = nullptr;
        game->snapToPlatform = false;
        game->jumpStart = Vec2(426, 300);
        game->jumpSpeed = -300;
        game->hero->setPosition(426, 620);
        game->platformStep(kStep);
        EXPECT_EQ(game->isStand, !blinked);
        EXPECT_EQ(game->currentPlat, blinked ? nullptr : plat);
    }
}

TEST_F(FirstPlayTest, WithoutItsContentTheTutorialStillReachesTheControl) {
    stage::Assets::shared().clear();
    stage::LogCapture log;
    FirstPlay* game = openUntilControl();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->jumpBtnEnabled);
    EXPECT_EQ(game->text3Label, nullptr);
    EXPECT_GE(log.count("levelsGame/levels/Chapter00.xml"), 1);
    EXPECT_GE(log.count("levelsGame/levels/setting00.xml"), 1);
    EXPECT_GE(log.count("levelsGame/levels/FIRSTtalking.xml"), 1);
    press();
    wait(6);
    release();
    // four empty platforms of the default kind: nothing to stand on but the first, and no goal
    wait(3);
    EXPECT_FALSE(get(keys::FirstPlay));
}

} // namespace
