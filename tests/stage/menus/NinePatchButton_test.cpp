/*
 * Checks a stretchable button: how its size is worked out, which events it sends and which touches
 * it claims. The fixture builds one button and binds a recorder to its press and inside-release
 * events, while a listener after all nodes counts the touches the button lets pass. Unlike a menu
 * item, the button reports the press immediately and sends a second event if the finger is lifted
 * inside. The tests feed touches through the dispatcher and read the recorder, the state and the
 * visible background.
 */
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/Scene.h"
#include "stage/text/Label.h"

#include <gtest/gtest.h>
#include <vector>

namespace stage {
namespace {

using EventType = NinePatchButton::EventType;

// Has no size of its own, so any size found on a background later was given by the button.
Node* box() {
    return Node::create();
}

// A game object receiving button events through a bound member function.
class Listener {
  public:
    // The two lists grow together, so the same index gives the sender and type of one event.
    void onButton(Ref* sender, EventType event) {
        senders.push_back(sender);
        events.push_back(event);
    }
    std::vector<Ref*> senders;
    std::vector<EventType> events;
};

class NinePatchButtonTest : public testing::Test {
  protected:
    void SetUp() override {
        Director::resetForTests();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        below_ = TouchListener::create();
        below_->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches_;
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(below_, 1);
    }
    // Clears the scene while the recorder that the button's actions point to still exists.
    void TearDown() override { Director::resetForTests(); }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A caption "OK" on a plain background, preferred size 200 x 70, centred at (300, 400).
    NinePatchButton* button() {
        Label* caption = Label::createWithSystemFont("OK", "Arial", 36);
        caption->setTextColor(Color4B::BLACK);
        NinePatchButton* b = NinePatchButton::create(caption, box());
        // Normal and highlighted have backgrounds and disabled has none, which the fallback check
        // at the end of the touch cases relies on.
        b->setBackgroundForState(box(), NinePatchButton::State::Highlighted);
        b->setPreferredSize(Size(200, 70));
        b->setPosition(300, 400);
        b->addTargetWithAction(&listener_, &Listener::onButton, EventType::TouchDown);
        b->addTargetWithAction(&listener_, &Listener::onButton, EventType::TouchUpInside);
        scene_->addChild(b);
        return b;
    }

    Scene* scene_ = nullptr;
    TouchListener* below_ = nullptr;
    int belowTouches_ = 0;
    Listener listener_;
};

TEST_F(NinePatchButtonTest, SizeIsThePreferredSizeOrTheCaptionWithMargins) {
    NinePatchButton* b = button();
    EXPECT_EQ(b->getContentSize(), Size(200, 70));
    Node* normal = b->getBackgroundForState(NinePatchButton::State::Normal);
    EXPECT_EQ(normal->getContentSize(), Size(200, 70)) << "the background stretches to the button";
    // The caption is centred in the button's own space: (200 / 2, 70 / 2).
    EXPECT_EQ(b->getTitleLabel()->getPosition(), Vec2(100, 35));

    const float captionWidth = b->getTitleLabel()->getContentSize().width;
    // Too small for the caption, so the minimum applies instead: the caption's size plus 48 across
    // and 24 down.
    b->setPreferredSize(Size(10, 10));
    EXPECT_FLOAT_EQ(b->getContentSize().width, captionWidth + 48);
    EXPECT_FLOAT_EQ(b->getContentSize().height, b->getTitleLabel()->getContentSize().height + 24);
    // The popup's rule: caption width plus the bubble margin, 70 high.
    b->setPreferredSize(Size(captionWidth + 50, 70));
    EXPECT_EQ(b->getContentSize(), Size(captionWidth + 50, 70));
}

TEST_F(NinePatchButtonTest, TouchDownFiresAtOnceAndHighlightsUntilRelease) {
    NinePatchButton* b = button();
    Node* normal = b->getBackgroundForState(NinePatchButton::State::Normal);
    Node* pressed = b->getBackgroundForState(NinePatchButton::State::Highlighted);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(pressed->isVisible());

    dispatcher()->dispatchTouchBegan(Vec2(250, 390));
    ASSERT_EQ(listener_.events.size(), 1u);
    EXPECT_EQ(listener_.events[0], EventType::TouchDown);
    EXPECT_EQ(listener_.senders[0], b);
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(belowTouches_, 0) << "swallowed";

    // x = 600 is far outside, which drops the highlight but not the claim: the later move and
    // release are still delivered.
    dispatcher()->dispatchTouchMoved(Vec2(600, 390));
    EXPECT_FALSE(b->isHighlighted());
    dispatcher()->dispatchTouchMoved(Vec2(300, 400));
    // The finger came back before lifting, so this counts as a release inside.
    dispatcher()->dispatchTouchEnded(Vec2(300, 400));
    EXPECT_EQ(listener_.events, (std::vector<EventType>{EventType::TouchDown, EventType::TouchUpInside}));
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_TRUE(normal->isVisible());
}

TEST_F(NinePatchButtonTest, TouchesOffTheButtonOrOnADisabledOneGoBelow) {
    NinePatchButton* b = button();
    struct Case {
        Vec2 at;
        bool enabled;
        bool visible;
        bool claimed;
    };
    // The button covers x 200 to 400 and y 365 to 435. (201, 366) is one unit inside a corner,
    // (199, 400) one unit left of the edge and (300, 436) one above it. The last two cases hit the
    // centre while the button is disabled or hidden.
    const Case cases[] = {
        {{300, 400}, true, true, true},  {{201, 366}, true, true, true},   {{199, 400}, true, true, false},
        {{300, 436}, true, true, false}, {{300, 400}, false, true, false}, {{300, 400}, true, false, false},
    };
    for (const Case& c : cases) {
        listener_.events.clear();
        b->setEnabled(c.enabled);
        b->setVisible(c.visible);
        const int below = belowTouches_;
        dispatcher()->dispatchTouchBegan(c.at);
        dispatcher()->dispatchTouchEnded(c.at);
        EXPECT_EQ(!listener_.events.empty(), c.claimed) << c.at.x << "," << c.at.y;
        // A touch goes to the button or to the listener below, not to both and not to neither.
        EXPECT_EQ(belowTouches_, below + (c.claimed ? 0 : 1));
    }
    b->setEnabled(false);
    EXPECT_EQ(b->getState(), NinePatchButton::State::Disabled);
    // The last case left the button hidden, so this reads the background's own flag rather than
    // whether it can be seen on stage.
    EXPECT_TRUE(b->getBackgroundForState(NinePatchButton::State::Normal)->isVisible())
        << "no disabled background: the normal one shows";
}

TEST_F(NinePatchButtonTest, AHandlerMayRemoveTheButton) {
    NinePatchButton* b = button();
    // Added after the recorder's own action for the same event. The button must survive its
    // removal until the handlers have finished.
    b->addHandler(EventType::TouchDown,
                  [](Ref* sender, EventType) { static_cast<Node*>(sender)->removeFromParent(); });
    dispatcher()->dispatchTouchBegan(Vec2(300, 400));
    dispatcher()->dispatchTouchEnded(Vec2(300, 400));
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The release finds no button, so no TouchUpInside follows the press.
    EXPECT_EQ(listener_.events, (std::vector<EventType>{EventType::TouchDown}));
}

} // namespace
} // namespace stage
