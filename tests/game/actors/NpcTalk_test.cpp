// The NPC's talks: dialogue file choice, single bubbles, conversations, buttons, the main line,
// speakers and placement. The fixture dialogue file of NPC 7 (fixtures/npc/levelsGame/talking/EN/
// npc07.xml) holds one dialog per case.

#include "game/actors/BubbleRoom.h"
#include "game/actors/Npc.h"
#include "game/actors/NpcBubbleLayout.h"
#include "game/actors/PopupLayer.h"
#include "game/core/Keys.h"
#include "stage/input/EventDispatcher.h"
#include "stage/scene/Layer.h"
#include "stage/util/LogCapture.h"
#include "tests/game/actors/NpcFixture.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using npctest::NpcFixture;
using Press = stage::NinePatchButton::EventType;

// A bubble without buttons stays "delay" + 1 s, then pulses for 0.22 s; one closed by a button
// waits 0.25 s and pulses for 0.09 s.
constexpr float kAutoPulse = 0.08f + 0.08f + 0.06f;
// 0.25 s of waiting plus the three pulse parts, 0.03, 0.04 and 0.02, come to 0.34 s. Tests wait
// this long plus the margin before they expect a bubble closed by a button to be gone.
constexpr float kButtonClose = 0.25f + 0.03f + 0.04f + 0.02f;
// Tolerance in seconds around an expected moment, three frames of 1/60 s. Tests look once this
// much before the moment and once this much after it, because waits are rounded to whole frames.
constexpr float kMargin = 0.05f;

class NpcTalkTest : public NpcFixture {
  protected:
    // The base set-up has to run first, since it provides the scene that the layer is added to.
    void SetUp() override {
        NpcFixture::SetUp();
        talkLayer = stage::Layer::create();
        scene->addChild(talkLayer, 10);
    }

    // The height of a bubble made for the lines of its own text block.
    static float fitted(PopupLayer* popup, bool buttons) {
        const stage::Label* text = popup->getLabelContentText();
        return NpcBubbleLayout::fittedHeight(static_cast<int>(text->getLayout().lines().size()),
                                             static_cast<float>(text->getLayout().lineHeight()), buttons);
    }

    // Sets the NPC up first and hands it the layer afterwards, so the dialogue file is already
    // chosen and read when this returns. Nothing is said until a test calls getTalkDetail.
    Npc* talker(int dialog, int number = 7) {
        Npc* npc = makeNpc(number, dialog);
        npc->setnpcTalkLayer(talkLayer);
        return npc;
    }
    // Returns an empty string both when no bubble is up and when the bubble has no text label. A
    // match with a real line therefore also proves that a bubble is showing.
    static std::string text(Npc* npc) {
        PopupLayer* popup = npc->getNpcTalkType();
        return popup && popup->getLabelContentText() ? popup->getLabelContentText()->getString() : "";
    }
    // Touches the bottom left corner, away from the bubble's buttons. The tests below expect a
    // bubble with buttons to take this as the first button's answer, so the choice flag becomes
    // true and the bubble starts to close.
    static void touchAside() {
        director()->getEventDispatcher()->dispatchTouchBegan(stage::Vec2(5, 5));
        director()->getEventDispatcher()->dispatchTouchEnded(stage::Vec2(5, 5));
    }

    stage::Layer* talkLayer = nullptr;
};

