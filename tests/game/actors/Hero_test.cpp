/*
 * Drives the hero through its actions and the director's main loop, and checks state, location,
 * combo, time scale, last animation type and shown frame. The setters put the hero straight into a
 * starting situation, an action is called, and step() runs frames of 1/60 s until the animation
 * has ended. The time scale belongs to the director's scheduler and outlives a single action, as
 * the fast-frames flag does, so the tests set both up before they check them. Frames go into the
 * cache before the hero is built, because initHero takes its first picture from there.
 */
#include "game/actors/Hero.h"
#include "game/app/LoadingAssets.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/util/LogCapture.h"
#include "stage/util/Random.h"
#include "tests/game/actors/ActorFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using actortest::ActorFixture;

constexpr const char* kJumpSound = "music/jump.mp3";

// A hero of set 1 standing in the running scene, built as every scene builds it. The fixture table
// (fixtures/levelsGame/levels/HEROdetail.xml) gives most animations two frames at 0.2 s.
class HeroTest : public ActorFixture {
  protected:
    // The order matters: the base fixture empties the frame cache and starts the scene, the frames
    // follow, and only then is the hero built and added. setStand comes last because it sets the
    // combo to 1, which initHero leaves at 0.
    void SetUp() override {
        ActorFixture::SetUp();
        for (const char* base :
             {"stand", "charge", "jump", "dead", "land", "gesture", "wave", "cover", "unmask"})
            for (int k = 1; k <= 2; ++k)
                addFrame(base + std::string(k == 1 ? "01" : "02") + ".png");
        // The stand11 and stand12 frames belong to set 2, so a test can tell from the shown frame
        // which set is playing.
        for (const char* name :
             {"stand11.png", "stand12.png", "side01.png", "side02.png", "side03.png", "side04.png"})
            addFrame(name);
        addFrame("shadow01.png", 40, 20);
        hero = Hero::create();
        ASSERT_NE(hero, nullptr);
        hero->initHero(HeroPlain);
        scene->addChild(hero);
        hero->setStand();
    }

    // The name is looked up in the cache at the time of the call and compared with the frame the
    // sprite displays, so the name must be one that SetUp added.
    bool shows(const std::string& name) const { return hero->getSprite()->isFrameDisplayed(frame(name)); }
    // Counts every jump sound recorded so far; a caller that wants the sounds of one action takes
    // the difference of two calls.
    int jumpSounds() const {
        auto played = playedEffects();
        return static_cast<int>(std::count(played.begin(), played.end(), kJumpSound));
    }

    // Not owned here: the scene holds the hero as its child.
    Hero* hero = nullptr;
};

TEST_F(HeroTest, InitHeroTakesTheFirstFrameOfTheSetAndStandsInTheMiddle) {
    struct Case {
        heroNames set;
        const char* frame;
    };
    for (Case c : {Case{HeroPlain, "stand01.png"}, Case{HeroMasked, "stand11.png"}}) {
        // Set to a value other than 1.0 first, so that the check below proves initHero resets the
        // time scale.
        director()->getScheduler()->setTimeScale(0.5f);
        Hero* h = Hero::create();
        h->initHero(c.set);
        ASSERT_NE(h->getSprite(), nullptr);
        EXPECT_TRUE(h->getSprite()->isFrameDisplayed(frame(c.frame))) << c.frame;
        EXPECT_EQ(h->getSprite()->getParent(), h);
        EXPECT_EQ(h->getSprite()->getLocalZOrder(), 5);
        EXPECT_EQ(h->getplayerSize(), stage::Size(80, 120));
        EXPECT_EQ(h->getheroState(), 1);
        EXPECT_EQ(h->getheroLocation(), 1);
        EXPECT_EQ(h->getheroCombo(), 0) << "the combo is set by the first stand";
        EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    }
}

