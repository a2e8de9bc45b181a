/*
 * Plays the interlude scene of each level headlessly, frame by frame, and checks what the scene
 * tree, the settings, the audio and the director hold at chosen times. A test stores the level in
 * the settings, opens the scene through the fixture and advances simulated time; the scene's
 * dialogues and timers then drive it to completion. Completion is read from the tree itself, as a
 * "Completed" text and a next button among the layer's children. The helpers that search the tree
 * read the fixture's layer, so a test has to open a scene before it uses them. Engine services are
 * process-wide singletons, hence the resets around each test and between the passes of a loop.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/tutorial/First.h"
#include "stage/audio/Audio.h"
#include "stage/audio/SilentAudio.h"
#include "stage/base/RefPtr.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFlipX.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItem.h"
#include "stage/particles/ParticleSystem.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/storage/Settings.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/LogCapture.h"
#include "tests/game/GameTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One simulated frame in seconds. Times in the tests become whole numbers of these, so results do
// not depend on how fast the machine runs.
constexpr float kStep = 1.0f / 60;

using stage::ScreenAnchors;
using stage::Vec2;

// The interlude on the small character table and dialogues under fixtures/ (every line lasts about
// 1.7 s: a 0.5 s delay and the bubble's own second), with the frames and images it names made in
// code: figures of NPC n are "figNN_01.png", 100 wide and 200 + n high, so that a character's size
// tells which figure it got.
class FirstTest : public ::testing::Test {
  protected:
    // Clears what an earlier test could leave in the singletons, then registers the pictures. This
    // has to be done before open(), because the scene looks its frames up while it is built and
    // plays.
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/tutorial/fixtures");
        stage::Audio::shared().setBackend(nullptr);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        // The height carries the character's number: 2 gives "fig02_01.png" at 100 x 202 and 10
        // gives "fig10_01.png" at 100 x 210. The valley test recognises its two characters by
        // these sizes.
        for (int n : {1, 2, 9, 10, 14, 18, 20, 23})
            addFrame("fig" + twoDigits(n) + "_01.png", 100, 200.0f + static_cast<float>(n));
        addFrame("stand01.png", 189, 200);
        addFrame("shadow01.png", 120, 32);
        for (const char* bubble : {"mainGame/dialog01.png", "mainGame/dialog02.png", "mainGame/dialog03.png"})
            addFrame(bubble, 180, 180);
        for (const char* picture : {"platform/valley01.jpg", "platform/kingdom01.jpg", "platform/canyon01.jpg",
                                    "platform/canyon02.png", "platform/canyon03.png", "mainGame/fogBG.png"})
            addFrame(picture, 852, 1280);
        addFrame("startUI/origan01.png", 360, 420);
        addFrame("startUI/origan02.png", 380, 440);
        addFrame("startUI/origanplat.png", 852, 300);
        for (int k = 1; k <= 5; ++k)
            addFrame("monster0" + std::to_string(k) + ".png", 320, 220);
        addFrame("kingdomNormal.png", 480, 120);
        addFrame("kingdomB03.png", 200, 300);
        addFrame("kingdomB04.png", 200, 300);
        addFrame("kingdomBleachers02.png", 852, 420);
        addFrame("caveM02.png", 400, 900);
        addFrame("caveM03.png", 360, 800);
        addFrame("mainGame/next01.png", 170, 110);
        addFrame("mainGame/next02.png", 170, 110);
    }
    // The fixture's own reference goes first, so that it does not keep the layer alive past the
    // engine's reset.
    void TearDown() override {
        layer = nullptr;
        gametest::resetEngine();
    }

    // Pads numbers below ten with one zero: 9 gives "09", 10 stays "10".
    static std::string twoDigits(int n) { return std::string(n < 10 ? "0" : "").append(std::to_string(n)); }
    static void addFrame(const std::string& name, float width, float height) {
        gametest::addFrame(name, width, height);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }
    // Rounds to the nearest frame, since a float quotient can land just under a whole number and a
    // plain cast would then drop a frame. 0.35 s makes 21 frames, 2.55 s makes 153.
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }
    /// Steps until `done` holds; false when it still does not after `limit` seconds.
    static bool waitFor(const std::function<bool()>& done, float limit) {
        // The condition is tested before each step, so one that already holds costs no time and
        // the scene stops on the first frame that meets it.
        for (int i = 0; i < static_cast<int>(limit / kStep) && !done(); ++i)
            step();
        // Asked once more because the loop can end on its limit right after the last step. The
        // condition may therefore run again after it has held and should have no side effects.
        return done();
    }
    // With the backend set to null in SetUp, the tests read the last music path and its looping
    // from this silent player.
    static stage::SilentAudio* audio() { return stage::Audio::shared().silent(); }
    static void tap(Vec2 at) {
        director()->getEventDispatcher()->dispatchTouchBegan(at);
        director()->getEventDispatcher()->dispatchTouchEnded(at);
    }

    // The level reaches the scene through the settings, as createScene() takes no argument; it
    // must be stored before the scene is created.
    First* open(int level) {
        set(keys::CurrentLevels, level);
        director()->setSceneChangeObserver([this](stage::Scene* scene) { sceneNames.push_back(scene->getName()); });
        stage::Scene* scene = First::createScene();
        if (!scene)
            return nullptr;
        director()->runWithScene(scene);
        // Forgets any name reported while the interlude itself was started, so the list holds just
        // the scenes that follow it.
        sceneNames.clear();
        // The unchecked cast relies on the interlude layer being the scene's first child. Holding
        // it in a RefPtr keeps it readable after another scene has taken over.
        layer = static_cast<First*>(scene->getChildAt(0));
        return layer.get();
    }

    /// The "Completed" texts the layer holds.
    std::vector<stage::Label*> completedLabels() const {
        // Matches the exact English text, which is why SetUp fixes the language. A label counts
        // from the moment it is added, even while fully transparent.
        std::vector<stage::Label*> out;
        for (stage::Node* child : layer->getChildren())
            if (auto* label = dynamic_cast<stage::Label*>(child); label && label->getString() == "Completed")
                out.push_back(label);
        return out;
    }
    /// The next buttons: the items of the layer's menus.
    std::vector<stage::MenuItem*> nextButtons() const {
        // Goes two levels down, because a button is a child of a menu and the menu is a child of
        // the layer.
        std::vector<stage::MenuItem*> out;
        for (stage::Node* child : layer->getChildren())
            if (auto* menu = dynamic_cast<stage::Menu*>(child))
                for (stage::Node* item : menu->getChildren())
                    if (auto* button = dynamic_cast<stage::MenuItem*>(item))
                        out.push_back(button);
        return out;
    }
    bool completed() const { return !completedLabels().empty(); }
    /// The layer's sprite showing the frame (or image) `name`.
    stage::Sprite* spriteOf(const stage::Node* parent, const std::string& name) const {
        // Returns null both when the frame is not in the cache and when no direct child shows it.
        // Grandchildren are not searched, so sprites of the back layer need that layer as the
        // parent.
        stage::SpriteFrame* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(name);
        for (stage::Node* child : parent->getChildren())
            if (auto* sprite = dynamic_cast<stage::Sprite*>(child); sprite && frame && sprite->isFrameDisplayed(frame))
                return sprite;
        return nullptr;
    }

    stage::RefPtr<First> layer;
    std::vector<std::string> sceneNames;
};

TEST_F(FirstTest, ValleyCompletesWhenHobbsLastLineLeavesItsKey) {
    ASSERT_NE(open(1), nullptr);
    const Vec2 center = ScreenAnchors::center();
    EXPECT_EQ(audio()->lastMusicPath(), "music/forest.mp3");
    EXPECT_TRUE(audio()->musicLoops());

    // the characters stand in the back layer, sized to their figures and anchored at their lower left
    Npc* bramble = layer->getNpc2();
    Npc* hobb = layer->getNpc10();
    ASSERT_NE(bramble, nullptr);
    ASSERT_NE(hobb, nullptr);
    EXPECT_EQ(bramble->getParent(), layer->getBackLayer());
    EXPECT_EQ(bramble->getPosition(), center + Vec2(0, -304));
    EXPECT_EQ(bramble->getLocalZOrder(), 11);
    EXPECT_EQ(bramble->getContentSize(), stage::Size(100, 202));
    EXPECT_EQ(bramble->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(hobb->getPosition(), center + Vec2(256, -440));
    EXPECT_EQ(hobb->getContentSize(), stage::Size(100, 210));
    EXPECT_EQ(hobb->getnpcTalkLayer(), layer->getBackLayer());
    EXPECT_TRUE(hobb->getIsTalking()); // at once
    EXPECT_FALSE(bramble->getIsTalking());

    // Hobb's first piece leaves nothing; the scene waits for his last
    wait(2.5f);
    // At 2.5 s the first line, about 1.7 s long, is over, so talking here means that a later piece
    // is running.
    EXPECT_TRUE(hobb->getIsTalking());
    EXPECT_FALSE(completed());
    ASSERT_TRUE(waitFor([&] { return completed(); }, 5));
    EXPECT_EQ(hobb->getNpcKeys(), 0); // consumed
    EXPECT_FALSE(hobb->getIsTalking());
    EXPECT_EQ(completedLabels().size(), 1u);
    EXPECT_EQ(nextButtons().size(), 1u);
}

TEST_F(FirstTest, CompletionFadesTheLoadingTextFlashesCompletedAndFadesTheButtonIn) {
    // Level 4 completes while it opens, so no frame has passed yet and the moments below count
    // from the completion.
    ASSERT_NE(open(4), nullptr);
    stage::Label* loading = layer->getLoadingLabel();
    const Vec2 bottom = ScreenAnchors::bottom();
    ASSERT_EQ(completedLabels().size(), 1u);
    stage::Label* completedText = completedLabels()[0];
    stage::MenuItem* next = nextButtons()[0];
    EXPECT_EQ(completedText->getPosition(), Vec2(bottom.x, bottom.y + 1.5f * loading->getContentSize().height));
    EXPECT_EQ(completedText->getLocalZOrder(), 101);
    EXPECT_EQ(next->getPosition(), Vec2(bottom.x, bottom.y + 100));
    EXPECT_EQ(next->getParent()->getLocalZOrder(), 50);

    // Seconds since the completion and the opacities, 0 to 255, expected then.
    struct Moment {
        float at;
        int loading, completed, next;
    };
    const Moment moments[] = {
        {0.0f, 255, 0, 0}, {0.5f, 0, 0, 0}, {1.0f, 0, 255, 0}, {1.5f, 0, 0, 0}, {3.0f, 0, 0, 0}, {3.5f, 0, 0, 255},
    };
    float now = 0;
    for (const Moment& m : moments) {
        // Waits for the difference to the previous moment, so the table must stay in ascending
        // order: from 1.5 to 3.0 it runs 90 frames.
        wait(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        // A linear fade over half a second changes by 255 / 30 = 8.5 a frame, so a tolerance of 3
        // is narrower than one frame.
        EXPECT_NEAR(loading->getOpacity(), m.loading, 3);
        EXPECT_NEAR(completedText->getOpacity(), m.completed, 3);
        EXPECT_NEAR(next->getOpacity(), m.next, 3);
    }
    // A blink still running would raise the opacity again after the fade, which the moments above
    // could miss.
    EXPECT_EQ(loading->getNumberOfRunningActions(), 0u); // its blinking stopped for good
}

TEST_F(FirstTest, LevelsWithoutAPerformanceCompleteAtOnceAndTheirNextButtonLeadsToLevelSelection) {
    for (int level : {4, 0, 5, -1}) {
        SCOPED_TRACE(level);
        ASSERT_NE(open(level), nullptr);
        step();
        EXPECT_EQ(completedLabels().size(), 1u);
        ASSERT_EQ(nextButtons().size(), 1u);
        // The fog picture belongs to level 4; the other three numbers have to complete without it.
        EXPECT_EQ(spriteOf(layer.get(), "mainGame/fogBG.png") != nullptr, level == 4);

        // live while still transparent
        tap(nextButtons()[0]->getPosition());
        step();
        // While the flip runs, the transition is itself the running scene; the level selection is
        // reported once it has ended, hence the wait of 1.1 s for a flip of 1 s.
        auto* flip = dynamic_cast<stage::TransitionFlipX*>(director()->getRunningScene());
        ASSERT_NE(flip, nullptr);
        EXPECT_FLOAT_EQ(flip->getDuration(), 1.0f);
        EXPECT_EQ(flip->getOrientation(), stage::Orientation::RightOver);
        EXPECT_FALSE(stage::Audio::shared().isBackgroundMusicPlaying());
        wait(1.1f);
        // A single entry also shows that the transition was not reported as a scene of its own.
        ASSERT_EQ(sceneNames.size(), 1u);
        EXPECT_EQ(sceneNames[0], "levels");
        layer = nullptr;
        stage::Director::resetForTests();
    }
}

TEST_F(FirstTest, NextButtonStopsTheMusic) {
    ASSERT_NE(open(3), nullptr);
    ASSERT_TRUE(waitFor([&] { return completed(); }, 9));
    // Without this, the check after the tap would also pass if no music had ever played.
    ASSERT_TRUE(stage::Audio::shared().isBackgroundMusicPlaying());
    tap(nextButtons()[0]->getPosition());
    // No frame is stepped after the tap, so the music has to stop in the button's own callback and
    // not later with the scene change.
    EXPECT_FALSE(stage::Audio::shared().isBackgroundMusicPlaying());
}

TEST_F(FirstTest, EachCompletionAddsItsOwnTextAndButton) {
    ASSERT_NE(open(4), nullptr);
    // Opening level 4 has completed once already. A further call is not ignored, so code that
    // wants one text and one button must call it once.
    layer->loadingComplete();
    EXPECT_EQ(completedLabels().size(), 2u);
    EXPECT_EQ(nextButtons().size(), 2u);
}

TEST_F(FirstTest, KingdomWithoutTheFlyingWarLetsTheHeroCrossAloneAndCompletes) {
    set(keys::Level3Hide, true); // an earlier visit's answer is replaced
    ASSERT_NE(open(2), nullptr);
    Npc* talker = layer->getHeroTalker();
    ASSERT_NE(talker, nullptr);
    EXPECT_EQ(talker->getPosition(), ScreenAnchors::bottom() + Vec2(0, 164));
    // His own figure is transparent; the speech is attached to the layer instead, as the next line
    // checks.
    EXPECT_EQ(talker->getOpacity(), 0);
    EXPECT_EQ(talker->getnpcTalkLayer(), layer.get());
    EXPECT_EQ(talker->getNpcDialog(), 43);
    EXPECT_TRUE(talker->getIsTalking());
    EXPECT_EQ(audio()->lastMusicPath(), "music/glowwormHole.mp3");
    ASSERT_NE(layer->getNpc23(), nullptr);
    EXPECT_FALSE(layer->getNpc23()->isVisible());

    ASSERT_TRUE(waitFor([&] { return completed(); }, 4));
    EXPECT_EQ(talker->getNpcDialog(), 44);
    EXPECT_TRUE(talker->getIsTalking());
    // Tells a stored false from a key that was erased.
    EXPECT_TRUE(stage::Settings::shared().hasKey("Level3Hide"));
    EXPECT_FALSE(get(keys::Level3Hide));

    // the answer leaves no key: nothing more happens, the king stays and the army never comes
    wait(4);
    EXPECT_EQ(completedLabels().size(), 1u);
    EXPECT_NE(layer->getNpc18(), nullptr);
    EXPECT_FALSE(layer->getNpc23()->isVisible());
    EXPECT_EQ(audio()->lastMusicPath(), "music/glowwormHole.mp3");
    // Tag 1 is the bleachers sprite that arrives with the army in the other kingdom test.
    EXPECT_EQ(layer->getChildByTag(1), nullptr);
}

TEST_F(FirstTest, KingdomWithTheFlyingWarCompletesOnlyWhenTheHeroJoinsTheArmy) {
    set(keys::FlyWar, true);
    ASSERT_NE(open(2), nullptr);
    Npc* talker = layer->getHeroTalker();
    ASSERT_NE(talker, nullptr);

    // key 67: he remembers; the army music plays once, and the scene does not complete yet
    ASSERT_TRUE(waitFor([&] { return talker->getNpcDialog() == 45; }, 4));
    EXPECT_TRUE(talker->getIsTalking());
    // The same setting that the visit without the flying war leaves false.
    EXPECT_TRUE(get(keys::Level3Hide));
    EXPECT_EQ(audio()->lastMusicPath(), "music/army.mp3");
    EXPECT_FALSE(audio()->musicLoops());
    EXPECT_FALSE(completed());

    // key 68: the flash, the armoured king instead of the old one, the hero and his dais gone
    Npc* king = layer->getNpc18();
    ASSERT_NE(king, nullptr);
    // Keeps the old king alive after the scene drops him, so that his parent can still be read
    // below.
    stage::RefPtr<Npc> oldKing(king);
    ASSERT_TRUE(waitFor([&] { return completed(); }, 4));
    EXPECT_EQ(layer->getNpc18(), nullptr);
    EXPECT_EQ(oldKing->getParent(), nullptr);
    Npc* armoured = layer->getNpc23();
    EXPECT_TRUE(armoured->isVisible());
    EXPECT_TRUE(armoured->getIsTalking());
    // The hero, his talker and the dais are moved far off screen rather than removed, so their
    // getters still return them.
    EXPECT_EQ(talker->getPosition(), Vec2(-1000, -1000));
    EXPECT_EQ(layer->getHero()->getPosition(), Vec2(-1000, -1000));
    // A movement still running could carry him back from there.
    EXPECT_EQ(layer->getHero()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(layer->getKingdomSprite()->getPosition(), Vec2(-1000, -1000));
    stage::Sprite* flash = spriteOf(layer.get(), "mainGame/fogBG.png");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->getLocalZOrder(), 20);
    auto* bleachers = dynamic_cast<stage::Sprite*>(layer->getChildByTag(1));
    ASSERT_NE(bleachers, nullptr);
    EXPECT_EQ(bleachers, spriteOf(layer.get(), "kingdomBleachers02.png"));
    EXPECT_EQ(bleachers->getPosition(), ScreenAnchors::bottom() + Vec2(0, 199));
    wait(0.35f);
    EXPECT_EQ(spriteOf(layer.get(), "mainGame/fogBG.png"), nullptr); // the flash is over

    // key 69: the army answers and flies off after the king's call, the king last
    stage::LogCapture log;
    // The king is the last entry; the height and departure checks rely on both lists having the
    // same order.
    Npc* army[] = {layer->getNpc9(), layer->getNpc20(), layer->getNpc14Left(), layer->getNpc14Right(), armoured};
    std::vector<float> before;
    for (Npc* npc : army)
        before.push_back(npc->getPositionY());
    ASSERT_TRUE(waitFor([&] { return log.count("king's fighting.") == 1; }, 4));
    for (Npc* npc : {layer->getNpc9(), layer->getNpc20(), layer->getNpc14Left(), layer->getNpc14Right()})
        EXPECT_TRUE(npc->getIsTalking());
    bool particle = false;
    for (stage::Node* child : layer->getChildren())
        particle = particle || (dynamic_cast<stage::ParticleSystem*>(child) &&
                                child->getPosition() == ScreenAnchors::bottom() && child->getLocalZOrder() == 4);
    EXPECT_TRUE(particle);
    // the bobs move them by 65 at most; a departure by 1000
    wait(1.5f);
    // The limit of 100 lies between the bobbing of 65 and the departure of 1000, so it fails as
    // soon as one of them has properly left.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_LT(army[i]->getPositionY() - before[i], 100) << i;
    wait(6.5f);
    // A departure of 1000 with a bob of 65 against it still leaves 935, so 900 holds wherever in
    // the bob the first height was taken.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_GT(army[i]->getPositionY() - before[i], 900) << i;
    // The army's departure does not complete the scene a second time.
    EXPECT_EQ(completedLabels().size(), 1u);
}

TEST_F(FirstTest, CanyonCompletesAfterEightSecondsAsTheHeroAndMonaRise) {
    ASSERT_NE(open(3), nullptr);
    const Vec2 bottom = ScreenAnchors::bottom();
    EXPECT_EQ(audio()->lastMusicPath(), "music/flyOver.mp3");
    EXPECT_TRUE(audio()->musicLoops());
    Hero* hero = layer->getHero();
    Npc* mona = layer->getNpc9();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(mona, nullptr);
    EXPECT_EQ(hero->getParent(), layer.get());
    EXPECT_EQ(hero->getPosition(), Vec2(bottom.x, bottom.y - 360));
    EXPECT_EQ(mona->getPosition(), Vec2(bottom.x, bottom.y - 300));
    stage::Sprite* right = spriteOf(layer->getBackLayer(), "caveM03.png");
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(right->isFlippedX());
    EXPECT_EQ(right->getPosition(), ScreenAnchors::rightBottom() + Vec2(-180, 0));
    EXPECT_EQ(spriteOf(layer->getBackLayer(), "caveM02.png")->getPosition(),
              ScreenAnchors::leftBottom() + Vec2(200, 0));

    // they rise into sight, hover over the canyon and fly off as the performance ends
    wait(1);
    // After the first second they have not yet begun to rise.
    EXPECT_NEAR(hero->getPositionY(), bottom.y - 360, 1);
    wait(2.55f); // 3.55 s
    const float hover = ScreenAnchors::center().y - 120;
    EXPECT_NEAR(hero->getPositionY(), hover, 2);
    // Mona keeps the lead of 60 she started with, -300 against -360.
    EXPECT_NEAR(mona->getPositionY(), hover + 60, 2);
    wait(2.9f); // 6.45 s: still in sight
    EXPECT_LT(hero->getPositionY(), ScreenAnchors::visibleRect().getMaxY());
    wait(1.45f); // 7.9 s: gone above
    EXPECT_GT(hero->getPositionY(), ScreenAnchors::visibleRect().getMaxY());
    // The waits add up to 474 frames here and 483 after the next one, which brackets the 480
    // frames of eight seconds.
    EXPECT_FALSE(completed());
    wait(0.15f);
    EXPECT_EQ(completedLabels().size(), 1u);
}

TEST_F(FirstTest, EveryPerformanceBuildsWithoutItsContent) {
    // Undoes the content and pictures that SetUp provided, so each scene is built with nothing to
    // find.
    stage::Assets::shared().clear();
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    for (int level : {1, 2, 3, 4}) {
        SCOPED_TRACE(level);
        ASSERT_NE(open(level), nullptr);
        wait(9);
        // only the canyon's timer and the fog's at-once completion need no content
        EXPECT_EQ(completed(), level >= 3);
        layer = nullptr;
        stage::Director::resetForTests();
    }
}

} // namespace