// The file is picked while the NPC is being set up, from three inputs: the NPC number, the dialog
// number for NPC 1 only, and the language.
TEST_F(NpcTalkTest, TheDialogueFileFollowsTheNpcTheHerosDialogAndTheLanguage) {
    struct Case {
        const char* what;
        int npc;
        int dialog;
        bool chosen;
        int stored;
        const char* device;
        int fileNumber;
        const char* file;
    };
    // Dialogs 100 and 101 sit on both sides of the hero's limit: 100 still reads file 01, 101
    // reads file 00. The stored language 5 means French only while the chosen flag is set. The
    // last case shows that a chosen but unusable 11 gives English and does not fall back to the
    // device's French.
    const Case cases[] = {
        {"the hero, dialog above 100", 1, 101, false, 0, "en", 0, "levelsGame/talking/EN/npc00.xml"},
        {"the hero, dialog 100", 1, 100, false, 0, "en", 1, "levelsGame/talking/EN/npc01.xml"},
        {"an NPC", 7, 1, false, 0, "en", 7, "levelsGame/talking/EN/npc07.xml"},
        {"a chosen language", 7, 1, true, 5, "en", 7, "levelsGame/talking/FR/npc07.xml"},
        {"a stored language not chosen", 7, 1, false, 5, "en", 7, "levelsGame/talking/EN/npc07.xml"},
        {"the device language", 7, 1, false, 0, "fr", 7, "levelsGame/talking/FR/npc07.xml"},
        {"a chosen language out of range", 7, 1, true, 11, "fr", 7, "levelsGame/talking/EN/npc07.xml"},
    };
    for (const Case& c : cases) {
        // Wipes the flag and the language of the previous case, which would otherwise leak into
        // this one.
        stage::Settings::shared().clear();
        set(keys::choicedLanguage, c.chosen);
        set(keys::currentLanguage, c.stored);
        stage::DeviceLanguage::setOverride(c.device);
        // The capture must exist before the NPC is made, because the path is logged during set-up.
        stage::LogCapture log;
        Npc* npc = makeNpc(c.npc, c.dialog);
        EXPECT_EQ(npc->getTalkFileNumber(), c.fileNumber) << c.what;
        EXPECT_EQ(npc->getTalkList().name(), c.file) << c.what;
        EXPECT_TRUE(npc->getTalkList().ok()) << c.what;
        EXPECT_EQ(log.count(c.file), 1) << c.what << ": the path is logged";
    }
}

// Changing the language settings does not touch the talk list an NPC has already read. Only
// another initNpc brings in the new language.
TEST_F(NpcTalkTest, TheLanguageInForceAtSetUpIsTheOneSpoken) {
    Npc* npc = talker(1);
    set(keys::choicedLanguage, true);
    set(keys::currentLanguage, 5);
    // French is already stored here, yet the English line is expected, because the list was read
    // before the settings changed.
    npc->getTalkDetail();
    EXPECT_EQ(text(npc), "The bridge is out, go round.");
    set(keys::npcDialog(7, 1), false);
    // The heard mark was cleared just before this call. The first bubble had set it, and with it
    // in place the talk would move on to an idle dialog instead of repeating dialog 1.
    npc->initNpc(7, 1);
    npc->setnpcTalkLayer(talkLayer);
    // Lets the first bubble close by itself, which takes 1 + 1 + 0.22 = 2.22 s. A talk asked for
    // earlier would be refused because one is still up.
    wait(3);
    npc->getTalkDetail();
    EXPECT_EQ(text(npc), "Le pont est coupé.") << "setting the NPC up again reads the file again";
}

TEST_F(NpcTalkTest, AMainLineBubbleWithoutButtonsMarksTheDialogHeardAndClosesByItself) {
    Npc* npc = talker(1);
    ASSERT_NE(npc->getTalkSign(), nullptr);
    set(keys::TalkingButtonChoice, false);
    stage::LogCapture log;
    npc->getTalkDetail();

    PopupLayer* popup = npc->getNpcTalkType();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(npc->getIsTalking());
    EXPECT_EQ(popup->getParent(), talkLayer);
    EXPECT_EQ(popup->getLocalZOrder(), 100);
    EXPECT_EQ(popup->getpopNpcDialog(), 1);
    EXPECT_EQ(popup->getLabelTitle()->getString(), "Mossy");
    EXPECT_EQ(popup->getTitleColor(), stage::Color4B(255, 255, 255, 255));
    EXPECT_EQ(popup->getContentSize().width, 300) << "28 characters: the minimum width";
    EXPECT_EQ(popup->getContentSize().height, fitted(popup, false)) << "as tall as its text";
    EXPECT_EQ(npc->getNpcActBegin(), NpcActNumber::Talk) << "\"act\" 2";
    EXPECT_EQ(npc->getNpcCG(), 21);
    EXPECT_TRUE(get(keys::TalkingButtonChoice));
    EXPECT_TRUE(get(keys::npcDialog(7, 1))) << "stored as the bubble opens";
    EXPECT_EQ(npc->getTalkSign(), nullptr);
    EXPECT_EQ(log.count("line sign remove by type 1"), 1);
    EXPECT_EQ(log.count("auto set talking position"), 1);

    wait(1.0f + 1.0f + kAutoPulse - kMargin);
    EXPECT_EQ(popup->getParent(), talkLayer) << "still up";
    EXPECT_EQ(npc->getNpcKeys(), 0);
    wait(2 * kMargin);
    EXPECT_EQ(npc->getNpcTalkType(), nullptr);
    EXPECT_FALSE(npc->getIsTalking());
    EXPECT_EQ(npc->getNpcKeys(), 21) << "\"iscg\" is posted as the bubble closes";
    EXPECT_EQ(talkLayer->getChildrenCount(), 0u);

    // heard: from now on one of the idle dialogs 10 to 14, drawn afresh at each talk
    log.clear();
    npc->getTalkDetail();
    EXPECT_EQ(log.count("create non-main dialog is 1"), 1);
    EXPECT_TRUE(npc->getMainLineSeen());
    EXPECT_GE(npc->getNpcDialog(), 10);
    EXPECT_LE(npc->getNpcDialog(), 14);
    EXPECT_EQ(text(npc), "Idle " + std::to_string(npc->getNpcDialog()) + ".");
}