// Every action: its requirement, the state it leaves, the time scale, the fast frames, the animation
// it starts (lastAction) and the jump sound.
TEST_F(HeroTest, ActionsCheckTheirRequirementAndSetState) {
    // Marks an action that starts no animation; the last action is then compared with the value
    // read just before the call.
    constexpr int kUnchanged = -1;
    // The first group of numbers is written to the hero before the action, the want fields are
    // read back after it. A requirement can fail while part of the action still happens, so a
    // refused row also spells out scale and fast frames.
    struct Case {
        const char* name;
        void (Hero::*action)();
        int state, location, combo;
        float scale;
        bool fast;
        int wantState, wantLocation, wantCombo;
        float wantScale;
        bool wantFast;
        int wantLast;
        bool sound;
    };
    // In these rows state 1 is standing, 4 charging, 5 in the air, 6 landed, 7 dead and 8 fallen.
    // Refusals differ: a start jump in state 5 keeps state and combo but still puts the time scale
    // from 0.8 to 1.0 and ends the fast frames, while setJumpUp in state 1 touches nothing.
    // setJumpUp looks at the location before the combo, so location 2 with combo 2 gives the left
    // jump 44 and not the combo jump 11.
    const Case cases[] = {
        {"stand", &Hero::setStand, 5, 3, 3, 0.8f, true, 1, 1, 1, 1.0f, false, 1, false},
        {"start jump", &Hero::setStartJumpUp, 1, 1, 2, 0.8f, true, 4, 1, 1, 1.0f, false, 2, false},
        {"start jump in the air", &Hero::setStartJumpUp, 5, 1, 2, 0.8f, true, 5, 1, 2, 1.0f, false,
         kUnchanged, false},
        {"start jump dead", &Hero::setStartJumpUp, 7, 1, 2, 0.8f, false, 7, 1, 2, 1.0f, false, kUnchanged,
         false},
        {"start jump fallen", &Hero::setStartJumpUp, 8, 1, 2, 0.8f, false, 8, 1, 2, 1.0f, false, kUnchanged,
         false},
        {"jump from charge", &Hero::setJumpUp, 4, 1, 1, 0.8f, false, 5, 1, 1, 1.0f, false, 3, false},
        {"jump from landing", &Hero::setJumpUp, 6, 1, 1, 1.0f, false, 5, 1, 1, 1.0f, false, 3, false},
        {"jump while standing", &Hero::setJumpUp, 1, 1, 1, 0.8f, true, 1, 1, 1, 0.8f, true, kUnchanged,
         false},
        {"jump right", &Hero::setJumpUp, 6, 3, 1, 1.0f, false, 5, 3, 1, 0.8f, true, 43, false},
        {"jump left before combo", &Hero::setJumpUp, 4, 2, 2, 1.0f, false, 5, 2, 2, 0.8f, true, 44, false},
        {"jump combo", &Hero::setJumpUp, 6, 1, 2, 0.8f, true, 5, 1, 2, 0.8f, false, 11, false},
        {"jump special", &Hero::setJumpUp, 6, 1, 3, 1.0f, false, 5, 1, 3, 1.0f, false, 12, false},
        {"side jump while standing", &Hero::setJumpUp, 1, 3, 1, 1.0f, false, 1, 3, 1, 1.0f, false, kUnchanged,
         false},
        {"combo while standing", &Hero::setComboJump, 1, 1, 2, 1.0f, true, 1, 1, 2, 1.0f, true, kUnchanged,
         false},
        {"special from charge", &Hero::setComboJump02, 4, 1, 3, 0.8f, true, 5, 1, 3, 0.8f, false, 12, false},
        {"right needs location 3", &Hero::setJumpUpRight, 4, 1, 1, 1.0f, false, 4, 1, 1, 1.0f, false,
         kUnchanged, false},
        {"left needs location 2", &Hero::setJumpUpLeft, 6, 3, 1, 1.0f, false, 6, 3, 1, 1.0f, false,
         kUnchanged, false},
        {"left", &Hero::setJumpUpLeft, 6, 2, 1, 1.0f, false, 5, 2, 1, 0.8f, true, 44, false},
        {"dead in the air", &Hero::setDead, 5, 2, 1, 0.8f, true, 7, 2, 1, 1.0f, false, 4, false},
        {"dead on a platform", &Hero::setDead, 6, 1, 1, 0.8f, true, 6, 1, 1, 1.0f, false, kUnchanged, false},
        {"land", &Hero::setJumpEnd, 5, 2, 3, 0.8f, true, 6, 1, 1, 1.0f, false, 5, true},
        {"land while charging", &Hero::setJumpEnd, 4, 2, 3, 0.8f, true, 4, 2, 3, 1.0f, false, kUnchanged,
         false},
        {"fail after a fall", &Hero::setFailed, 8, 3, 2, 0.8f, true, 6, 1, 1, 1.0f, false, 7, false},
        {"fail in the air", &Hero::setFailed, 5, 3, 2, 0.8f, true, 5, 3, 2, 0.8f, false, kUnchanged, false},
        {"combo landing", &Hero::setComboJumpEnd, 5, 3, 1, 0.8f, false, 6, 1, 2, 1.0f, false, 10, true},
        {"combo landing on a platform", &Hero::setComboJumpEnd, 6, 1, 1, 0.8f, false, 6, 1, 1, 0.8f, false,
         kUnchanged, false},
        {"special landing", &Hero::setSpecailJumpEnd, 5, 2, 1, 0.8f, false, 6, 1, 3, 1.0f, false, 41, true},
        {"right landing keeps slow motion", &Hero::setJumpEndRight, 5, 1, 2, 0.8f, true, 6, 3, 2, 0.8f, false,
         53, true},
        {"left landing keeps slow motion", &Hero::setJumpEndLeft, 5, 3, 1, 0.8f, true, 6, 2, 1, 0.8f, false,
         57, true},
        {"left landing on a platform", &Hero::setJumpEndLeft, 6, 3, 1, 0.8f, true, 6, 3, 1, 0.8f, false,
         kUnchanged, false},
        {"ffk stand", &Hero::setFfkStand, 5, 3, 3, 0.8f, true, 1, 1, 1, 1.0f, false, 25, false},
        {"ffk jump", &Hero::setFfkJump, 4, 1, 1, 0.8f, true, 5, 1, 1, 1.0f, false, 26, false},
        {"ffk jump while standing", &Hero::setFfkJump, 1, 1, 1, 0.8f, true, 1, 1, 1, 0.8f, true, kUnchanged,
         false},
        {"blink keeps the state", &Hero::setBlink, 6, 2, 2, 0.8f, true, 6, 2, 2, 0.8f, false, 15, false},
        {"talk without a row", &Hero::setTalk, 6, 2, 2, 0.8f, true, 6, 2, 2, 0.8f, false, kUnchanged, false},
        {"tilt left", &Hero::setJumpUpAccLeft, 5, 2, 2, 0.8f, true, 5, 2, 2, 0.8f, false, kUnchanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before left behind, including fast frames and slow motion.
        hero->setStand();
        // Fast frames are reached here through a real side jump, which needs state 4 or 6 and
        // location 3. That jump also changes the state, the time scale and the last action, so the
        // row's own values are written after it.
        if (c.fast) {
            hero->setheroState(4);
            hero->setheroLocation(3);
            hero->setJumpUpRight();
            ASSERT_TRUE(hero->isFastFrames());
        }
        hero->setheroState(c.state);
        hero->setheroLocation(c.location);
        hero->setheroCombo(c.combo);
        director()->getScheduler()->setTimeScale(c.scale);
        // Read after the preparation, because the stand and the side jump above have already
        // changed the last action.
        const int lastBefore = hero->getLastAction();
        const int soundsBefore = jumpSounds();

        (hero->*c.action)();

        EXPECT_EQ(hero->getheroState(), c.wantState);
        EXPECT_EQ(hero->getheroLocation(), c.wantLocation);
        EXPECT_EQ(hero->getheroCombo(), c.wantCombo);
        EXPECT_FLOAT_EQ(timeScale(), c.wantScale);
        EXPECT_EQ(hero->isFastFrames(), c.wantFast);
        // An unchanged row with fast frames therefore expects 43, the side jump of the
        // preparation, and one without them expects 1, the stand.
        EXPECT_EQ(hero->getLastAction(), c.wantLast == kUnchanged ? lastBefore : c.wantLast);
        EXPECT_EQ(jumpSounds() - soundsBefore, c.sound ? 1 : 0);
    }
}

TEST_F(HeroTest, SpecialComboJumpBurstsBelowTheSprite) {
    // State 6 with combo 3 at location 1 makes setJumpUp choose the special jump.
    hero->setheroState(6);
    hero->setheroCombo(3);
    const std::size_t before = hero->getChildrenCount();
    hero->setJumpUp();
    ASSERT_EQ(hero->getChildrenCount(), before + 1);
    // The order of the children is left open: whichever of the first two is not the sprite is
    // taken as the burst.
    stage::Node* burst = hero->getChildAt(0) == hero->getSprite() ? hero->getChildAt(1) : hero->getChildAt(0);
    EXPECT_EQ(burst->getPosition(), stage::Vec2(0, -100));
}

TEST_F(HeroTest, StartJumpStopsTheSpriteEvenWhenRefused) {
    // The blink gives the sprite a running action, so there is something for the refused start
    // jump in state 5 to stop.
    hero->setBlink();
    ASSERT_GT(hero->getSprite()->getNumberOfRunningActions(), 0u);
    hero->setheroState(5);
    hero->setStartJumpUp();
    EXPECT_EQ(hero->getSprite()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hero->getheroState(), 5);
}

// The side jump slows the game to 0.8 and plays at 0.1 s a frame; the side landing keeps the slow
// motion, and the stand that ends the landing animation puts time back to 1.0.
TEST_F(HeroTest, SideJumpSlowMotionLastsUntilTheStandAfterTheLanding) {
    // A charge is needed first, since setJumpUp does nothing from a stand; location 3 then turns
    // the jump into the one to the right.
    hero->setStartJumpUp();
    hero->setheroLocation(3);
    hero->setJumpUp();
    ASSERT_EQ(hero->getLastAction(), 43);
    step(9); // about 0.11 s of game time: the second frame at 0.1 s a frame
    EXPECT_TRUE(shows("side02.png"));
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);

    hero->setJumpEndRight();
    EXPECT_EQ(hero->getheroState(), 6);
    step(28); // 0.37 s of game time: the 0.4 s landing still plays
    EXPECT_FLOAT_EQ(timeScale(), 0.8f);
    EXPECT_EQ(hero->getheroState(), 6);
    // Now 32 frames have passed since the landing: 32 / 60 * 0.8 is about 0.43 s of game time,
    // just past its 0.4 s, so the stand has taken over.
    step(4);
    EXPECT_EQ(hero->getLastAction(), 1);
    EXPECT_EQ(hero->getheroState(), 1);
    EXPECT_EQ(hero->getheroLocation(), 1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(HeroTest, AnimationEndReturnsToStandingOnlyForLandingsFailureAndGestures) {
    // 5, 7, 10 and 41 are the types started by the plain landing, the failure, the combo landing
    // and the special landing. The side landings 53 and 57 fall into the range 51 to 58 added
    // below.
    std::set<int> stands{5, 7, 10, 41};
    for (int t = 15; t <= 24; ++t)
        stands.insert(t);
    for (int t = 51; t <= 58; ++t)
        stands.insert(t);
    // Calls actAdd directly with each type, without playing anything. State 5 is restored each
    // time, so a stand shows up as state 1 and every other type must leave the 5 alone. The loop
    // runs beyond 58 to catch a range that reaches too far.
    for (int type = 0; type <= 70; ++type) {
        hero->setheroState(5);
        hero->setheroLocation(3);
        hero->actAdd(type);
        EXPECT_EQ(hero->getheroState(), stands.count(type) ? 1 : 5) << "type " << type;
    }
}

TEST_F(HeroTest, LandingStandsWhenItsAnimationEndsAndAChargeKeepsItsLastPose) {
    hero->setheroState(5);
    hero->setJumpEnd();
    step(1);
    EXPECT_TRUE(shows("land01.png"));
    // 23 frames are about 0.38 s, still inside the landing of two frames at 0.2 s; the three after
    // them bring it to about 0.43 s.
    step(22);
    EXPECT_EQ(hero->getheroState(), 6);
    step(3);
    EXPECT_EQ(hero->getheroState(), 1);
    EXPECT_EQ(hero->getLastAction(), 1);

    step(30); // the stand is over and has put its first frame back
    ASSERT_TRUE(shows("stand01.png"));
    hero->setStartJumpUp();
    // Half a second outlasts the charge animation, yet type 2 is not among those that end in a
    // stand, so the state stays 4.
    step(30);
    EXPECT_EQ(hero->getheroState(), 4) << "a charge waits for the release";
    EXPECT_EQ(hero->getLastAction(), 2);
    EXPECT_TRUE(shows("stand01.png")) << "the frame shown before the animation comes back";
}

TEST_F(HeroTest, ShadowShowsOnlyOnAPlatform) {
    stage::Sprite* shadow = hero->getShadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), hero->getSprite());
    EXPECT_EQ(shadow->getLocalZOrder(), -1);
    // 40 is half the sprite's width of 80, which centres the shadow under the figure.
    EXPECT_EQ(shadow->getPosition(), stage::Vec2(40, 14));
    EXPECT_EQ(shadow->getOpacity(), 255);

    struct Case {
        const char* name;
        int state;
        void (Hero::*action)();
        int opacity;
    };
    // The rows build on one another: the jump hides the shadow, death in the air keeps it hidden,
    // and the landing has to bring it back from 0 to 255.
    const Case cases[] = {
        {"charge", 1, &Hero::setStartJumpUp, 255},
        {"jump", 4, &Hero::setJumpUp, 0},
        {"dead", 5, &Hero::setDead, 0},
        {"land", 5, &Hero::setJumpEnd, 255},
        {"fallen, failing", 8, &Hero::setFailed, 255},
    };
    for (const Case& c : cases) {
        hero->setheroState(c.state);
        (hero->*c.action)();
        EXPECT_EQ(shadow->getOpacity(), c.opacity) << c.name;
    }
    EXPECT_EQ(hero->getShadow(), shadow) << "one shadow for the hero's life";
}

