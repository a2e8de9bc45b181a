/*
 * Checks an NPC outside its talks: how its figure is built, which animation runs when, how it is
 * tinted and reset, and which event keys it leaves in its mailbox. Most tests get their actor from
 * makeNpc, which runs initNpc before the NPC joins the running scene, so stored settings that
 * should affect it have to be written first. Time moves only through wait, and animation changes
 * are recognised by comparing Animate pointers and the frame on show. Log lines are checked as
 * well, since for a refused action they are the only visible effect.
 */
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "stage/util/LogCapture.h"
#include "tests/game/actors/NpcFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using npctest::NpcFixture;

// The figure, its animations, shadow, tints and the event-key mailbox. The fixture table gives NPC 7
// every animation (two frames each: talk once, first action twice), NPC 5 only a standing loop, NPC 8
// a standing loop that ends, NPC 9 two rows and NPC 1 (the hero's speech actor) a talk.
class NpcTest : public NpcFixture {
  protected:
    // Compares the figure's current frame with the registered one of that name. It needs a figure,
    // so it cannot be used for an NPC without a table row.
    bool shows(Npc* npc, const std::string& name) const {
        return npc->GetSprite()->isFrameDisplayed(frame(name));
    }
};

TEST_F(NpcTest, TransportPostsOnlyTheKeysTheScenesActOn) {
    struct Case {
        int key;
        bool posted;
    };
    // The rows sit on both sides of the gaps: 11 passes while 12 and 13 do not, 17 passes while 18
    // does not, 37 and 39 pass around a refused 38, and 79 and 99 are the last to pass before 80
    // and 100. Key 0 is posted too, so it overwrites whatever was waiting.
    const Case cases[] = {{-1, false}, {0, true},   {11, true},  {12, false}, {13, false},
                          {14, true},  {17, true},  {18, false}, {20, false}, {21, true},
                          {37, true},  {38, false}, {39, true},  {79, true},  {80, false},
                          {91, false}, {92, true},  {99, true},  {100, false}};
    Npc* npc = makeNpc(5, 1);
    for (const Case& c : cases) {
        // 55 is not among the tested keys, so finding it afterwards means transport left the
        // mailbox alone.
        npc->setNpcKeys(55);
        stage::LogCapture log;
        npc->transport(c.key);
        EXPECT_EQ(npc->getNpcKeys(), c.posted ? c.key : 55) << "key " << c.key;
        char line[32];
        // The key is logged whether or not it is posted; with two digits, key 0 gives "npckey =
        // 00" and -1 gives "npckey = -1".
        std::snprintf(line, sizeof line, "npckey = %02d", c.key);
        EXPECT_EQ(log.count(line), 1) << line;
    }
}

TEST_F(NpcTest, InitNpcBuildsTheFigureWithShadowAndMarkerAndStands) {
    Npc* npc = makeNpc(7, 1);
    stage::Sprite* figure = npc->GetSprite();
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getParent(), npc);
    EXPECT_EQ(figure->getPosition(), stage::Vec2(0, 0));
    EXPECT_TRUE(shows(npc, "seven01.png"));
    EXPECT_EQ(npc->getNpcActBegin(), NpcActNumber::Stand);
    EXPECT_EQ(npc->getNpcNumber(), 7);
    EXPECT_EQ(npc->getNpcDialog(), 1);

    ASSERT_NE(npc->getShadow(), nullptr);
    EXPECT_EQ(npc->getShadow()->getParent(), figure);
    EXPECT_EQ(npc->getShadow()->getLocalZOrder(), -1);
    // Shadow and marker are placed in the figure's own coordinates. With a 100 x 200 frame, x 50
    // is the middle, and the marker's y of 220 is 20 above the top edge.
    EXPECT_EQ(npc->getShadow()->getPosition(), stage::Vec2(50, 14));

    // dialog 1 is on the main line and was never heard: the marker shows and turns over its 8 frames
    ASSERT_NE(npc->getTalkSign(), nullptr);
    EXPECT_TRUE(npc->getMainLine());
    EXPECT_FALSE(npc->getMainLineSeen());
    EXPECT_EQ(npc->getTalkSign()->getParent(), figure);
    EXPECT_EQ(npc->getTalkSign()->getLocalZOrder(), 1);
    EXPECT_TRUE(npc->getTalkSign()->isVisible());
    EXPECT_EQ(npc->getTalkSign()->getPosition(), stage::Vec2(50, 220));
    // At 0.2 s a frame, 0.7 s falls in the middle of the fourth frame (0.6 to 0.8 s), clear of
    // rounding at the frame borders. The next wait of 1.6 s is one full turn of eight frames and
    // must land on the same picture.
    wait(0.2f * 3 + 0.1f);
    EXPECT_TRUE(npc->getTalkSign()->isFrameDisplayed(frame("mainGame/talksign04.png")));
    wait(0.2f * 8);
    EXPECT_TRUE(npc->getTalkSign()->isFrameDisplayed(frame("mainGame/talksign04.png"))) << "endless";
}