// The counterpart of the bubble without buttons: the event key is posted all the same, but the
// dialog stays unheard and the marker stays on the figure.
TEST_F(NpcTalkTest, AMainLineBubbleClosedByItsButtonIsOfferedAgain) {
    Npc* npc = talker(2);
    set(keys::TalkingButtonChoice, false);
    npc->getTalkDetail();
    PopupLayer* popup = npc->getNpcTalkType();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->getHasButton());
    EXPECT_FALSE(get(keys::TalkingButtonChoice)) << "a bubble with buttons waits for the answer";
    // Far longer than the 2.22 s after which a bubble without buttons would have gone.
    wait(5);
    EXPECT_EQ(npc->getNpcTalkType(), popup) << "it stays until a button is pressed";

    // The answer is stored at the touch itself, while the bubble goes and the key arrives only
    // after the 0.34 s of closing.
    touchAside();
    EXPECT_TRUE(get(keys::TalkingButtonChoice));
    wait(kButtonClose + kMargin);
    EXPECT_EQ(npc->getNpcTalkType(), nullptr);
    EXPECT_EQ(npc->getNpcKeys(), 22);
    EXPECT_FALSE(get(keys::npcDialog(7, 2))) << "a button never marks a single bubble heard";
    EXPECT_NE(npc->getTalkSign(), nullptr);

    // As dialog 2 was not marked heard, the same question comes again and no idle dialog is drawn.
    npc->getTalkDetail();
    EXPECT_EQ(npc->getNpcDialog(), 2);
    EXPECT_EQ(text(npc), "Will you help me?");
}