TEST_F(HeroTest, DuplicateRowsStartInTurnAndTheLastStays) {
    hero->setWave();
    step(1);
    EXPECT_TRUE(shows("wave01.png"));
    // After 30 frames, or 0.5 s, the first row's 0.4 s would be over. The last action is still 16,
    // so the end of that replaced animation must not have called the stand; it comes only after
    // the 0.8 s of the last row, which 50 frames cover.
    step(29); // the last row plays twice (0.8 s), the first only once (0.4 s)
    EXPECT_EQ(hero->getLastAction(), 16);
    step(20);
    EXPECT_EQ(hero->getLastAction(), 1);
}

TEST_F(HeroTest, RowsWithoutAnimationStopTheSpriteAndLeaveItsFrame) {
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {{"start 0", 18}, {"no row for type 20", 20}};
    for (const Case& c : cases) {
        hero->setBlink();
        // 15 frames are 0.25 s, so the blink is on its second frame at 0.2 s a frame, a picture
        // that differs from both the first frame and the stand.
        step(15);
        ASSERT_TRUE(shows("gesture02.png"));
        stage::LogCapture log;
        if (c.type == 18)
            hero->setSitDown();
        else
            hero->setTalk();
        // A full second later neither the picture nor the last action has moved, so the blink was
        // really stopped: had it run to its end, a stand would have followed and set the last
        // action to 1.
        step(60);
        EXPECT_EQ(hero->getLastAction(), 15) << c.name;
        EXPECT_TRUE(shows("gesture02.png")) << c.name;
        EXPECT_EQ(log.count("HEROdetail"), 0) << c.name << ": a row with start 0 needs no other key";
    }
}

