/*
 * Checks the story steps that mainLineUpdate runs when a character, or the hero's speech actor,
 * carries a step number as its npc key. A test opens a chapter, posts a key, runs an update and
 * looks at stored flags, log lines, positions and scheduled work. A handled key is zeroed and its
 * flags are stored within that update, while moves, fades and victories need wait to run the
 * clock. Stored settings outlive open, so the table-driven tests clear them before each row. The
 * later tests chain several steps in one chapter, where the follower and escort rules act between
 * them.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/particles/ParticleSystem.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/StoryFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class StoryTest : public chaptertest::StoryFixture {};

// One row of the flag table: the key to post, the line its step must log once, and the flags that
// must be true afterwards. The flags are pointers to the shared key constants, so a row can list a
// varying number of them.
struct FlagStep {
    int key;
    const char* logLine;
    std::vector<const BoolKey*> flags;
};

TEST_F(StoryTest, FlagStepsStoreTheirFlagsAndConsumeTheKeyOnce) {
    const FlagStep steps[] = {
        {21, "n_meteor", {&keys::meteor, &keys::EnteredBlackHole}},
        {26, "little girl join your team.", {&keys::highTower, &keys::flower}},
        {34, "metoer rain is coming.", {&keys::StarryWillComeBack}},
        {62, "Princess be a King.", {&keys::QueenMona}},
        {33, "Stary fade out.", {&keys::willMeetMaddy}},
    };
    for (const FlagStep& s : steps) {
        SCOPED_TRACE(s.key);
        // Without this a flag stored by an earlier row could make a later row pass.
        stage::Settings::shared().clear();
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        Npc* who = posting(game, s.key);
        stage::LogCapture log;
        game->mainLineUpdate(0);
        // The first update zeroes the key, so this one must find nothing to do; a step that left
        // its key in place would log its line twice.
        game->mainLineUpdate(0);
        EXPECT_EQ(who->getNpcKeys(), 0);
        EXPECT_EQ(log.count(s.logLine), 1);
        for (const BoolKey* flag : s.flags)
            EXPECT_TRUE(get(*flag));
    }
}

TEST_F(StoryTest, AKeyNoStepNamesIsLeftOnTheCharacter) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    Npc* who = posting(game, 12);
    // An unknown key is not zeroed, unlike the key of a step that ran, so 12 must still be there
    // afterwards.
    game->mainLineUpdate(0);
    EXPECT_EQ(who->getNpcKeys(), 12);
}

TEST_F(StoryTest, TwoCharactersRunTheirStepsInTheSameFrame) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 34);
    posting(game, 62);
    // Both keys are posted before this single update, so the pass over the characters must go on
    // after the first one has been handled.
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::StarryWillComeBack));
    EXPECT_TRUE(game->queenCrowned);
}

TEST_F(StoryTest, RelivesOfTheSpeechActorAndOfStep72AddUp) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    game->getNpc()->setNpcKeys(22); // first grant: exactly 3, "relive" set
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::relive));
    EXPECT_EQ(get(keys::reliveItemNumber), 3);
    game->getNpc()->setNpcKeys(22);
    game->mainLineUpdate(0);
    // The second grant adds to the first, 3 + 3 = 6, and does not set the number back to 3.
    EXPECT_EQ(get(keys::reliveItemNumber), 6);

    stage::Settings::shared().clear();
    posting(game, 72); // two relives before any grant: the grant that follows adds to them
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::meteor));
    EXPECT_TRUE(get(keys::relive));
    game->getNpc()->setNpcKeys(22);
    game->mainLineUpdate(0);
    // Step 72 left 2 and the grant added 3. The grant must therefore not overwrite a number that
    // is already there, even though no earlier grant was made.
    EXPECT_EQ(get(keys::reliveItemNumber), 5);
}

TEST_F(StoryTest, TimedStepWinsTheChapterAfterItsWait) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 28);
    game->mainLineUpdate(0);
    EXPECT_TRUE(get(keys::findDogThree));
    // The flag is stored at once but the victory is delayed: not yet at 0.8 seconds, there by 1.2.
    wait(0.8f);
    EXPECT_FALSE(game->levelEnding);
    wait(0.4f);
    EXPECT_TRUE(game->levelEnding);
}

TEST_F(StoryTest, AnsweringNoToGoingOnRestartsAtChapterSix) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    set(keys::VemoMemory, true);
    set(keys::TalkingButtonChoice, false);
    posting(game, 96);
    stage::Scene* before = director()->getRunningScene();
    game->mainLineUpdate(0);
    // The chapter number and the cleared memory are stored during the update, before the scene
    // changes, so the scene opened next can already read them.
    EXPECT_EQ(get(keys::CurrentChapter), 6);
    EXPECT_FALSE(get(keys::VemoMemory));
    wait(0.6f);
    EXPECT_NE(director()->getRunningScene(), before);
}

TEST_F(StoryTest, AnsweringYesToGoingOnWatchesTheHeroOnce) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    set(keys::TalkingButtonChoice, true);
    posting(game, 96);
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(game->isScheduled(&MainGame::checkMainPointUpdate));
    set(keys::VemoMemory, true);
    // The poll ends itself once the memory has begun and the hero is not standing. Both are set by
    // hand here, and the direct call replaces waiting for the scheduled one.
    game->isStand = false;
    game->checkMainPointUpdate(0);
    EXPECT_FALSE(game->isScheduled(&MainGame::checkMainPointUpdate));
}

TEST_F(StoryTest, StepsNamingMissingCharactersAreSkippedAndLogged) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    // The chapter's own characters go first, so a step that names a character by its index finds
    // none there.
    game->npcs.clear();
    Npc* who = posting(game, 45); // character #6 does not exist
    stage::LogCapture log;
    game->mainLineUpdate(0);
    // The key is consumed even though the step could not act, so the missing character is logged
    // once and not again in each frame.
    EXPECT_EQ(who->getNpcKeys(), 0);
    EXPECT_EQ(log.count("character #6 is missing"), 1);
    for (int key : {43, 46, 53, 61, 5})
        posting(game, key);
    game->mainLineUpdate(0); // none of them may fault
    // Some steps act only after a delay, so the clock has to run for their later parts to meet the
    // missing characters too.
    wait(1.0f);
}

TEST_F(StoryTest, StarryIsRemovedSafelyWhenAbsentOrAlreadyGone) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    Npc* who = posting(game, 35); // chapter -3 never makes her
    // Step 35 takes starryNpc away; here it has to cope with none having been made.
    game->mainLineUpdate(0);
    EXPECT_EQ(who->getNpcKeys(), 0);
    who->setNpcKeys(32);
    game->mainLineUpdate(0);
    ASSERT_NE(game->starryNpc.get(), nullptr);
    // Step 32 makes the character and puts it in the play layer, which gives the next two steps
    // something to remove.
    EXPECT_EQ(game->starryNpc->getParent(), game->getPlayLayer());
    who->setNpcKeys(33);
    game->mainLineUpdate(0);
    who->setNpcKeys(35); // the second removal of the same node
    game->mainLineUpdate(0);
    // starryNpc still holds the node after it has left the layer, so its parent can be read here.
    // Step 33 fades it out and step 35 removes it, and the second removal must change nothing.
    EXPECT_EQ(game->starryNpc->getParent(), nullptr);
}

TEST_F(StoryTest, MeteorShowerRainsFifteenMeteorsThenWins) {
    MainGame* game = open(1, 4);
    ASSERT_NE(game, nullptr);
    posting(game, 35);
    stage::LogCapture log;
    game->mainLineUpdate(0);
    // The fifteen lines are logged within the update itself, before any time passes; the victory
    // waits until between 9.8 and 10.2 seconds.
    EXPECT_EQ(log.count("metoer main line is over."), 15);
    wait(9.8f);
    EXPECT_FALSE(game->levelEnding);
    wait(0.4f);
    EXPECT_TRUE(game->levelEnding);
}

TEST_F(StoryTest, EscortChecksOfTheHiddenChapterFireOnce) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getChapter(), -15);
    game->npcs.clear();
    // The order of these calls matters, as the escort rule tells its characters apart by their
    // index: princess 0, soldier 1, mother 2, devil 3. The heights are far enough apart that
    // neither meeting fires in the first update.
    Npc* princess = addCharacter(game, 1, 1, stage::Vec2(300, 0));
    Npc* soldier = addCharacter(game, 1, 1, stage::Vec2(300, 500));
    Npc* mother = addCharacter(game, 1, 1, stage::Vec2(300, 1000));
    Npc* devil = addCharacter(game, 1, 1, stage::Vec2(300, 5000));
    game->escortActive = true;
    stage::LogCapture log;
    game->mainLineUpdate(0);
    // The soldier is put 100 below the princess: she stands at 0, so he goes from 500 to -100.
    EXPECT_FLOAT_EQ(soldier->getPositionY(), -100);
    EXPECT_TRUE(game->escortActive);

    mother->setPositionY(350);
    game->mainLineUpdate(0);
    // Mother is now 350 above the princess, which sets off the trip. The first update ends the
    // escort and marks it halted, so the second must not log the trip again.
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("princess fall in the trip."), 1);
    EXPECT_FALSE(game->escortActive);
    EXPECT_TRUE(game->escortHalted);

    game->escortActive = true; // the trip needs the following, the devil does not
    game->followPrincess = false;
    // Mother is still within reach, so the unchanged trip count below shows that followPrincess
    // being false holds that check back, while the devil, 250 above, is met all the same.
    devil->setPositionY(princess->getPositionY() + 250);
    game->mainLineUpdate(0);
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("princess fall in the trip."), 1);
    EXPECT_EQ(log.count("princess meet the devil."), 1);
    EXPECT_FALSE(game->escortActive);
}

TEST_F(StoryTest, MemoryChapterTalkStartsWhenTheHeroPassesTheGeneral) {
    struct Case {
        float above; // the general's height over the hero
        int dialog;  // the general's dialog after the check
    };
    // The height only picks the dialog: a general 100 above the hero ends on 2, one 50 below him
    // on 1. The poll stops in both cases.
    for (const Case c : {Case{100, 2}, Case{-50, 1}}) {
        SCOPED_TRACE(c.above);
        stage::Settings::shared().clear();
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        game->npcs.clear();
        const float heroY = game->getPlayer()->getPositionY();
        Npc* general = addCharacter(game, 1, 1, stage::Vec2(300, heroY + c.above));
        set(keys::npcMainPoint, 1);
        // Scheduled by hand so that the test can see whether the check takes itself off the
        // schedule.
        game->schedule(&MainGame::checkMainPointUpdate, 1.0f / 60);
        game->isStand = false;
        game->checkMainPointUpdate(0); // the memory has not begun: the poll goes on
        EXPECT_TRUE(game->isScheduled(&MainGame::checkMainPointUpdate));
        set(keys::VemoMemory, true);
        game->checkMainPointUpdate(0);
        EXPECT_FALSE(game->isScheduled(&MainGame::checkMainPointUpdate));
        EXPECT_EQ(general->getNpcDialog(), c.dialog);
    }
}

TEST_F(StoryTest, BlackHoleChoiceOfTheSpeechActor) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    game->levelEnding = true; // the question comes at the black hole's victory
    set(keys::TalkingButtonChoice, false);
    game->getNpc()->setNpcKeys(24);
    game->mainLineUpdate(0);
    // Answering no turns the chapter type to 0 but must leave levelEnding set, since the level is
    // still being won.
    EXPECT_EQ(game->getChapterType(), 0);
    EXPECT_TRUE(game->levelEnding);
    // staying out of the hole plays the plain victory to its end buttons
    wait(15);
    EXPECT_TRUE(game->endButtonsShown);
}

TEST_F(StoryTest, MainLinkTalkingStartsTheHerosTalkOnlyInTypeOne) {
    MainGame* game = open(1, 1);
    ASSERT_NE(game, nullptr);
    game->mainLinkTalking();
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 301);
    game->chapterType = 0;
    // 7 is a marker: if the talk started for type 0 as well, it would be overwritten with 301.
    game->getNpc()->setNpcDialog(7);
    game->mainLinkTalking();
    EXPECT_EQ(game->getNpc()->getNpcDialog(), 7);
}

// The devil's cave: the follower rule holds the flame on character #0 every frame, yet the darkness
// step must bring it to the hero, and the step that flies the characters up gives it back.
TEST_F(StoryTest, DevilCaveFlameRisesToTheHeroThenReturnsToItsCarrier) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    game->chapter = -27; // the follower rule of level 3, not the escort of -15
    game->heroTalkOn = false;
    game->npcs.clear();
    Npc* mona = addCharacter(game, 1, 1, stage::Vec2(300, 520));
    addCharacter(game, 1, 1, stage::Vec2(300, 766));
    // The follower rule and both steps move this node, so the test cannot go on without it.
    ASSERT_NE(game->effects.flameParticle, nullptr);
    // Taken before the step, as the flame's goal is measured from where the hero stands now: same
    // x, 160 higher.
    const stage::Vec2 hero = game->player->getPosition();
    game->getNpc()->setNpcKeys(48);
    game->mainLineUpdate(0);
    wait(4.5f);
    EXPECT_NEAR(game->effects.flameParticle->getPositionX(), hero.x, 1);
    EXPECT_NEAR(game->effects.flameParticle->getPositionY(), hero.y + 160, 1);

    mona->setNpcKeys(5);
    game->mainLineUpdate(0);
    wait(5.0f);
    // This flag decides who has the flame. While it is set the follower rule must leave the flame
    // alone; once step 5 has cleared it, the rule puts the flame back on character #0 in each
    // frame.
    EXPECT_FALSE(game->flameWithHero);
    // An exact match is right here, since the rule copies the position and does not move the flame
    // towards it.
    EXPECT_EQ(game->effects.flameParticle->getPosition(), mona->getPosition());
}

// The steps that move, make, take away or light something, each with what a player sees of it.
// Characters #0 to #3 stand 200 apart from (300, 400) up; the key comes from #4 at (500, 1500) unless
// the step speaks of its own poster, or from the hero's speech actor for the main steps.
struct SeenStep {
    // Shown in the failure trace, so that a failing row can be told from the others.
    const char* name;
    int key;
    bool main; // posted by the hero's speech actor
    // Index into the list of characters; not read when main is true.
    size_t poster;
    // Runs after the five characters are in place and before the key is posted. It may be empty,
    // which the loop tests for.
    std::function<void(MainGame*)> before;
    // Seconds between the update and the check. It is 0 where the result is immediate or where the
    // check runs the clock itself, as for steps 66, 71 and 92.
    float wait;
    // Gets the game and the poster. The loop holds a reference to the poster, so it can be
    // examined even after the step has removed it.
    std::function<void(MainGame*, Npc*)> check;
};

class StoryStepsTest : public chaptertest::StoryFixture {
  protected:
    // The index must be below the list's size; the table test provides 0 to 4.
    static Npc* at(MainGame* game, size_t i) { return game->npcs[i].get(); }
    // Puts a plain node in the play layer, enough for steps that move, scale or remove what they
    // are given. With a tag, the step can find it the way it finds its own nodes.
    static stage::Node* addNode(MainGame* game, int tag = -1) {
        stage::Node* node = stage::Node::create();
        game->getPlayLayer()->addChild(node, 5, tag);
        return node;
    }
    /// Distinct fireworks seen over `seconds` on the scene (each held while counted).
    static size_t fireworksOver(float seconds) {
        // Holding each burst keeps its address in use. If a finished burst were freed, a new one
        // could get the same address and be taken for one already counted.
        std::vector<stage::RefPtr<stage::ParticleSystem>> seen;
        stage::Scene* scene = director()->getRunningScene();
        // Counts in frames of a sixtieth of a second, so 3.2 seconds makes 192 steps. The steps
        // move the game on, and a second call therefore continues where the first one ended.
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            step();
            for (const auto& child : scene->getChildren())
                if (auto* burst = dynamic_cast<stage::ParticleSystem*>(child.get());
                    burst && burst->getFile() == "particles/firework.plist" &&
                    std::none_of(seen.begin(), seen.end(), [burst](const auto& s) { return s.get() == burst; }))
                    seen.emplace_back(burst);
        }
        return seen.size();
    }
    // One unit of play on each axis, for positions reached by a timed move.
    static void expectNear(const stage::Vec2& a, const stage::Vec2& b) {
        EXPECT_NEAR(a.x, b.x, 1);
        EXPECT_NEAR(a.y, b.y, 1);
    }
};

TEST_F(StoryStepsTest, EachStepShowsWhatItDoes) {
    const stage::Vec2 center = stage::ScreenAnchors::center();
    // Gives the game fresh sprites for the hero's light and its two stencils. The loop goes over
    // the addresses of the pointers because the fields themselves have to be replaced.
    const auto lights = [](MainGame* game) {
        for (stage::Sprite** light :
             {&game->effects.heroLight, &game->effects.heroStencilOuter, &game->effects.heroStencil}) {
            *light = stage::Sprite::create();
            game->addChild(*light);
        }
    };
    // Leaves exactly one node in each of the three lists, which is why the check of step 56 reads
    // index 0.
    const auto entryLights = [](MainGame* game) {
        for (auto* list : {&game->effects.npcFogStencils, &game->effects.npcLights, &game->effects.npcLightStencils})
            list->assign(1, stage::RefPtr<stage::Node>(addNode(game)));
    };
    // The flame becomes a plain node, not a particle system. The checks of steps 56 and 95 can
    // then cast it to a particle system to prove that the step has put a new one in its place.
    const auto flame = [](MainGame* game) { game->effects.flameParticle = addNode(game); };
    const SeenStep steps[] = {
        {"25 the meteor's start", 25, false, 4, {}, 0.6f,
         [](MainGame* game, Npc*) {
             EXPECT_TRUE(get(keys::DogThreeAndPeter));
             int starts = 0;
             for (const auto& child : game->getChildren())
                 if (auto* p = dynamic_cast<stage::ParticleSystem*>(child.get()))
                     starts += p->getFile() == "particles/metoerStart.plist" && p->getLocalZOrder() == 2;
             // Exactly one start effect at depth 2: none would mean the meteor never began, two
             // that the step ran twice.
             EXPECT_EQ(starts, 1);
             EXPECT_EQ(game->background->getOpacity(), 0); // the sky goes dark for the meteor
         }},
        {"29 the dog jumps out", 29, false, 4, {}, 0.9f,
         [](MainGame* game, Npc* who) {
             // The dog is made by the step, so the test holds no pointer to it and looks it up by
             // its number, 5, among the layer's children.
             Npc* dog = nullptr;
             for (const auto& child : game->getPlayLayer()->getChildren())
                 if (auto* c = dynamic_cast<Npc*>(child.get()); c && c->getNpcNumber() == 5)
                     dog = c;
             ASSERT_NE(dog, nullptr);
             EXPECT_EQ(dog->getLocalZOrder(), 22);
             // The landing place is relative to the poster: from (500, 1500) the dog ends near
             // (590, 1372).
             expectNear(dog->getPosition(), who->getPosition() + stage::Vec2(90, -128));
         }},
        {"31 Peter loses the dog", 31, false, 4, [](MainGame*) { set(keys::DogThreeAndPeter, true); }, 0,
         [](MainGame*, Npc* who) {
             EXPECT_EQ(who->getParent(), nullptr);
             EXPECT_TRUE(get(keys::LostDogThree));
             // The row's setup stored this flag as true, so false here proves that the step
             // cleared it.
             EXPECT_FALSE(get(keys::DogThreeAndPeter));
         }},
        {"36 Starry meets her mother", 36, false, 4, {}, 0.9f,
         [center](MainGame* game, Npc*) {
             ASSERT_NE(game->starryNpc.get(), nullptr);
             EXPECT_EQ(game->starryNpc->getNpcNumber(), 7);
             // A fixed height that does not depend on the poster, which stands at 1500.
             expectNear(game->starryNpc->getPosition(), stage::Vec2(center.x + 39, 16728));
         }},
        {"37 Starry jumps to her mother", 37, false, 4, [](MainGame* game) { game->starryNpc = addCharacter(game, 7, 2, stage::Vec2(100, 100)); },
         0.9f,
         [](MainGame* game, Npc* who) { expectNear(game->starryNpc->getPosition(), who->getPosition() + stage::Vec2(10, 0)); }},
        {"39 the glow worm is born", 39, false, 4, lights, 1.1f,
         [](MainGame* game, Npc* who) {
             // The three scales differ and must keep their order, with the outer stencil between
             // the light and the inner stencil.
             EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), 0.72f);
             EXPECT_FLOAT_EQ(game->effects.heroStencilOuter->getScale(), 0.65f);
             EXPECT_FLOAT_EQ(game->effects.heroStencil->getScale(), 0.62f);
             EXPECT_TRUE(get(keys::fireScale));
             EXPECT_TRUE(get(keys::glowWormBabyBorned));
             EXPECT_EQ(countChildren<stage::ParticleSystem>(who), 1);
         }},
        {"40 the glow worm flies off", 40, false, 4, [](MainGame*) { set(keys::fireScale, true); }, 4.1f,
         [](MainGame* game, Npc* who) {
             expectNear(who->getPosition(), stage::Vec2(600, 4500));
             // The poster flies away, but the line that follows belongs to the hero's speech
             // actor.
             EXPECT_EQ(game->getNpc()->getNpcDialog(), 307);
             EXPECT_FALSE(get(keys::fireScale));
             EXPECT_TRUE(get(keys::sun));
         }},
        {"42 the general stops the hero", 42, false, 4, [](MainGame*) { addFrame("stop.png", 40, 40); }, 0,
         [](MainGame* game, Npc*) {
             EXPECT_FALSE(game->energyEnabled);
             EXPECT_NE(game->getEnergyBtn()->getChildByTag(10), nullptr);
             EXPECT_EQ(get(keys::npcMainPoint), 1);
         }},
        {"47 the king talks to the hero", 47, false, 4, {}, 0,
         [](MainGame* game, Npc*) {
             EXPECT_TRUE(game->isScheduled(&MainGame::checkMainPointUpdate));
             // Step 42 stores 1 here and step 47 stores 2. This step also starts the poll, the
             // same checkMainPointUpdate that the memory chapter test runs with the value 1.
             EXPECT_EQ(get(keys::npcMainPoint), 2);
             EXPECT_TRUE(get(keys::FlyWar));
         }},
        {"49 the hero sends the flame", 49, false, 4, flame, 1.1f,
         [](MainGame* game, Npc* who) { EXPECT_EQ(game->effects.flameParticle->getPosition(), who->getPosition()); }},
        {"50 the princess moves up", 50, false, 4,
         [](MainGame* game) {
             // Both flags start as the opposite of what the step must leave, so the check cannot
             // pass on values that were already there.
             game->heroTalkOn = true;
             game->escortHalted = true;
         },
         1.0f,
         [](MainGame* game, Npc* who) {
             EXPECT_FALSE(game->heroTalkOn);
             EXPECT_TRUE(game->escortActive);
             EXPECT_FALSE(game->escortHalted);
             expectNear(who->getPosition(), stage::Vec2(500, 1740)); // half way up its 480
             EXPECT_TRUE(game->energyEnabled);
             EXPECT_TRUE(game->getEnergyBtn()->isVisible());
         }},
        {"52 the princess meets her mother", 52, false, 4, {}, 1.1f,
         [](MainGame* game, Npc* who) {
             EXPECT_FALSE(game->followPrincess);
             expectNear(who->getPosition(), stage::Vec2(600, 780));
         }},
        {"54 the soldier is sacrificed", 54, false, 4, [](MainGame* game) { addNode(game, 15); }, 8.1f,
         [](MainGame* game, Npc*) {
             // The node with tag 15 comes from the row's setup; the step finds it by that tag and
             // shrinks it to nothing.
             EXPECT_FLOAT_EQ(game->getPlayLayer()->getChildByTag(15)->getScale(), 0);
             // Character #1 starts at 400 + 200 = 600 and falls 3000, ending at -2400.
             expectNear(at(game, 1)->getPosition(), stage::Vec2(300, 600 - 3000));
             // it has spun round (whole turns: it ends upright)
             EXPECT_GE(at(game, 1)->getRotation(), 360);
             EXPECT_FLOAT_EQ(std::fmod(at(game, 1)->getRotation(), 360.0f), 0);
         }},
        {"56 the flame readies", 56, false, 4,
         [flame, entryLights](MainGame* game) {
             flame(game);
             entryLights(game);
         },
         0.7f,
         [](MainGame* game, Npc*) {
             ASSERT_NE(dynamic_cast<stage::ParticleSystem*>(game->effects.flameParticle), nullptr);
             EXPECT_EQ(static_cast<stage::ParticleSystem*>(game->effects.flameParticle)->getFile(),
                       "particles/flameReady.plist");
             // The new flame must be in the play layer and above most of the scene's depth values
             // used here, not merely stored in the field.
             EXPECT_EQ(game->effects.flameParticle->getParent(), game->getPlayLayer());
             EXPECT_EQ(game->effects.flameParticle->getLocalZOrder(), 30);
             EXPECT_FLOAT_EQ(game->effects.npcFogStencils[0]->getScale(), 2.2f);
             EXPECT_FLOAT_EQ(game->effects.npcLights[0]->getScale(), 2.56f);
             EXPECT_FLOAT_EQ(game->effects.npcLightStencils[0]->getScale(), 2.78f);
         }},
        {"57 the devil runs", 57, false, 4, {}, 2.7f,
         [](MainGame* game, Npc* who) {
             // Both runners cover the same 1014: #3 goes from 1000 to 2014 and the poster from
             // 1500 to 2514.
             expectNear(at(game, 3)->getPosition(), stage::Vec2(300, 1000 + 1014));
             expectNear(who->getPosition(), stage::Vec2(500, 1500 + 1014));
             EXPECT_EQ(who->getNpcDialog(), 16);
         }},
        {"59 the general releases the fear", 59, false, 4, {}, 2.6f,
         [center](MainGame* game, Npc* who) {
             expectNear(who->getPosition(), stage::Vec2(center.x, 1700));
             stage::Node* fear = game->getPlayLayer()->getChildByTag(15);
             ASSERT_NE(fear, nullptr);
             // The fear appears where the general has just arrived, and its tag 15 is how step 60
             // finds it to take it away.
             EXPECT_EQ(fear->getPosition(), stage::Vec2(center.x, 1700));
             EXPECT_EQ(at(game, 2)->getNpcDialog(), 4); // then the general's last words
         }},
        {"60 the king's last talk", 60, false, 4, [](MainGame* game) { addNode(game, 15); }, 4.1f,
         [center](MainGame* game, Npc* who) {
             EXPECT_EQ(game->getPlayLayer()->getChildByTag(15), nullptr);
             stage::Node* release = game->getPlayLayer()->getChildByTag(16);
             ASSERT_NE(release, nullptr);
             // The effect can be reached both by tag 16 and through fearRelease, and the two must
             // name the same node.
             EXPECT_EQ(release, game->fearRelease.get());
             EXPECT_EQ(release->getPosition(), stage::Vec2(center.x, 1700));
             EXPECT_EQ(at(game, 0)->getNpcDialog(), 4);
             EXPECT_EQ(who->getParent(), nullptr); // turned away and gone
         }},
        {"92 the hero saves the princess", 92, false, 4, {}, 0,
         [](MainGame* game, Npc* who) {
             EXPECT_EQ(who->getParent(), nullptr);
             EXPECT_EQ(at(game, 3)->getParent(), nullptr);
             EXPECT_FALSE(game->energyEnabled);
             EXPECT_FALSE(game->getEnergyBtn()->isVisible());
             // The row's own wait is 0, so the lines above see the immediate effects; the victory
             // then has to fall between 2.9 and 3.1 seconds.
             wait(2.9f);
             EXPECT_FALSE(game->levelEnding);
             wait(0.2f);
             EXPECT_TRUE(game->levelEnding);
         }},
        {"95 the princess's flame explodes", 95, false, 4, flame, 0.4f,
         [](MainGame* game, Npc*) {
             // Characters #3 and #0 have both left the scene, though they stay in the list and can
             // still be read by index.
             EXPECT_EQ(at(game, 3)->getParent(), nullptr);
             EXPECT_EQ(at(game, 0)->getParent(), nullptr);
             ASSERT_NE(dynamic_cast<stage::ParticleSystem*>(game->effects.flameParticle), nullptr);
             EXPECT_EQ(static_cast<stage::ParticleSystem*>(game->effects.flameParticle)->getFile(),
                       "particles/bomb.plist");
         }},
        {"4 the second character talks", 4, false, 4, {}, 0,
         [](MainGame* game, Npc*) { EXPECT_EQ(at(game, 1)->getnpcTalkLayer(), game->getPlayLayer()); }},
        {"66 the first character floats up", 66, false, 4, {}, 0,
         [](MainGame* game, Npc*) {
             EXPECT_TRUE(game->energyEnabled);
             EXPECT_TRUE(game->getEnergyBtn()->isVisible());
             EXPECT_EQ(game->getPlayer()->getHeroNumber(), HeroMasked);
             // Counting uses up 4.6 seconds of the move, and the 2 seconds that follow let it
             // finish: #0 rises 440, from 400 to 840.
             EXPECT_EQ(fireworksOver(4.6f), 6u);
             wait(2.0f);
             expectNear(at(game, 0)->getPosition(), stage::Vec2(300, 840));
         }},
        {"70 the hero covers his eyes", 70, false, 4, {}, 0,
         [](MainGame* game, Npc*) { EXPECT_EQ(game->getPlayer()->getHeroNumber(), HeroMasked); }},
        {"71 eight fireworks", 71, false, 4, {}, 0,
         [](MainGame*, Npc*) {
             // Nothing may burst in the first 1.3 seconds; the eight then have to come within the
             // next 3.2.
             EXPECT_EQ(fireworksOver(1.3f), 0u);
             EXPECT_EQ(fireworksOver(3.2f), 8u);
         }},
        {"main 5 in level 1: the first character talks", 5, true, 0, {}, 0,
         [](MainGame* game, Npc*) {
             EXPECT_EQ(at(game, 0)->getnpcTalkLayer(), game->getPlayLayer());
             EXPECT_EQ(at(game, 1)->getnpcTalkLayer(), nullptr);
         }},
        {"main 5 in level 2: the second", 5, true, 0, [](MainGame* game) { game->level = 2; }, 0,
         [](MainGame* game, Npc*) {
             // The same key leads to a different speaker in each level: #0 in level 1, #1 in level
             // 2, and in level 4 neither of them, only the hero covering his eyes.
             EXPECT_EQ(at(game, 0)->getnpcTalkLayer(), nullptr);
             EXPECT_EQ(at(game, 1)->getnpcTalkLayer(), game->getPlayLayer());
         }},
        {"main 5 in level 4 without the sun's keeper: the hero covers his eyes", 5, true, 0,
         [](MainGame* game) { game->level = 4; }, 0,
         [](MainGame* game, Npc*) {
             EXPECT_EQ(at(game, 0)->getnpcTalkLayer(), nullptr);
             EXPECT_EQ(game->getPlayer()->getHeroNumber(), HeroMasked);
         }},
        {"main 41, no: the hero's memory stays shut", 41, true, 0,
         [lights](MainGame* game) {
             // The lights have to exist and have a size first, so that their shrinking to 0 can be
             // seen.
             lights(game);
             set(keys::TalkingButtonChoice, false);
         },
         1.6f,
         [](MainGame* game, Npc*) {
             EXPECT_EQ(game->getChapterType(), 0);
             EXPECT_EQ(game->getNpc()->getNpcDialog(), 308);
             EXPECT_FALSE(get(keys::VemoMemory));
             EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), 0);
             EXPECT_FLOAT_EQ(game->effects.heroStencil->getScale(), 0);
         }},
        {"main 41, yes: into the memory", 41, true, 0, [](MainGame*) { set(keys::TalkingButtonChoice, true); }, 0.5f,
         [](MainGame* game, Npc*) {
             EXPECT_TRUE(get(keys::VemoMemory));
             // Counted, not just looked for, so a second loading label would fail the row too.
             int loading = 0;
             for (const auto& child : game->getChildren())
                 if (auto* label = dynamic_cast<stage::Label*>(child.get()))
                     loading += label->getString() == "now loading";
             EXPECT_EQ(loading, 1);
         }},
        {"main 77 the sun's fire", 77, true, 0, {}, 0, [](MainGame*, Npc*) { EXPECT_TRUE(get(keys::galaxy)); }},
    };
    for (const SeenStep& s : steps) {
        SCOPED_TRACE(s.name);
        stage::Settings::shared().clear();
        // A new game for each row, since the steps move, remove and switch off things that the
        // next row expects in place.
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        game->npcs.clear();
        // Gives heights of 400, 600, 800 and 1000, from which the expected end positions in the
        // table are worked out.
        for (int i = 0; i < 4; ++i)
            addCharacter(game, 1, 1, stage::Vec2(300, 400 + 200.0f * static_cast<float>(i)));
        addCharacter(game, 1, 1, stage::Vec2(500, 1500));
        game->getPlayer()->setUncoverEyes(); // the chapter's start covered them: a step must do it again
        if (s.before)
            s.before(game);
        Npc* poster = s.main ? game->getNpc() : at(game, s.poster);
        const stage::RefPtr<Npc> who(poster); // some steps take their poster away
        who->setNpcKeys(s.key);
        game->mainLineUpdate(0);
        // Checked before the wait: however long a step's effects last, its key must be gone after
        // the one update.
        EXPECT_EQ(who->getNpcKeys(), 0);
        wait(s.wait);
        s.check(game, who.get());
    }
}

// The steps whose dialogue and stored flags follow the player's last answer.
TEST_F(StoryStepsTest, AnswerStepsTakeTheDialogueAndFlagsOfTheAnswer) {
    // The first three fields are the key and the two stored flags the step reads; number, dialog
    // and check describe the result.
    struct Case {
        int key;
        bool meteor, answer;
        int number, dialog; // the poster's afterwards
        std::function<void()> check;
    };
    // Step 97 makes the poster number 13 whatever the answer, and the answer picks only dialog 2
    // or 3. Step 93 stores the answer as the first payment. Step 94 also asks for the meteor,
    // which gives it three outcomes: 7 when there is none to give, 6 when the player refuses, 5
    // when it is paid.
    const Case cases[] = {
        {97, false, true, 13, 2, [] {}},
        {97, false, false, 13, 3, [] {}},
        {93, false, true, 1, 2, [] { EXPECT_TRUE(get(keys::firstPayForJack)); }},
        {93, false, false, 1, 3, [] { EXPECT_FALSE(get(keys::firstPayForJack)); }},
        {94, false, true, 1, 7, [] { EXPECT_FALSE(get(keys::secondPayForJack)); }},
        {94, true, false, 1, 6,
         [] {
             EXPECT_FALSE(get(keys::secondPayForJack));
             // Refusing must not cost the player the meteor.
             EXPECT_TRUE(get(keys::meteor));
         }},
        {94, true, true, 1, 5,
         [] {
             EXPECT_TRUE(get(keys::secondPayForJack));
             // Paying uses the meteor up, so the two flags change together.
             EXPECT_FALSE(get(keys::meteor));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.key << (c.meteor ? ", meteor" : "") << ", answer "
                                        << (c.answer ? "first" : "second"));
        stage::Settings::shared().clear();
        MainGame* game = open(1, 4);
        ASSERT_NE(game, nullptr);
        set(keys::meteor, c.meteor);
        set(keys::TalkingButtonChoice, c.answer);
        set(keys::secondPayForJack, !c.answer); // overwritten by step 94 in every case
        Npc* who = posting(game, c.key);
        game->mainLineUpdate(0);
        EXPECT_EQ(who->getNpcKeys(), 0);
        EXPECT_EQ(who->getNpcNumber(), c.number);
        EXPECT_EQ(who->getNpcDialog(), c.dialog);
        c.check();
    }
}

// The devil's cave -15: its opening (the captions and the hero's talk) plays until the princess
// moves up with the flame (step 50); a restart before that plays it again. While it runs the king's
// light stays with the flame, below the screen and then on its way up to the hero (step 48), so the
// flame is seen through the fog.
TEST_F(StoryTest, DevilsCaveOpeningCountsAsSeenOnlyOnceItHasPlayed) {
    const NamedKey<bool> seen = keys::hideLevelChapter(2, -15);
    {
        MainGame* game = open(2, -15);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->heroTalkOn);
        step();
        // The opening has begun but not played through, so the chapter must not be marked yet; the
        // second open below depends on that.
        EXPECT_FALSE(get(seen));
    }
    // Created before open because the line about the hidden chapter is logged while the chapter is
    // being set up.
    stage::LogCapture log;
    MainGame* game = open(2, -15); // left during the opening: it plays again
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(log.count("start hide chaper level 02 ,chapter -15,talk number 30"), 1);
    ASSERT_TRUE(game->heroTalkOn);
    ASSERT_NE(game->effects.flameParticle, nullptr);
    ASSERT_FALSE(game->effects.npcLights.empty());
    const stage::Vec2 start = game->getPlayer()->getPosition();
    // The flame waits 1500 below the hero's start, which is where its rise begins in step 48.
    EXPECT_EQ(game->effects.flameParticle->getPosition(), start - stage::Vec2(0, 1500));
    // The lights are laid on the flame by the frame update, so one frame has to pass before they
    // can be compared with it.
    step();
    // Read again after the frame, since the heights that follow are measured from where the hero
    // is now.
    const stage::Vec2 hero = game->getPlayer()->getPosition();
    for (const auto* lights :
         {&game->effects.npcFogStencils, &game->effects.npcLights, &game->effects.npcLightStencils})
        EXPECT_EQ((*lights)[0]->getPosition(), game->effects.flameParticle->getPosition());

    game->npcs.clear();
    Npc* princess = addCharacter(game, 1, 1, stage::Vec2(300, hero.y + 350));
    game->getNpc()->setNpcKeys(48); // the opening talk ends
    step();
    EXPECT_EQ(log.count("Vemo first enter the The devil's cave."), 1);
    wait(2.5f); // half way up
    // The rise covers 1660, from 1500 below the hero to 160 above him. Part of the way up, the
    // flame must lie strictly between the two and the light must be exactly on it.
    const stage::Vec2 rising = game->effects.flameParticle->getPosition();
    EXPECT_GT(rising.y, hero.y - 1500);
    EXPECT_LT(rising.y, hero.y + 160);
    EXPECT_EQ(game->effects.npcLights[0]->getPosition(), rising);
    wait(1.6f);
    EXPECT_NEAR(game->effects.flameParticle->getPositionY(), hero.y + 160, 1);
    EXPECT_EQ(game->effects.npcFogStencils[0]->getPosition(), game->effects.flameParticle->getPosition());

    princess->setNpcKeys(49);
    step();
    EXPECT_EQ(log.count("Vemo send fire to her."), 1);
    // Sending the flame is still part of the opening; the chapter is marked only by step 50 below.
    EXPECT_FALSE(get(seen));
    princess->setNpcKeys(50);
    step(2);
    EXPECT_EQ(log.count("princess move to higher place."), 1);
    EXPECT_FALSE(game->heroTalkOn);
    EXPECT_TRUE(game->energyEnabled);
    EXPECT_TRUE(get(seen));

    // the hero stands close below where she goes: once up there she leads on as the escort does
    const float up = hero.y + 350 + 480;
    Platformer* ledge = Platformer::createWithSpeed(0, "plat.png", stage::Vec2(300, up - 300), DirRight, PlatFloat,
                                                    JumpNone, 1, 0);
    game->getPlayLayer()->addChild(ledge, 15);
    // The hero is put on the ledge by hand, 300 below the top of her climb, with the platform and
    // both standing flags set together so that he counts as standing there.
    game->currentPlat = ledge;
    game->onStartPlat = true;
    game->isStand = true;
    wait(3.1f);
    EXPECT_TRUE(game->escortActive);
    // More than 100 above the end of her climb: the step alone would leave her at that height, so
    // the escort rule must have led her on.
    EXPECT_GT(princess->getPositionY(), up + 100);

    // The settings were not cleared, so the stored mark makes the chapter skip the opening and
    // give the player control at once.
    MainGame* again = open(2, -15);
    EXPECT_FALSE(again->heroTalkOn);
    EXPECT_TRUE(again->energyEnabled);
}

// The General's Rock: the meeting fires once (the general is gone from the scene by the end, yet
// stays in the list of characters), and the jump control stays off until the king's sacrifice.
TEST_F(StoryTest, GeneralsRockMeetingPlaysOnceWithTheControlOff) {
    MainGame* game = open(3, -15);
    ASSERT_NE(game, nullptr);
    // Changed after opening, so the rule for level 3, chapter 6 runs on the scene that was built
    // for -15.
    game->chapter = 6;
    game->npcs.clear();
    // Index 0 is the king, the one who later posts step 61; the other two stand 246 and 205 above
    // him, close enough for the meeting to fire in the first update.
    Npc* king = addCharacter(game, 1, 1, stage::Vec2(300, 1700));
    addCharacter(game, 1, 1, stage::Vec2(300, 1946));
    addCharacter(game, 1, 1, stage::Vec2(300, 1905));
    game->escortActive = true;
    game->energyEnabled = true;
    stage::LogCapture log;
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("The king meet general."), 1);
    EXPECT_FALSE(game->energyEnabled);
    game->escortActive = true; // the follower rule walks the king on again
    game->energyEnabled = true; // a screen change hands the control back
    game->mainLineUpdate(0);
    game->mainLineUpdate(0);
    EXPECT_EQ(log.count("The king meet general."), 1);
    // The control must be taken away again even though the meeting itself does not play a second
    // time. The lock therefore has to hold in each update and not just at the moment of meeting.
    EXPECT_FALSE(game->energyEnabled);

    game->isStand = true;
    king->setNpcKeys(61);
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
    // One more update after the sacrifice: step 61 has to lift the lock for good, or this frame
    // would switch the control off again.
    game->mainLineUpdate(0);
    EXPECT_TRUE(game->energyEnabled);
}

} // namespace
