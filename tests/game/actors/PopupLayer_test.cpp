/*
 * Drives PopupLayer, the speech bubble, on a headless stage and checks what a player would see,
 * hear of or touch. The fixture registers plain white pictures under the names the popup asks for,
 * and its helper show() builds a popup in a fixed order and puts it on the scene last, because
 * entering the stage is what attaches the bubble and lays it out. Tests then move time on in whole
 * frames and send touches through the director's dispatcher, so fades, pop-ins and touch routing
 * run as they would in play. Presses end up in a recording node that the popup calls back. Stored
 * settings are shared by the whole process, so they are wiped around each test.
 */
#include "game/actors/PopupLayer.h"
#include "stage/director/ScreenAnchors.h"
#include "game/core/Keys.h"
#include "stage/actions/ActionManager.h"
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/storage/Settings.h"
#include "stage/util/LogCapture.h"
#include "tests/game/actors/ActorFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using actortest::ActorFixture;
using actortest::kStep;
using stage::TextHAlignment;

constexpr const char* kBubble = "mainGame/dialog01.png";

// Stands in for the NPC: records which of its two receivers heard a press and with which node.
class Receiver : public stage::Node {
  public:
    // The callbacks are member functions of a node, so the recorder has to be a real node built
    // through the stage's own creation helper.
    static Receiver* create() { return stage::createWithInit<Receiver>(); }
    void first(stage::Node* sender) { presses.push_back({1, sender}); }
    void second(stage::Node* sender) { presses.push_back({2, sender}); }
    // The sender is kept as a bare pointer for comparing with the expected button; it holds no
    // reference, so it must not be followed once the popup has been closed. It is null when the
    // popup has no first button to report.
    struct Press {
        int which;
        stage::Node* sender;
    };
    // Kept in order of arrival, so its size also tells how many presses one touch caused. Tests
    // that loop over cases clear it between them, since the same receiver serves the whole test.
    std::vector<Press> presses;
};

// The speech bubble on a headless stage. Bubble and button pictures are frames made in code whose
// texture has the frame's full size, so the plain bubble measures what it shows.
class PopupLayerTest : public ActorFixture {
  protected:
    // The base set-up has to come first, since the scene used at the end comes from it. Settings
    // are cleared before any popup is built because the stored language decides how a popup aligns
    // its words.
    void SetUp() override {
        ActorFixture::SetUp();
        stage::Settings::shared().clear();
        addFullFrame(kBubble, 300, 200);
        for (const char* name : {"mainGame/talkBtn001.png", "mainGame/talkBtn002.png",
                                 "mainGame/talk2Btn001.png", "mainGame/talk2Btn002.png"})
            addFullFrame(name, 60, 60);
        addFullFrame("mainGame/pic01.png", 120, 90);
        receiver = Receiver::create();
        scene->addChild(receiver);
    }
    // Clears the settings again so that a language stored by the last case cannot turn another
    // test's layout around.
    void TearDown() override {
        stage::Settings::shared().clear();
        ActorFixture::TearDown();
    }

    // Builds an opaque white picture in memory and caches it as a frame under the given name, so
    // no image file is needed. The buffer holds four bytes for each pixel: 300 by 200 gives 240000
    // bytes, all 255. The frame is not rotated, has no offset and its original size equals its
    // rectangle, so nothing is trimmed from the measured size.
    static void addFullFrame(const std::string& name, int width, int height) {
        stage::Image image;
        image.width = width;
        image.height = height;
        image.rgba.assign(static_cast<std::size_t>(width * height * 4), 255);
        auto texture = stage::Texture::createFromImage(image, name);
        const auto w = static_cast<float>(width);
        const auto h = static_cast<float>(height);
        stage::SpriteFrame* frame = stage::SpriteFrame::create(texture, stage::Rect(0, 0, w, h), false,
                                                               stage::Vec2(0, 0), stage::Size(w, h));
        stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }

    // Built in the NPC's order: image, title, delay, text, size, centre, then onto the stage.
    PopupLayer* show(bool sized, float actTime = 0.5f, int margin = 50) {
        PopupLayer* popup = PopupLayer::create(kBubble);
        popup->setTitle("Mossy", 36, stage::Color4B(200, 40, 10, 255));
        popup->setActTime(actTime);
        popup->setContentText("The river rose overnight.", 30, margin, 160, stage::Color3B(1, 2, 3));
        // This call is what chooses the bubble: with a size the nine-patch is shown and stretched
        // to 440 by 372, without one the plain sprite is shown at its picture's own 300 by 200.
        if (sized)
            popup->setContentSize(stage::Size(440, 372));
        // The position is the bubble's centre, so the sized bubble reaches 220 to either side of x
        // 300 and 186 above and below y 900.
        popup->setTextPosition(300, 900);
        // Joining the scene comes last because the layout is made on entering the stage and uses
        // the size, texts and margins set above. Order 100 puts the popup over the nodes that
        // tests add at lower orders.
        scene->addChild(popup, 100);
        return popup;
    }

    // Presses and releases at one point with no frame between, so whatever a test sees right after
    // it was done by the touch itself and not by a later update.
    static void touch(const stage::Vec2& at) {
        director()->getEventDispatcher()->dispatchTouchBegan(at);
        director()->getEventDispatcher()->dispatchTouchEnded(at);
    }
    // Turns seconds into a whole number of frames. Adding a half before the cast rounds to the
    // nearest frame; plain truncation could lose one when the division lands just under a whole
    // number.
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }

    Receiver* receiver = nullptr;
};