TEST_F(HeroTest, TableErrorsNameTheFileRowAndKey) {
    stage::LogCapture log;
    // A missing loop count is reported but does not cost the animation: type 19 still starts. The
    // bad name pattern below does drop its row, which is why the last action stays 19 there.
    hero->setGetDown();
    EXPECT_EQ(log.count("levelsGame/levels/HEROdetail.xml: row 14: key \"loops\": missing, expected integer"),
              1);
    EXPECT_EQ(hero->getLastAction(), 19) << "played once";

    hero->setRotate();
    EXPECT_EQ(log.count("levelsGame/levels/HEROdetail.xml: row 15: key \"name\": \"rotate%s.png\" is not a "
                        "frame-name pattern with one integer conversion; row skipped"),
              1);
    EXPECT_EQ(hero->getLastAction(), 19);

    // After clear() the table can no longer be found. The landing reports the file once and still
    // moves from state 5 to 6, because the state does not depend on an animation having started.
    stage::Assets::shared().clear();
    log.clear();
    hero->setheroState(5);
    hero->setJumpEnd();
    EXPECT_EQ(log.count("levelsGame/levels/HEROdetail.xml"), 1);
    EXPECT_EQ(hero->getheroState(), 6) << "the state machine goes on without its table";
}

// Covering the eyes switches to set 2 and its stand follows 0.5 s later; uncovering and removing
// the mask come back to set 1.
TEST_F(HeroTest, CoverAndUncoverSwitchTheAnimationSet) {
    // Type 30 is not one of the types whose end leads to a stand, so this stand comes from the 0.5
    // s delay: 29 frames are about 0.48 s and two more make about 0.52 s.
    hero->setCoverEyes();
    EXPECT_EQ(hero->getHeroNumber(), HeroMasked);
    EXPECT_EQ(hero->getLastAction(), 30);
    step(29);
    EXPECT_EQ(hero->getLastAction(), 30);
    step(2);
    EXPECT_EQ(hero->getLastAction(), 1);
    step(1);
    EXPECT_TRUE(shows("stand11.png"));

    // The hero number is already back to set 1 when the call returns, although the animation just
    // started was looked up in set 2. The two steps cannot be swapped without losing that
    // animation.
    hero->setUncoverEyes();
    EXPECT_EQ(hero->getLastAction(), 6) << "the uncovering comes from set 2";
    EXPECT_EQ(hero->getHeroNumber(), HeroPlain);
    step(32);
    EXPECT_EQ(hero->getLastAction(), 1);
    EXPECT_TRUE(shows("stand01.png"));

    hero->setCoverEyes();
    step(32);
    hero->setRemoveMask();
    EXPECT_EQ(hero->getLastAction(), 23);
    EXPECT_EQ(hero->getHeroNumber(), HeroPlain);
    // Type 23 does end in a stand, so here the wait is the animation's own length: 25 frames are
    // about 0.42 s.
    step(25);
    EXPECT_EQ(hero->getLastAction(), 1);
    EXPECT_TRUE(shows("stand01.png"));
}