// Each piece gets a bubble of its own, and the closing of one opens the next without another call
// of getTalkDetail.
TEST_F(NpcTalkTest, AConversationWithoutButtonsShowsItsPiecesOneAfterTheOther) {
    Npc* npc = talker(10);
    npc->setDialog(3);
    stage::LogCapture log;
    npc->getTalkDetail();
    // Time from one piece to the next: 0.5 s of delay, 1 s more and 0.22 s of pulse, 1.72 s in
    // all.
    const float stays = 0.5f + 1.0f + kAutoPulse;
    struct Piece {
        const char* text;
        int counter;
        int keyBefore;
    };
    // The counter is the index of the piece showing, except that the last piece has -1 to say
    // nothing follows. The key seen during a piece is the one posted when the piece before it
    // closed, so the first piece still sees 0.
    const Piece pieces[] = {{"One.", 0, 0}, {"Two.", 1, 31}, {"Three.", -1, 32}};
    // checked against the clock since the talk began, so waits do not drift
    float now = 0;
    // Takes a time counted from the start of the talk and waits only for what is left until then.
    auto waitUntil = [&now](float t) {
        wait(t - now);
        now = t;
    };
    for (std::size_t k = 0; k < std::size(pieces); ++k) {
        const Piece& p = pieces[k];
        EXPECT_EQ(text(npc), p.text);
        EXPECT_EQ(npc->getTalkTypeTime(), p.counter) << p.text;
        EXPECT_EQ(npc->getNpcKeys(), p.keyBefore) << p.text;
        EXPECT_EQ(npc->getNpcTalkTotal(), 3);
        // With 1.72 s a piece, the looks fall at 1.67 and 1.77 s, then 3.39 and 3.49 s, then 5.11
        // and 5.21 s. After the last look the conversation has to be over.
        waitUntil(static_cast<float>(k + 1) * stays - kMargin);
        EXPECT_EQ(text(npc), p.text) << "still up";
        waitUntil(static_cast<float>(k + 1) * stays + kMargin);
    }
    EXPECT_FALSE(npc->getIsTalking());
    // The -1 of the last piece goes back to 0 as its bubble closes. Without that the next talk
    // could not begin at the first piece.
    EXPECT_EQ(npc->getTalkTypeTime(), 0) << "ready to start again";
    EXPECT_EQ(npc->getNpcKeys(), 33);
    EXPECT_EQ(log.count("talkType2 is begin"), 3);
    EXPECT_EQ(log.count("return talkTypeTime is 01"), 1);
    EXPECT_EQ(log.count("talking is play over,talking tatol is 2"), 1);
    EXPECT_EQ(talkLayer->getChildrenCount(), 0u);

    npc->getTalkDetail();
    EXPECT_EQ(text(npc), "One.") << "and it starts over from the first piece";
}

// Which button ends the first piece of dialog 4: the answer is stored and the next piece follows.
TEST_F(NpcTalkTest, EitherButtonOfAConversationPieceStoresTheAnswerAndShowsTheNextPiece) {
    // Runs the same dialog once with each button. The story does not branch: both answers lead to
    // the same second piece, and only the stored flag differs.
    for (int button : {1, 2}) {
        Npc* npc = talker(10);
        npc->setDialog(4);
        set(keys::TalkingButtonChoice, button == 2);
        npc->getTalkDetail();
        PopupLayer* popup = npc->getNpcTalkType();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(text(npc), "Left or right?");
        stage::LogCapture log;
        if (button == 1)
            popup->buttonCallback(popup->getFirstButton(), Press::TouchDown);
        else
            popup->buttonCallback02(nullptr, Press::TouchDown);
        // The flag was preset to the opposite of what the button should write, so a callback that
        // stored nothing would fail here.
        EXPECT_EQ(get(keys::TalkingButtonChoice), button == 1) << button;
        // These lines belong to the second button alone, so the first button's round expects none
        // of them.
        EXPECT_EQ(log.count("botton2 talkTypeTime is 00"), button == 2 ? 1 : 0);
        // the talk examined every piece of the dialog: the number is the last one's
        EXPECT_EQ(log.count("botton2 npcTalkNumber is 02"), button == 2 ? 1 : 0);
        EXPECT_EQ(log.count("botton2 npcTalkTotal is 02"), button == 2 ? 1 : 0);
        // a second touch while the bubble is going must not close it (and count it) again
        touchAside();
        // Only 0.39 s have passed, so the next piece must follow the closing directly. The counter
        // is then -1, as this dialog has just two pieces.
        wait(kButtonClose + kMargin);
        EXPECT_EQ(text(npc), "So be it.") << button;
        EXPECT_EQ(npc->getTalkTypeTime(), -1) << button;
        EXPECT_EQ(npc->getNpcKeys(), 41) << button;
        // The second piece has no buttons and leaves by itself after 1.72 s, which resets the
        // counter and posts its own key, 42.
        wait(0.5f + 1.0f + kAutoPulse + kMargin);
        EXPECT_EQ(npc->getTalkTypeTime(), 0) << button;
        EXPECT_EQ(npc->getNpcKeys(), 42) << button;
        EXPECT_FALSE(npc->getIsTalking());
        npc->removeFromParent();
    }
}

