/*
 * Checks the actors showcase on two levels: its static table queries against small fixture tables,
 * and the running scene on the built content. The scene tests open the showcase through the
 * director, advance it step by step and read the platforms, hero tracks, character track and
 * speech bubble back through its getters. Settings, asset roots and the device language are
 * process-wide, so set-up puts them in a known state before the scene is created, and tear-down
 * clears the settings and the language override.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/NpcAnimationTable.h"
#include "game/actors/Platformer.h"
#include "game/actors/PopupLayer.h"
#include "game/dev/ActorsShowcase.h"
#include "game/core/Keys.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/storage/Settings.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"
#include "tests/game/actors/ActorFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using actortest::ActorFixture;

// The action list comes from the hero fixture table (tests/game/actors/fixtures): set 1 has a
// duplicate type 16, a type 18 with "start" 0 and a type 21 whose frame pattern cannot be played.
class ActorsShowcaseTableTest : public ActorFixture {};

TEST_F(ActorsShowcaseTableTest, HeroActionTypesKeepTableOrderOnceEachAndOnlyPlayableRows) {
    // Compared as an ordered list, not as a set: 16 must appear once at its table place, and 18
    // and 21 must be absent.
    const std::vector<int> set1{1,  2,  3,  4,  5,  7,  10, 11, 12, 15, 16, 17,
                                19, 22, 24, 25, 26, 30, 41, 43, 44, 53, 57};
    EXPECT_EQ(ActorsShowcase::heroActionTypes(1), set1);
    EXPECT_EQ(ActorsShowcase::heroActionTypes(2), (std::vector<int>{1, 6, 23}));
    EXPECT_TRUE(ActorsShowcase::heroActionTypes(3).empty());
}

TEST_F(ActorsShowcaseTableTest, HeroActionNamesAreTheHerosOwn) {
    struct Case {
        int type;
        const char* name;
    };
    // Type 99 has no action name, so it is expected in the fallback form, "type " followed by the
    // number.
    for (Case c : {Case{1, "setStand"}, Case{16, "setWave"}, Case{41, "setSpecailJumpEnd"},
                   Case{57, "setJumpEndLeft"}, Case{99, "type 99"}})
        EXPECT_EQ(ActorsShowcase::heroActionName(c.type), c.name) << c.type;
}

TEST_F(ActorsShowcaseTableTest, NpcNumbersKeepTableOrderOnceEachWithoutTheHerosSpeechActor) {
    // the NPC fixture table: rows 1, 5, 7, 8, 9, 9, 10, 11
    stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/actors/fixtures/npc");
    // Eight rows leave six numbers: row 1 belongs to the hero's speech actor and the second 9 is a
    // repeat.
    EXPECT_EQ(ActorsShowcase::npcNumbers(), (std::vector<int>{5, 7, 8, 9, 10, 11}));
}

// The showcase on the built content, as `--scene actors` opens it.
class ActorsShowcaseTest : public ActorFixture {
  protected:
    void SetUp() override {
        ActorFixture::SetUp();
        // This comes after the base set-up, so that the built content is what open() below loads
        // from. The language also has to be fixed before open(), or the text would depend on the
        // machine running the test.
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        layer = open();
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        stage::Settings::shared().clear();
        stage::DeviceLanguage::clearOverride();
        ActorFixture::TearDown();
    }
    // Adding 0.5 before the cast rounds to the nearest whole step; plain truncation could lose a
    // step when the division lands just under a whole number.
    static void wait(float seconds) { step(static_cast<int>(seconds / actortest::kStep + 0.5f)); }

    // A new showcase scene made the running one.
    static ActorsShowcase* open() {
        stage::Scene* showcase = ActorsShowcase::createScene();
        if (!showcase)
            return nullptr;
        director()->replaceScene(showcase);
        step();
        // The layer is expected as the scene's first child. A scene that did not become the
        // running one, has no children or starts with another type of node gives null, which the
        // callers assert on.
        if (director()->getRunningScene() != showcase || showcase->getChildren().empty())
            return nullptr;
        return dynamic_cast<ActorsShowcase*>(showcase->getChildren().front().get());
    }

    // Touches the bubble's button `tag` where it is on screen.
    void press(int tag) {
        // A failed assertion here returns from this helper only. The calling test goes on with the
        // failure recorded, so its later checks may fail as a consequence.
        PopupLayer* popup = layer->getSpeaker()->getTalkPopup();
        ASSERT_NE(popup, nullptr);
        stage::Node* bubble = popup->getSprite9BackGround();
        ASSERT_NE(bubble, nullptr);
        stage::Node* button = bubble->getChildByTag(tag);
        ASSERT_NE(button, nullptr);
        // The button's position is in the bubble's coordinates, so the bubble, as its parent,
        // converts it to the world point that the dispatcher is given.
        const stage::Vec2 at = bubble->convertToWorldSpace(button->getPosition());
        director()->getEventDispatcher()->dispatchTouchBegan(at);
        director()->getEventDispatcher()->dispatchTouchEnded(at);
    }

    // Points to a child held by the running scene. Whoever opens another showcase must assign this
    // again, as the button test does.
    ActorsShowcase* layer = nullptr;
};

TEST_F(ActorsShowcaseTest, ShowsOnePlatformOfEveryMovingKindAndMovesThemEachFrame) {
    std::set<int> kinds;
    std::vector<float> startX;
    // Start positions are stored in platform order, because the second loop pairs them with the
    // platforms by index.
    for (Platformer* platform : layer->getPlatforms()) {
        kinds.insert(platform->getPlatEvent());
        startX.push_back(platform->getPositionX());
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6}));
    wait(1);
    const auto& platforms = layer->getPlatforms();
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        // The floating kind must keep its x exactly; the other five kinds must have left theirs
        // after one second.
        if (platforms[i]->getPlatEvent() == PlatFloat) {
            EXPECT_FLOAT_EQ(platforms[i]->getPositionX(), startX[i]);
        } else {
            EXPECT_NE(platforms[i]->getPositionX(), startX[i]) << "kind " << platforms[i]->getPlatEvent();
        }
    }
}

TEST_F(ActorsShowcaseTest, BothHeroSetsPlayTheirTableActionsInTurnWithCaptions) {
    const auto& tracks = layer->getHeroTracks();
    ASSERT_EQ(tracks.size(), 2u);
    for (const auto& track : tracks) {
        EXPECT_EQ(track.types, ActorsShowcase::heroActionTypes(track.set));
        ASSERT_GE(track.types.size(), 2u);
        EXPECT_EQ(track.hero->getLastAction(), track.types[0]);
        EXPECT_EQ(track.caption->getString(),
                  std::to_string(track.types[0]) + " " + ActorsShowcase::heroActionName(track.types[0]));
    }
    EXPECT_EQ(tracks[0].hero->getHeroNumber(), HeroPlain);
    EXPECT_EQ(tracks[1].hero->getHeroNumber(), HeroMasked);
    // no action holds the stage for longer than 2.4 s
    wait(2.5f);
    // The index names the action now playing, so 1 goes with types[1]. It would already be 2 if
    // the first two actions had both ended within the 2.5 s.
    for (const auto& track : tracks) {
        EXPECT_EQ(track.next, 1u);
        EXPECT_EQ(track.hero->getLastAction(), track.types[1]);
    }
}

TEST_F(ActorsShowcaseTest, CharactersTakeTurnsPlayingEveryAnimationTheirRowHas) {
    const ActorsShowcase::NpcTrack& track = layer->getNpcTrack();
    ASSERT_EQ(track.numbers, ActorsShowcase::npcNumbers());
    if (track.numbers.size() < 2)
        GTEST_SKIP() << "the NPC table of the built content has fewer than two characters";
    const int first = track.numbers[0];
    // A number can have several rows in the table. The last one decides which animations are
    // expected, on top of the stand that is expected for every character.
    const std::vector<NpcAnimationRow> rows = NpcAnimationTable::find(first);
    ASSERT_FALSE(rows.empty());
    const std::string who = "npc " + std::to_string(first) + " ";
    std::vector<std::pair<std::string, NpcActNumber>> expected{{who + "setNpcStand", NpcActNumber::Stand}};
    if (rows.back().talk)
        expected.emplace_back(who + "setNpcTalkTo", NpcActNumber::Talk);
    if (rows.back().act01)
        expected.emplace_back(who + "setNpcAct01", NpcActNumber::Act01);
    if (rows.back().act02)
        expected.emplace_back(who + "setNpcAct02", NpcActNumber::Act02);

    std::vector<std::pair<std::string, NpcActNumber>> seen;
    // The caption is sampled at every step but recorded only when it changes, so a long animation
    // gives one entry. The loop ends when the track moves on to the next character; the limit of
    // 20 * 60 = 1200 steps keeps it from running forever if that never happens.
    for (int frame = 0; frame < 20 * 60 && track.index == 0; ++frame) {
        const std::string shown = track.caption->getString();
        if (seen.empty() || seen.back().first != shown)
            seen.emplace_back(shown, track.npc->getNpcActBegin());
        step();
    }
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(track.index, 1u);
    EXPECT_EQ(track.npc->getNpcNumber(), track.numbers[1]);
    // the one before has left the stage: only the hero's speech actor and the new character remain
    int npcs = 0;
    // The cast gives null for children of other types, so each Npc adds 1 and everything else adds
    // 0.
    for (const auto& child : layer->getChildren())
        npcs += dynamic_cast<Npc*>(child.get()) != nullptr;
    EXPECT_EQ(npcs, 2);
}

TEST_F(ActorsShowcaseTest, EachButtonAnswersTheQuestionAndBringsItsReply) {
    struct Case {
        int tag;
        bool choice;
        int reply;
    };
    // Button 2 stores false and leads to dialog 308, button 1 stores true and leads to 307. Both
    // start from question 300.
    for (Case c : {Case{2, false, 308}, Case{1, true, 307}}) {
        SCOPED_TRACE(c.tag);
        if (c.tag == 1) {
            // a fresh showcase for the second case: the first one has moved on to its next question
            layer = open();
            ASSERT_NE(layer, nullptr);
        }
        EXPECT_EQ(layer->getCurrentDialog(), 300);
        wait(3);
        press(c.tag);
        step();
        // The choice is in the store right after the touch, but the answer is counted only when
        // the bubble has closed. The checks on both sides of the half-second wait pin down that
        // order.
        EXPECT_EQ(get(keys::TalkingButtonChoice), c.choice);
        EXPECT_EQ(layer->getAnswers(), 0) << "the bubble is still closing";
        wait(0.5f);
        EXPECT_EQ(layer->getAnswers(), 1);
        // the showcase consumed the key the talk posted
        EXPECT_EQ(layer->getSpeaker()->getNpcKeys(), 0);
        wait(1);
        EXPECT_EQ(layer->getCurrentDialog(), c.reply);
        EXPECT_TRUE(layer->getSpeaker()->getIsTalking());
    }
}

} // namespace