// The draw goes from 1 to 6: 1 starts animation 15, 2 starts 17, and 3 to 6 leave the plain stand
// running. Seeds are tried until each of these outcomes has been seen once, and the limit of 200
// keeps the loop finite.
TEST_F(HeroTest, RandomStandDrawsOnlyWhileStanding) {
    std::set<int> seen;
    for (std::uint64_t seed = 1; seen.size() < 3 && seed < 200; ++seed) {
        // A separate generator with the same seed predicts the number that the shared one will
        // give. This works only while setRandomStand makes the first draw after seeding, with the
        // same range.
        const int r = stage::Random(seed).randomInt(1, 6);
        const int kind = r <= 2 ? r : 3;
        if (seen.count(kind))
            continue;
        seen.insert(kind);
        // Stands before the shared generator is seeded, so nothing comes between the seed and the
        // draw being checked.
        hero->setStand();
        stage::Random::seed(seed);
        stage::LogCapture log;
        hero->setRandomStand();
        char line[32];
        std::snprintf(line, sizeof line, "start random stand for %02d", r);
        EXPECT_EQ(log.count(line), 1) << line;
        EXPECT_EQ(hero->getLastAction(), r == 1 ? 15 : r == 2 ? 17 : 1) << line;
    }
    EXPECT_EQ(seen.size(), 3u);

    // Off the stand there is no draw and no log line, yet the call still returns the time scale to
    // 1.0.
    hero->setheroState(6);
    director()->getScheduler()->setTimeScale(0.8f);
    stage::LogCapture log;
    hero->setRandomStand();
    EXPECT_EQ(log.count("start random stand"), 0);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(HeroTest, TiltJumpsOnlyLog) {
    stage::LogCapture log;
    // The whole log is compared, so a further line from either call would fail the test as well.
    hero->setJumpUpAccLeft();
    hero->setJumpUpAccRight();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"setJumpUpAccLeft", "setJumpUpAccRight"}));
}