// In a conversation the press on the last piece marks the dialog heard, unlike the press on a
// single bubble. The mark and the removal of the marker happen at once, the event key and the
// counter reset only when the bubble has closed.
TEST_F(NpcTalkTest, TheLastPieceClosedByAButtonMarksTheMainLineHeard) {
    Npc* npc = talker(9);
    ASSERT_NE(npc->getTalkSign(), nullptr);
    npc->getTalkDetail();
    stage::LogCapture log;
    touchAside();
    EXPECT_TRUE(get(keys::npcDialog(7, 9)));
    EXPECT_EQ(npc->getTalkSign(), nullptr);
    EXPECT_EQ(log.count("line sign remove by botton"), 1);
    // The logged number runs one behind the count of pieces: 2 for the three pieces of dialog 3, 0
    // for the single piece here.
    EXPECT_EQ(log.count("talking is play over,talking tatol is 0"), 1);
    wait(kButtonClose + kMargin);
    EXPECT_EQ(npc->getNpcKeys(), 44);
    EXPECT_EQ(npc->getTalkTypeTime(), 0);
}

TEST_F(NpcTalkTest, ATalkIsRefusedWhileABubbleIsUp) {
    // Dialog 2 has buttons, so its bubble cannot leave by itself in the middle of the test.
    Npc* npc = talker(2);
    npc->getTalkDetail();
    PopupLayer* popup = npc->getNpcTalkType();
    stage::LogCapture log;
    npc->getTalkDetail();
    // Comparing the whole log shows that the refusal comes first: nothing else is logged, and the
    // bubble that is up is not replaced.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"is talking is true"});
    EXPECT_EQ(npc->getNpcTalkType(), popup);
    EXPECT_EQ(talkLayer->getChildrenCount(), 1u);
}

// A bubble keeps every touch from the screen beneath it, unless its NPC lets them through; a
// question keeps them all the same, every piece of a conversation (dialog 3) lets them through.
TEST_F(NpcTalkTest, BubblesLetTouchesThroughOnlyWhenAskedAndNeverForAQuestion) {
    struct Case {
        int dialog;
        bool hold;
        bool swallows;
    };
    for (const Case c : {Case{3, true, true}, Case{3, false, false}, Case{2, false, true}}) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.dialog << (c.hold ? ", holding" : ", letting through"));
        Npc* npc = talker(c.dialog);
        npc->setBubblesHoldTouches(c.hold);
        npc->getTalkDetail();
        ASSERT_NE(npc->getNpcTalkType(), nullptr);
        EXPECT_EQ(npc->getNpcTalkType()->isSwallowingTouches(), c.swallows);
        if (c.dialog != 3)
            continue;
        wait(0.5f + 1.0f + kAutoPulse + kMargin); // the second piece
        ASSERT_NE(npc->getNpcTalkType(), nullptr);
        EXPECT_EQ(text(npc), "Two.");
        EXPECT_EQ(npc->getNpcTalkType()->isSwallowingTouches(), c.swallows);
    }
}

TEST_F(NpcTalkTest, APictureWidensTheBubbleAndSitsWhereTheEntrySays) {
    Npc* npc = talker(5);
    npc->getTalkDetail();
    PopupLayer* popup = npc->getNpcTalkType();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(npc->getHasPicture());
    // Wider than the 300 that a short text gets by itself. The picture's x of 220 is the middle of
    // this width.
    EXPECT_EQ(popup->getContentSize(), stage::Size(440, 372));
    ASSERT_NE(popup->getPictureSprite(), nullptr);
    EXPECT_EQ(popup->getPictureSprite()->getPosition(), stage::Vec2(220, 150));
}

// The bubble's width class comes from the text as the label counts it (characters, not bytes) and
// from the stored language's table; its text is laid out in that width, and the bubble is as tall as
// the lines (and no wider than they and the title need). The text block holds every line, no more.
TEST_F(NpcTalkTest, BubblesAreSizedFromTheRealTextOfTheChosenLanguage) {
    struct Case {
        int language;
        int dialog;
        float widest; // the table's width for the text's length
    };
    const Case cases[] = {
        {4, 2, 300}, // 8 Japanese characters
        {4, 3, 396}, // 19 Japanese characters
        {5, 2, 490}, // 49 French characters in 52 bytes
    };
    for (const Case& c : cases) {
        set(keys::choicedLanguage, true);
        set(keys::currentLanguage, c.language);
        Npc* npc = talker(c.dialog);
        npc->getTalkDetail();
        PopupLayer* popup = npc->getNpcTalkType();
        ASSERT_NE(popup, nullptr) << c.dialog;
        SCOPED_TRACE("language " + std::to_string(c.language) + ", dialog " + std::to_string(c.dialog));
        const stage::Size size = popup->getContentSize();
        EXPECT_LE(size.width, c.widest);
        EXPECT_GE(size.width, 300);
        EXPECT_EQ(size.height, fitted(popup, false));
        const stage::Label* text = popup->getLabelContentText();
        ASSERT_NE(text, nullptr);
        EXPECT_GE(text->getContentSize().height, static_cast<float>(text->getLayout().textHeight()));
        EXPECT_LE(text->getContentSize().height, static_cast<float>(text->getLayout().textHeight()) + 2);
        EXPECT_LE(text->getLayout().textWidth(), size.width - 50);
        npc->removeFromParent();
    }
}