TEST_F(NpcTest, WhoGetsAShadowAndAMarker) {
    struct Case {
        const char* what;
        int npc;
        int dialog;
        bool heard;
        bool figure, shadow, marker, markerShown, mainLine, seen;
    };
    // A marker can exist and yet be hidden: a heard main-line dialog and an idle dialog both keep
    // the sprite but do not show it.
    const Case cases[] = {
        {"main line not heard", 7, 1, false, true, true, true, true, true, false},
        {"main line heard before", 7, 1, true, true, true, true, false, true, true},
        {"idle dialog", 7, 10, false, true, true, true, false, false, false},
        {"the hero's speech actor", 1, 3, false, true, false, false, false, false, false},
        {"no table row", 42, 1, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The store outlives each NPC, so a heard flag from one row would otherwise still be set
        // for the next.
        stage::Settings::shared().clear();
        if (c.heard)
            set(keys::npcDialog(c.npc, c.dialog), true);
        Npc* npc = makeNpc(c.npc, c.dialog);
        EXPECT_EQ(npc->GetSprite() != nullptr, c.figure) << c.what;
        EXPECT_EQ(npc->getShadow() != nullptr, c.shadow) << c.what;
        EXPECT_EQ(npc->getTalkSign() != nullptr, c.marker) << c.what;
        if (npc->getTalkSign()) {
            EXPECT_EQ(npc->getTalkSign()->isVisible(), c.markerShown) << c.what;
        }
        EXPECT_EQ(npc->getMainLine(), c.mainLine) << c.what;
        EXPECT_EQ(npc->getMainLineSeen(), c.seen) << c.what;
    }
}

TEST_F(NpcTest, AMissingAnimationIsLoggedAndTheStandingLoopGoesOn) {
    struct Case {
        void (Npc::*action)();
        const char* line;
    };
    const Case cases[] = {{&Npc::setNpcTalkTo, "number 005 is not talk action"},
                          {&Npc::setNpcAct01, "number 005 is not act01 action"},
                          {&Npc::setNpcAct02, "number 005 is not act02 action"}};
    Npc* npc = makeNpc(5, 1);
    for (const Case& c : cases) {
        // The same pointer after the call proves that the standing loop was neither replaced nor
        // restarted.
        stage::Animate* standing = npc->getCurrentAnimate();
        stage::LogCapture log;
        (npc->*c.action)();
        EXPECT_EQ(log.count(c.line), 1) << c.line;
        EXPECT_EQ(npc->getCurrentAnimate(), standing) << c.line;
        EXPECT_EQ(npc->getNpcActBegin(), NpcActNumber::Stand) << c.line;
    }
    // No time passed in the loop above, so 0.3 s counts from the NPC's creation and falls in the
    // second standing frame.
    wait(0.3f);
    EXPECT_TRUE(shows(npc, "five02.png")) << "still standing";
}

// Finite animations fall back to standing when they end, except on the hero's speech actor.
TEST_F(NpcTest, FiniteAnimationsReturnToStandingExceptForTheHerosSpeaker) {
    struct Case {
        const char* what;
        int npc;
        int act;
        NpcActNumber started;
        float lasts;
        NpcActNumber after;
        const char* shownAfter;
    };
    // The durations are frames times repeats at 0.2 s each: two frames once take 0.4 s, and two
    // frames twice take 0.8 s.
    const Case cases[] = {
        {"talk once", 7, 2, NpcActNumber::Talk, 0.4f, NpcActNumber::Stand, "seven01.png"},
        {"first action twice", 7, 3, NpcActNumber::Act01, 0.8f, NpcActNumber::Stand, "seven01.png"},
        {"second action once", 7, 4, NpcActNumber::Act02, 0.4f, NpcActNumber::Stand, "seven01.png"},
        {"hero's talk", 1, 2, NpcActNumber::Talk, 0.4f, NpcActNumber::Talk, "hero01.png"},
    };
    for (const Case& c : cases) {
        Npc* npc = makeNpc(c.npc, 3);
        npc->NpcToTalkAct(c.act);
        EXPECT_EQ(npc->getNpcActBegin(), c.started) << c.what;
        stage::Animate* played = npc->getCurrentAnimate();
        wait(c.lasts - 0.1f);
        EXPECT_EQ(npc->getCurrentAnimate(), played) << c.what << ": still playing";
        // This ends 0.05 s after the animation does, early enough that the new standing loop still
        // shows its first frame.
        wait(0.15f);
        EXPECT_EQ(npc->getNpcActBegin(), c.after) << c.what;
        if (c.after == NpcActNumber::Stand) {
            EXPECT_NE(npc->getCurrentAnimate(), played) << c.what;
        } else {
            EXPECT_EQ(npc->getCurrentAnimate(), played) << c.what << ": nothing restarts";
        }
        EXPECT_TRUE(shows(npc, c.shownAfter)) << c.what;
        npc->removeFromParent();
    }
    Npc* npc = makeNpc(7, 3);
    stage::Animate* standing = npc->getCurrentAnimate();
    // 0 and 5 lie just outside the codes in use; 2, 3 and 4 start the talk, the first and the
    // second action.
    npc->NpcToTalkAct(0);
    npc->NpcToTalkAct(5);
    EXPECT_EQ(npc->getCurrentAnimate(), standing) << "other values do nothing";
}

TEST_F(NpcTest, AStandingLoopThatEndsStartsAgain) {
    Npc* npc = makeNpc(8, 1);
    stage::Animate* first = npc->getCurrentAnimate();
    // The loop's two frames end at 0.4 s, so the new run is 0.05 s old here and still on its first
    // frame. After another 0.2 s it is on its second.
    wait(0.45f);
    EXPECT_NE(npc->getCurrentAnimate(), first);
    EXPECT_EQ(npc->getNpcActBegin(), NpcActNumber::Stand);
    EXPECT_TRUE(shows(npc, "eight01.png"));
    wait(0.2f);
    EXPECT_TRUE(shows(npc, "eight02.png"));
}

TEST_F(NpcTest, ARepeatedRowAddsOneFigureAndSettingUpAgainKeepsTheOldOneBeneath) {
    Npc* twice = makeNpc(9, 1);
    // Shadow and marker hang on the figure, not on the NPC, so the child count is the number of
    // figures.
    EXPECT_EQ(twice->getChildrenCount(), 1u) << "a repeated row is read once";
    EXPECT_TRUE(shows(twice, "seven01.png")) << "the last row's figure is the NPC's";

    Npc* npc = makeNpc(7, 1);
    stage::Sprite* first = npc->GetSprite();
    stage::Sprite* shadow = npc->getShadow();
    // A second initNpc without any clean-up swaps the figure pointer but removes nothing, so
    // getShadow then returns a sprite that hangs on the earlier figure, not on the current one.
    npc->initNpc(5, 1);
    ASSERT_NE(npc->GetSprite(), first);
    EXPECT_EQ(first->getParent(), npc) << "the first figure stays";
    EXPECT_EQ(npc->GetSprite()->getParent(), npc);
    EXPECT_EQ(npc->getShadow(), shadow);
    EXPECT_EQ(shadow->getParent(), first) << "no new shadow is made";
    EXPECT_EQ(npc->getNpcNumber(), 5);
    EXPECT_TRUE(shows(npc, "five01.png"));
}

TEST_F(NpcTest, DarkenAndRestoreTheFigure) {
    Npc* npc = makeNpc(7, 1);
    npc->setColor1();
    // Both the colour and the opacity must have reached their final values within 1.5 s.
    wait(1.5f);
    EXPECT_EQ(npc->GetSprite()->getColor(), stage::Color3B(0, 0, 0));
    EXPECT_EQ(npc->GetSprite()->getOpacity(), 199);
    npc->setColor2();
    wait(1.5f);
    EXPECT_EQ(npc->GetSprite()->getColor(), stage::Color3B(255, 255, 255));
    EXPECT_EQ(npc->GetSprite()->getOpacity(), 255);
}

TEST_F(NpcTest, DataClearResetsTheIdentityButKeepsMailboxSpeakerLayerAndSprites) {
    Npc* npc = makeNpc(7, 1);
    auto* layer = stage::Node::create();
    npc->setNpcType(2);
    npc->setNpcTalkTotal(3);
    npc->setNpcTalkNumber(2);
    // NpcCG and npcCG are two fields that differ only in case. The first is the key posted when a
    // bubble closes and is reset by dataClear; the second is the speaker, set to 5 below, and
    // survives.
    npc->setNpcCG(21);
    npc->setNpcKeys(30);
    npc->setnpcCG(5);
    npc->setnpcTalkLayer(layer);
    npc->dataClear();
    EXPECT_EQ(npc->getNpcNumber(), 0);
    EXPECT_EQ(npc->getNpcDialog(), 0);
    EXPECT_EQ(npc->getNpcType(), 0);
    EXPECT_EQ(npc->getNpcTalkTotal(), 0);
    EXPECT_EQ(npc->getNpcTalkNumber(), 0);
    EXPECT_EQ(npc->getNpcCG(), 0);
    // The action becomes None, not Stand, although the figure is still there.
    EXPECT_EQ(npc->getNpcActBegin(), NpcActNumber::None);
    EXPECT_FALSE(npc->getMainLine());
    EXPECT_EQ(npc->getNpcKeys(), 30);
    EXPECT_EQ(npc->getnpcCG(), 5);
    EXPECT_EQ(npc->getnpcTalkLayer(), layer);
    EXPECT_NE(npc->GetSprite(), nullptr);
    EXPECT_NE(npc->getShadow(), nullptr);
}

// The closing step of a bubble: counts conversation pieces, posts "iscg", takes the bubble away.
TEST_F(NpcTest, RemoveCountsPiecesPostsTheEntryKeyAndTakesTheBubbleAway) {
    Npc* npc = makeNpc(7, 1);
    // The second pass shows that the piece counter carries on from 1 to 2, since remove does not
    // reset it here.
    for (int closed = 1; closed <= 2; ++closed) {
        auto* bubble = stage::Node::create();
        scene->addChild(bubble);
        npc->setNpcType(2);
        npc->setNpcCG(31);
        npc->setnpcCG(5);
        stage::LogCapture log;
        npc->remove(bubble);
        EXPECT_EQ(npc->getTalkTypeTime(), closed);
        EXPECT_EQ(bubble->getParent(), nullptr);
        EXPECT_EQ(npc->getNpcKeys(), 31);
        EXPECT_EQ(npc->getnpcCG(), 0);
        EXPECT_FALSE(npc->getIsTalking());
        EXPECT_EQ(log.count("remove talkTypeTime is 0" + std::to_string(closed)), 1);
    }
    npc->setNpcType(1);
    // The type is now 1, so the counter stays at the 2 left by the loop. A null bubble is
    // accepted.
    npc->remove(nullptr);
    EXPECT_EQ(npc->getTalkTypeTime(), 2) << "single bubbles are not counted";
}

} // namespace