TEST_F(HeroTest, UnknownSetHasNoSpriteAndItsActionsAreHarmless) {
    Hero* h = Hero::create();
    // No set has the number 3, so initHero finds no frame and makes no sprite. The calls below
    // walk through a charge, a special jump, covering the eyes and a landing without one.
    h->initHero(static_cast<heroNames>(3));
    scene->addChild(h);
    EXPECT_EQ(h->getSprite(), nullptr);
    h->setStand();
    h->setStartJumpUp();
    h->setheroCombo(3);
    h->setJumpUp();
    h->setCoverEyes();
    h->setJumpEnd();
    // 40 frames are longer than the 0.5 s after which covering the eyes brings a stand. The hero
    // is back in state 1, while the last action is still 0 because no animation ever started.
    step(40);
    EXPECT_EQ(h->getheroState(), 1);
    EXPECT_EQ(h->getLastAction(), 0);
}

// The built hero sheets: every frame is 189 wide, the width the chapter's landing and spike boxes
// (x - width / 2 + 62.5, 64 wide) are centred on the hero for, and 200 high.
using BuiltHeroSheets = ActorFixture;
// With a width of 189 the box starts at x - 94.5 + 62.5 = x - 32, half of its 64, and so lies
// centred on the hero. A frame 10 wider would move it 5 to the left. The fixture's made-up frames
// are dropped first and the asset root is set to the real assets.
TEST_F(BuiltHeroSheets, EveryFrameIsWideEnoughToCentreTheLandingBox) {
    stage::SpriteFrameCache& cache = stage::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
    for (const char* sheet : {"heroact01.plist", "heroact02.plist"}) {
        // Ties the check to the list of sheets the game loads, so a renamed or dropped sheet fails
        // here by name.
        ASSERT_NE(std::find(loadingAssets::sheets.begin(), loadingAssets::sheets.end(), sheet),
                  loadingAssets::sheets.end())
            << sheet << " is not a sheet the game loads";
        ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    }
    for (heroNames set : {HeroPlain, HeroMasked}) {
        Hero* h = Hero::create();
        h->initHero(set);
        ASSERT_NE(h->getSprite(), nullptr) << set;
        EXPECT_EQ(h->getplayerSize(), stage::Size(189, 200)) << set;
    }
    // initHero shows only one frame of each set, so these names sample the size of other
    // animations too.
    for (const char* name : {"heroJump01.png", "heroLand11.png", "heroSpecial03.png", "heroFailed15.png",
                             "heroJumpRight14.png"}) {
        const stage::SpriteFrame* f = frame(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->getOriginalSize(), stage::Size(189, 200)) << name;
    }
}

// Run under the sanitizers: the sprite and its animation must go with the hero.
TEST_F(HeroTest, AHeroGoneMidAnimationLeavesNothingBehind) {
    Hero* h = Hero::create();
    h->initHero(HeroPlain);
    scene->addChild(h);
    // A landing is chosen because its end calls for a stand, which would reach a destroyed hero if
    // the animation outlived it. Nothing is compared afterwards; getting through the frames is the
    // result, and h must not be used once it is removed.
    h->setheroState(5);
    h->setJumpEnd();
    h->removeFromParentAndCleanup(false); // the last reference: the hero goes with this frame
    step(40);                             // past the landing's end
    SUCCEED();
}

} // namespace