// Who speaks and where the bubble goes, for the NPC at (400, 500) with a figure 200 high: the centre's
// x, and the bubble's bottom edge (its height follows its text).
TEST_F(NpcTalkTest, TheSpeakerDecidesWhereTheBubbleGoes) {
    struct Case {
        const char* what;
        int dialog;
        int speaker;
        stage::Vec2 centre; // x of the centre, y of the bottom edge
        const char* line;
    };
    const Case cases[] = {
        {"another NPC: from the visible centre", 7, 5, {326, -1}, "talk case 1 set npc cg number is 5"},
        {"the hero: over its head, kept off the left edge", 8, 1, {210, 410}, "set npc cg is 1"},
        {"the NPC itself: over its head", 1, 0, {400, 606}, "auto set talking position"},
    };
    for (const Case& c : cases) {
        Npc* npc = talker(c.dialog);
        npc->setPlayerPosi(stage::Vec2(100, 300));
        stage::LogCapture log;
        npc->getTalkDetail();
        PopupLayer* popup = npc->getNpcTalkType();
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(npc->getnpcCG(), c.speaker) << c.what;
        EXPECT_EQ(popup->getBubblePosX(), static_cast<int>(c.centre.x)) << c.what;
        const float half = popup->getContentSize().height / 2;
        if (c.centre.y < 0)
            EXPECT_EQ(popup->getBubblePosY(), 700) << c.what << ": where the entry says";
        else
            EXPECT_NEAR(static_cast<float>(popup->getBubblePosY()) - half, c.centre.y, 1) << c.what;
        EXPECT_EQ(log.count(c.line), 1) << c.what;
        wait(1.0f + 1.0f + kAutoPulse + kMargin);
        EXPECT_EQ(npc->getnpcCG(), 0) << c.what << ": cleared as the bubble closes";
        npc->removeFromParent();
    }
}

// Two bubbles opened at once where the HUD leaves room for one: the second waits, shows when the
// first has closed and then stays its own full time, so the keys come in the order of the bubbles.
TEST_F(NpcTalkTest, ABubbleWithNoFreePlaceWaitsForTheOneInItsWay) {
    struct Lent {
        ~Lent() { BubbleRoom::forget(this); }
    } owner;
    for (const stage::Rect& r : {stage::Rect(0, 0, 852, 560), stage::Rect(0, 840, 852, 296),
                                 stage::Rect(0, 560, 160, 280), stage::Rect(500, 560, 352, 280)}) {
        stage::Node* block = stage::Node::create();
        block->setPosition(r.origin);
        block->setContentSize(r.size);
        scene->addChild(block);
        BubbleRoom::keepClear(&owner, block);
    }
    Npc* first = talker(7); // at (326, 700), in the one free slot
    Npc* second = talker(8);
    second->setPlayerPosi(stage::Vec2(330, 512)); // the hero's line, wanted in the same slot
    first->getTalkDetail();
    stage::LogCapture log;
    second->getTalkDetail();
    PopupLayer* waiting = second->getNpcTalkType();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(second->getBubbleWaits());
    EXPECT_EQ(waiting->getParent(), nullptr) << "not shown over the first";
    EXPECT_TRUE(second->getIsTalking());
    EXPECT_TRUE(BubbleRoom::anyOpen());
    EXPECT_EQ(log.count("bubble of npc 07 dialog 08 waits for the bubbles in its way to close"), 1);

    const float stays = 1.0f + 1.0f + kAutoPulse;
    wait(stays - kMargin);
    EXPECT_TRUE(first->getIsTalking());
    EXPECT_EQ(waiting->getParent(), nullptr);
    wait(2 * kMargin);
    EXPECT_EQ(first->getNpcKeys(), 98);
    EXPECT_EQ(waiting->getParent(), talkLayer) << "shown as the first closed";
    EXPECT_FALSE(second->getBubbleWaits());
    EXPECT_EQ(waiting->getBubblePosX(), 330);
    EXPECT_EQ(second->getNpcKeys(), 0);
    wait(stays - 2 * kMargin);
    EXPECT_TRUE(second->getIsTalking()) << "its whole time from when it showed";
    wait(2 * kMargin);
    EXPECT_EQ(second->getNpcKeys(), 95);
    EXPECT_FALSE(BubbleRoom::anyOpen());
}