// Runs one set of layout checks over both bubble kinds, both writing directions and an odd margin.
// Language 10 is the right-to-left case. The one place where the bubble kind changes the alignment
// is left-to-right text, which is centred on the plain bubble but starts at the left on the
// nine-patch.
TEST_F(PopupLayerTest, LaysOutTheBubbleTitleAndTextForEachBubbleAndWritingDirection) {
    struct Case {
        const char* what;
        bool sized;
        int language;
        stage::Size bubble;
        TextHAlignment titleAlign;
        TextHAlignment textAlign;
        // The defaults serve the rows that leave both values out. For the odd rows the half of 51
        // is 25 and not 25.5, which pins whole-number division for the title's inset.
        int margin = 50;
        float halfMargin = 25; // the title's inset: half the margin, whole units
    };
    const Case cases[] = {
        {"nine-patch, left to right", true, 2, {440, 372}, TextHAlignment::Left, TextHAlignment::Left},
        {"nine-patch, Arabic", true, 10, {440, 372}, TextHAlignment::Right, TextHAlignment::Right},
        {"plain, left to right", false, 3, {300, 200}, TextHAlignment::Left, TextHAlignment::Center},
        {"plain, Arabic", false, 10, {300, 200}, TextHAlignment::Right, TextHAlignment::Right},
        {"nine-patch, no language stored", true, 0, {440, 372}, TextHAlignment::Left, TextHAlignment::Left},
        {"odd margin", true, 2, {440, 372}, TextHAlignment::Left, TextHAlignment::Left, 51, 25},
        {"odd margin, Arabic", true, 10, {440, 372}, TextHAlignment::Right, TextHAlignment::Right, 51, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage::Settings::shared().clear();
        // Zero stands for no stored language, so the key is left unset instead of being written as
        // 0; that row checks what the popup falls back to.
        if (c.language != 0)
            set(keys::currentLanguage, c.language);
        PopupLayer* popup = show(c.sized, 0.5f, c.margin);

        stage::Node* bubble = c.sized ? static_cast<stage::Node*>(popup->getSprite9BackGround())
                                      : static_cast<stage::Node*>(popup->getSpriteBackGround());
        // Both bubbles exist whichever one is used. The unused one must stay without a parent, or
        // two bubbles would be drawn over each other.
        stage::Node* other = c.sized ? static_cast<stage::Node*>(popup->getSpriteBackGround())
                                     : static_cast<stage::Node*>(popup->getSprite9BackGround());
        ASSERT_EQ(bubble->getParent(), popup);
        EXPECT_EQ(other->getParent(), nullptr);
        EXPECT_EQ(bubble->getLocalZOrder(), 0);
        EXPECT_EQ(bubble->getPosition(), stage::Vec2(300, 900));
        EXPECT_EQ(bubble->getAnchorPoint(), stage::Vec2::ANCHOR_MIDDLE);
        EXPECT_FLOAT_EQ(bubble->getContentSize().width, c.bubble.width);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, c.bubble.height);
        if (!c.sized) {
            EXPECT_EQ(bubble->getTag(), 0);
        }

        stage::Label* title = popup->getLabelTitle();
        ASSERT_EQ(title->getParent(), bubble);
        EXPECT_EQ(title->getAnchorPoint(), stage::Vec2::ANCHOR_BOTTOM_LEFT);
        EXPECT_EQ(title->getTextColor(), stage::Color4B(200, 40, 10, 255));
        // Zero dimensions mean the title has no fixed box and is as wide as its words. That is why
        // its width has to be measured below before a right-aligned position can be worked out.
        EXPECT_EQ(title->getDimensions(), stage::Size::ZERO);
        EXPECT_EQ(title->getHorizontalAlignment(), c.titleAlign);
        const float titleWidth = title->getContentSize().width;
        ASSERT_GT(titleWidth, 0);
        // The title is anchored at its bottom left in both directions, so right alignment is
        // reached by moving it. On the 440 wide bubble with margin 50, a title 100 wide would
        // start at 440 - 25 - 100 = 315, while a left-aligned one starts at 25.
        const float titleX =
            c.titleAlign == TextHAlignment::Right ? c.bubble.width - c.halfMargin - titleWidth : c.halfMargin;
        EXPECT_FLOAT_EQ(title->getPositionX(), titleX);
        EXPECT_FLOAT_EQ(title->getPositionY(), c.bubble.height - 58);

        stage::Label* text = popup->getLabelContentText();
        ASSERT_EQ(text->getParent(), bubble);
        EXPECT_EQ(text->getAnchorPoint(), stage::Vec2::ANCHOR_MIDDLE);
        EXPECT_EQ(text->getPosition(), stage::Vec2(c.bubble.width / 2, c.bubble.height / 2));
        // The text box is the bubble less the full margin in width and less 160 in height: 390 by
        // 212 on the nine-patch, 250 by 40 on the plain bubble, and 389 wide with the odd margin.
        EXPECT_EQ(text->getDimensions(),
                  stage::Size(c.bubble.width - static_cast<float>(c.margin), c.bubble.height - 160));
        EXPECT_EQ(text->getHorizontalAlignment(), c.textAlign);
        EXPECT_EQ(text->getTextColor(), stage::Color4B::WHITE) << "the content colour is only kept";
        EXPECT_EQ(popup->getContentColor(), stage::Color3B(1, 2, 3));
        EXPECT_EQ(popup->getTalkLength(), 25);
        popup->closed();
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

// Shows both kinds side by side over the same frames, so each one also proves that it lacks the
// other's effect: the nine-patch text is opaque from the start, and the plain bubble stays at
// scale 1.
TEST_F(PopupLayerTest, TheNinePatchBubblePopsInWhileThePlainBubbleFadesItsTextIn) {
    PopupLayer* sized = show(true);
    PopupLayer* plain = show(false);
    stage::Node* nine = sized->getSprite9BackGround();
    stage::Label* plainText = plain->getLabelContentText();

    // Sampled every frame over the 0.22 s of the pop-in: up from 0 to 1.05, down to 0.95, back to 1.
    std::vector<float> scales;
    for (int i = 0; i < 14; ++i) {
        step();
        scales.push_back(nine->getScale());
    }
    EXPECT_LT(scales.front(), 0.5f);
    const auto peak = std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(*peak, 1.05f, 0.01f);
    // The search starts at the peak. Over the whole list the smallest value would be one of the
    // first frames, where the bubble is still growing from 0, and not the dip after the overshoot.
    const auto dip = std::min_element(peak, scales.end());
    EXPECT_NEAR(*dip, 0.95f, 0.01f);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
    EXPECT_FLOAT_EQ(plain->getSpriteBackGround()->getScale(), 1);
    EXPECT_EQ(sized->getLabelContentText()->getOpacity(), 255);
    // The bounds are wide on purpose: they ask that the fade is under way after these 14 frames,
    // without fixing its exact curve.
    EXPECT_GT(plainText->getOpacity(), 40);
    EXPECT_LT(plainText->getOpacity(), 100);

    wait(1);
    EXPECT_EQ(plainText->getOpacity(), 255);
    EXPECT_FLOAT_EQ(plain->getSpriteBackGround()->getScale(), 1);
}

// Follows one button through its whole appearance: hidden at half scale during the delay, part-way
// shortly after, then opaque at full scale. The tag chooses the pair of pictures, and both tags
// are tried on a fresh popup.
TEST_F(PopupLayerTest, ButtonsTakeTheirImagesAndSizeAndAppearOnlyAfterTheDelay) {
    struct Case {
        int tag;
        const char* normal;
        const char* selected;
    };
    const Case cases[] = {{1, "mainGame/talkBtn001.png", "mainGame/talkBtn002.png"},
                          {2, "mainGame/talk2Btn001.png", "mainGame/talk2Btn002.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        PopupLayer* popup = show(true, 1.0f);
        popup->addButton("Yes", stage::Vec2(220 + 60, 40), popup->getActTime(), c.tag);
        EXPECT_TRUE(popup->getHasButton());

        auto* button =
            dynamic_cast<stage::NinePatchButton*>(popup->getSprite9BackGround()->getChildByTag(c.tag));
        ASSERT_NE(button, nullptr);
        // Tag 1 alone fills the first-button slot. A popup holding just a button with tag 2 still
        // reports null there, although it does have a button.
        EXPECT_EQ(popup->getFirstButton(), c.tag == 1 ? button : nullptr);
        EXPECT_EQ(button->getPosition(), stage::Vec2(280, 40));
        stage::Label* caption = button->getTitleLabel();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Yes");
        EXPECT_FLOAT_EQ(caption->getSystemFontSize(), 36);
        EXPECT_EQ(caption->getTextColor(), stage::Color4B::BLACK);
        // The button is fitted to its caption, with 50 added to the width and a fixed height of
        // 70, so a longer word gives a wider button.
        EXPECT_EQ(button->getPreferredSize(), stage::Size(caption->getContentSize().width + 50, 70));

        using State = stage::NinePatchButton::State;
        // Gives the frame behind a button state, or null if that background is not a nine-patch. A
        // wrong background type then fails the comparison below instead of being dereferenced.
        auto frameOf = [&](State s) {
            auto* bg = dynamic_cast<stage::NinePatchSprite*>(button->getBackgroundForState(s));
            return bg ? bg->getSpriteFrame() : nullptr;
        };
        EXPECT_EQ(frameOf(State::Normal), frame(c.normal));
        EXPECT_EQ(frameOf(State::Highlighted), frame(c.selected));

        EXPECT_EQ(button->getOpacity(), 0);
        EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
        wait(1.0f);
        EXPECT_EQ(button->getOpacity(), 0) << "still hidden when the delay is over (the ease stretches it)";
        EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
        wait(0.2f);
        EXPECT_GT(button->getOpacity(), 0);
        EXPECT_GT(button->getScale(), 0.5f);
        EXPECT_LT(button->getScale(), 1.0f);
        wait(0.2f);
        EXPECT_EQ(button->getOpacity(), 255);
        EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
        popup->closed();
    }
}

// Checks who hears a touch and which button vanishes for it. A touch that hits neither button is
// not lost: it counts as a press of the first one, which is why the last row expects receiver 1
// and tag 1.
TEST_F(PopupLayerTest, TouchesReachTheButtonsTheirReceiversOrNothing) {
    // Where the touch lands, and which receiver then hears of which button (0: none).
    struct Case {
        const char* what;
        bool onFirst;
        bool onSecond;
        int receiver;
        int fadedTag;
    };
    const Case cases[] = {
        {"on the first button", true, false, 1, 1},
        {"on the second button", false, true, 2, 2},
        {"away from the buttons", false, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver->presses.clear();
        PopupLayer* popup = show(true, 0.1f);
        popup->setCallbackFunc(receiver, &Receiver::first);
        popup->addButton("Yes", stage::Vec2(120, 40), popup->getActTime(), 1);
        popup->setCallbackFunc02(receiver, &Receiver::second);
        popup->addButton("No", stage::Vec2(320, 40), popup->getActTime(), 2);
        // Lets both buttons finish appearing after their 0.1 s delay, so the opacity and scale
        // checked later come from the press and not from the appearance.
        wait(1);
        stage::Node* first = popup->getSprite9BackGround()->getChildByTag(1);
        stage::Node* second = popup->getSprite9BackGround()->getChildByTag(2);
        ASSERT_TRUE(first && second);

        // The bubble spans (80..520, 714..1086); its buttons sit near its bottom edge.
        const stage::Vec2 at = c.onFirst    ? first->convertToWorldSpaceAR(stage::Vec2::ZERO)
                               : c.onSecond ? second->convertToWorldSpaceAR(stage::Vec2::ZERO)
                                            : stage::Vec2(700, 200);
        touch(at);
        ASSERT_EQ(receiver->presses.size(), 1u);
        EXPECT_EQ(receiver->presses[0].which, c.receiver);
        stage::Node* faded = c.fadedTag == 1 ? first : second;
        stage::Node* kept = c.fadedTag == 1 ? second : first;
        EXPECT_EQ(receiver->presses[0].sender, faded);

        // By now the pressed button has shrunk and faded to nothing, while the other must be
        // untouched. Checking both catches an effect that was run on the wrong button or on the
        // pair.
        wait(0.25f);
        EXPECT_EQ(faded->getOpacity(), 0);
        EXPECT_FLOAT_EQ(faded->getScale(), 0);
        EXPECT_EQ(kept->getOpacity(), 255);
        EXPECT_FLOAT_EQ(kept->getScale(), 1);
        popup->closed();
    }
}

// A listener on a node at order 1 counts the touches that get past the popup. It must hear one
// before the popup is shown, none while it is up, and one again after it has closed, so the final
// count is 2.
TEST_F(PopupLayerTest, SwallowsTouchesWhileShownAndClaimsThemQuietlyWithoutButtons) {
    int heardBelow = 0;
    stage::Node* below = stage::Node::create();
    scene->addChild(below, 1);
    auto* listener = stage::TouchListener::create();
    // Returning true claims the touch, as a real control under the popup would.
    listener->onTouchBegan = [&](stage::Touch*, stage::Event*) {
        ++heardBelow;
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    touch(stage::Vec2(400, 500));
    EXPECT_EQ(heardBelow, 1) << "nothing in the way yet";

    PopupLayer* popup = show(true);
    popup->setCallbackFunc(receiver, &Receiver::first);
    step();
    // The first point is the bubble's centre; the other two lie outside its 80 to 520 by 714 to
    // 1086 area. The popup therefore has to block the whole stage and not just the part it covers.
    for (const stage::Vec2& at : {stage::Vec2(300, 900), stage::Vec2(10, 10), stage::Vec2(840, 1130)})
        touch(at);
    EXPECT_EQ(heardBelow, 1) << "the popup is in the way";
    EXPECT_TRUE(receiver->presses.empty()) << "without buttons a touch does nothing";

    popup->closed();
    touch(stage::Vec2(400, 500));
    EXPECT_EQ(heardBelow, 2);
}

// Adds the picture before the size is set and before the popup is on the stage, so the picture has
// to hang on the nine-patch from the start and keep its place through the later layout.
TEST_F(PopupLayerTest, APictureFadesInOnTheNinePatchBubble) {
    PopupLayer* popup = PopupLayer::create(kBubble);
    popup->setTitle("Mossy", 36, stage::Color4B::WHITE);
    popup->setContentText("Look at this.", 30, 50, 160, stage::Color3B::WHITE);
    EXPECT_EQ(popup->getPicSize(), stage::Size::ZERO);
    popup->addPicture("mainGame/pic01.png");
    stage::Sprite* picture = popup->getPictureSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), popup->getSprite9BackGround());
    EXPECT_EQ(picture->getLocalZOrder(), 1);
    EXPECT_EQ(picture->getPosition(), stage::Vec2::ZERO);
    EXPECT_EQ(popup->getPicSize(), stage::Size(120, 90));

    popup->setContentSize(stage::Size(440, 372));
    popup->setTextPosition(300, 900);
    popup->setPicturePosition(stage::Vec2(220 + 10, 150));
    scene->addChild(popup);
    EXPECT_EQ(picture->getPosition(), stage::Vec2(230, 150));

    EXPECT_EQ(picture->getOpacity(), 0);
    // Three samples bracket the fade: almost nothing at 0.4 s, part-way at 0.6 s, opaque at 0.85
    // s. Together they show a delay followed by a gradual rise, which one check at the end could
    // not tell from a sudden appearance.
    wait(0.4f);
    EXPECT_LT(picture->getOpacity(), 30);
    wait(0.2f);
    EXPECT_GT(picture->getOpacity(), 60);
    EXPECT_LT(picture->getOpacity(), 200);
    wait(0.25f);
    EXPECT_EQ(picture->getOpacity(), 255);
}

TEST_F(PopupLayerTest, BadInputIsLoggedAndNeverCrashes) {
    // Has to exist before the first popup is created, since the messages about images may come as
    // early as that.
    stage::LogCapture log;

    // No bubble image at all, a missing image, and a sized popup without title or text.
    PopupLayer* empty = PopupLayer::create();
    empty->setContentSize(stage::Size(440, 372));
    scene->addChild(empty);
    PopupLayer* missing = PopupLayer::create("mainGame/nothing.png");
    missing->setTitle("x", 36, stage::Color4B::WHITE);
    scene->addChild(missing);
    // Added to the scene after the other two at the same order, which makes it the top-most popup
    // and so the one that takes the touch further down.
    PopupLayer* bare = PopupLayer::create(kBubble);
    bare->setContentSize(stage::Size(440, 372));
    scene->addChild(bare);
    step(20);
    EXPECT_GE(log.count("popup: no nine-patch bubble image"), 1);
    EXPECT_GE(log.count("mainGame/nothing.png"), 1);
    EXPECT_EQ(bare->getSprite9BackGround()->getParent(), bare);

    // A button on a popup without a bubble, and a tag that makes no button: touches still work.
    empty->setCallbackFunc(receiver, &Receiver::first);
    empty->addButton("Yes", stage::Vec2(0, 0), 0, 1);
    EXPECT_GE(log.count("popup: no nine-patch bubble to hold button 1"), 1);
    bare->setCallbackFunc(receiver, &Receiver::first);
    bare->addButton("Maybe", stage::Vec2(0, 0), 0, 3);
    // Asking for a button marks the popup as having one even when the tag creates none. The touch
    // below therefore still reaches the receiver, but with a null sender, so a receiver must be
    // ready for null.
    EXPECT_TRUE(bare->getHasButton());
    EXPECT_EQ(bare->getFirstButton(), nullptr);
    EXPECT_EQ(bare->getSprite9BackGround()->getChildByTag(3), nullptr);
    touch(stage::Vec2(10, 10));
    ASSERT_EQ(receiver->presses.size(), 1u) << "only the top-most popup hears the touch";
    EXPECT_EQ(receiver->presses[0].sender, nullptr);

    // A picture path past the 99 characters the game allows is cut, not overrun.
    bare->addPicture(std::string(150, 'p') + ".png");
    EXPECT_GE(log.count("longer than 99 characters"), 1);
    EXPECT_NE(bare->getPictureSprite(), nullptr);

    // Entering the stage again keeps the one layout.
    stage::RefPtr<PopupLayer> keep(bare);
    bare->removeFromParentAndCleanup(false);
    scene->addChild(bare);
    EXPECT_EQ(bare->getChildrenCount(), 1u);
    step(5);
}

// Closes the popup while it is still in the middle of handling the touch. The popup must come
// through its own removal inside the callback, and the callback must run once.
TEST_F(PopupLayerTest, AReceiverMayCloseThePopupFromItsCallback) {
    struct Closer : stage::Node {
        static Closer* create() { return stage::createWithInit<Closer>(); }
        void close(stage::Node*) {
            ++calls;
            popup->closed();
        }
        // A plain pointer that keeps nothing alive. It is filled in once the popup exists and
        // before any touch is sent, and must not be used after the close.
        PopupLayer* popup = nullptr;
        int calls = 0;
    };
    Closer* closer = Closer::create();
    scene->addChild(closer);
    PopupLayer* popup = show(true, 0);
    closer->popup = popup;
    popup->setCallbackFunc(closer, &Closer::close);
    popup->addButton("Bye", stage::Vec2(220, 40), 0, 1);
    wait(0.5f);
    // The point is away from the button, so this goes by the rule that a miss counts as a press of
    // the first button.
    touch(stage::Vec2(700, 100));
    EXPECT_EQ(closer->calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 2u) << "only the receivers are left";
    // Runs frames on after the close, so that any action still tied to the popup or its button
    // gets its chance to fire while the test is watching.
    step(20);
}

} // namespace

namespace {

// The bubble joins the popup only when the popup first enters the stage, so a popup dropped before
// it ever showed (its scene replaced before it ran) must still stop its buttons' appearing: a
// running action holds its node, and the button would outlive the popup for good.
TEST_F(PopupLayerTest, APopupCleanedUpBeforeItEverShowedStopsItsButtons) {
    // The popup never gets a parent here, so this reference is what keeps it alive through the
    // test.
    stage::RefPtr<PopupLayer> popup(PopupLayer::create(kBubble));
    popup->setContentSize(stage::Size(440, 372));
    popup->addButton("Yes", stage::Vec2(120, 40), 1.0f, 1);
    popup->addButton("No", stage::Vec2(320, 40), 1.0f, 2);
    stage::NinePatchSprite* bubble = popup->getSprite9BackGround();
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(bubble->getParent(), nullptr) << "not laid out yet";
    // Holds the buttons on their own, so that the action manager can be asked about live nodes
    // after the cleanup, whatever the popup has let go of by then.
    std::vector<stage::RefPtr<stage::Node>> buttons;
    for (int tag : {1, 2}) {
        stage::Node* button = bubble->getChildByTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(button), 1u) << tag;
        buttons.emplace_back(button);
    }
    // Called directly because there is no parent whose removal would trigger it. The bubble is not
    // yet a child, so a walk over the popup's children would miss it and the popup has to pass the
    // cleanup on itself.
    popup->cleanup();
    for (const auto& button : buttons)
        EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(button.get()), 0u);

    // once shown, the bubble is a child and the tree walk reaches it as before
    PopupLayer* shown = show(true);
    shown->addButton("Yes", stage::Vec2(120, 40), 1.0f, 1);
    stage::RefPtr<stage::Node> button(shown->getSprite9BackGround()->getChildByTag(1));
    ASSERT_EQ(shown->getSprite9BackGround()->getParent(), shown);
    shown->removeFromParent();
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActionsInTarget(button.get()), 0u);
}

} // namespace