TEST_F(NpcTalkTest, WithoutATalkLayerTheBubbleGoesOntoTheFigure) {
    // Uses makeNpc and not talker, so no talk layer is ever handed over. The bubble then gets
    // z-order 1 on the figure instead of 100 on the layer.
    Npc* npc = makeNpc(7, 1);
    npc->getTalkDetail();
    ASSERT_NE(npc->getNpcTalkType(), nullptr);
    EXPECT_EQ(npc->getNpcTalkType()->getParent(), npc->GetSprite());
    EXPECT_EQ(npc->getNpcTalkType()->getLocalZOrder(), 1);
}

// Three kinds of bad data with three outcomes: a missing entry shows nothing and leaves the NPC
// free, an unknown type shows nothing but leaves it busy, an unknown image number still shows a
// bubble.
TEST_F(NpcTalkTest, BadDialogsShowNothingOrFallBackAndAreLogged) {
    Npc* npc = talker(77);
    npc->getTalkDetail();
    EXPECT_FALSE(npc->getIsTalking()) << "no entry: nothing shown, the talk may be asked again";

    // The same NPC can be used again, because the missing entry did not leave it talking.
    npc->setDialog(6);
    stage::LogCapture log;
    npc->getTalkDetail();
    EXPECT_EQ(npc->getNpcTalkType(), nullptr);
    EXPECT_TRUE(npc->getIsTalking()) << "an unknown type leaves the NPC busy";
    EXPECT_EQ(log.count("levelsGame/talking/EN/npc07.xml: row 8: key \"type\": 3 is neither 1 nor 2"), 1);

    // A new NPC is needed here, since the first one is still busy and would refuse the talk.
    Npc* odd = talker(20);
    log.clear();
    odd->getTalkDetail();
    ASSERT_NE(odd->getNpcTalkType(), nullptr) << "an unknown bubble image falls back to the first";
    EXPECT_EQ(log.count("key \"UIID\": 7 is not 1, 2 or 3"), 1);
}

// The scene may drop an NPC while its bubble is up: a bubble waiting for a button must not call
// back into the gone NPC, and a closing bubble keeps its NPC until it is done.
TEST_F(NpcTalkTest, ABubbleOutlivingItsNpcIsSafe) {
    // This bubble has buttons and would stay up for good, while the one of dialog 1 below closes
    // by itself. Both NPCs leave the scene while their bubbles are still on the talk layer.
    Npc* waiting = talker(2);
    waiting->getTalkDetail();
    PopupLayer* waitingPopup = waiting->getNpcTalkType();
    Npc* closing = talker(1);
    closing->getTalkDetail();
    ASSERT_EQ(talkLayer->getChildrenCount(), 2u);
    waiting->removeFromParent();
    closing->removeFromParent();
    wait(1.0f + 1.0f + kAutoPulse + kMargin);
    ASSERT_EQ(talkLayer->getChildrenCount(), 1u) << "the closing bubble went as it should";
    EXPECT_EQ(talkLayer->getChildAt(0), waitingPopup) << "nobody is left to close the other";
    // The touch reaches the bubble whose NPC has gone. There is no expectation after it: getting
    // through the touch and two more frames is the check.
    touchAside();
    step(2);
}

} // namespace