namespace {

// A bubble, or a text of it, reaching past a side of the screen is logged with its words; one
// just inside is not.
TEST_F(PopupLayerTest, ABubbleLeavingTheScreenSidewaysIsLogged) {
    // The limit is read from the running stage and the cases are placed relative to it, so the
    // test does not depend on one screen width.
    const stage::Rect screen = stage::ScreenAnchors::visibleRect();
    struct Case {
        const char* what;
        float right; // the bubble's right edge against the screen's
        bool logged;
    };
    for (const Case& c : {Case{"flush with the right edge", 0, false}, Case{"one past it", 1, true},
                          Case{"far past it", 200, true}}) {
        SCOPED_TRACE(c.what);
        stage::LogCapture log;
        PopupLayer* popup = PopupLayer::create(kBubble);
        popup->setTitle("Mossy", 36, stage::Color4B(200, 40, 10, 255));
        popup->setContentText("The river rose overnight.", 30, 50, 160, stage::Color3B(1, 2, 3));
        popup->setContentSize(stage::Size(440, 372));
        // Half the bubble's width is 220, so a centre at the screen's right edge less 220 puts the
        // bubble's edge flush with it, and c.right then pushes it out by that many units.
        popup->setTextPosition(static_cast<int>(screen.getMaxX() - 220 + c.right), 600);
        scene->addChild(popup, 100);
        int lines = 0;
        for (const std::string& line : log.lines())
            lines += line.find("leaves the screen's") != std::string::npos;
        EXPECT_EQ(lines > 0, c.logged);
        // At 200 past the edge, 240 units of the bubble remain on screen. The text box ends 25
        // inside the bubble's edge and so sticks out by 175, while the title starts at 25 and
        // still fits. At one unit past, that same inset keeps the text box on screen.
        if (c.right >= 200) {
            EXPECT_EQ(lines, 2) << "the bubble and its text; the title at its left is still inside";
        }
        popup->removeFromParent();
    }
}

} // namespace
