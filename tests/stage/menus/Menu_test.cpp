/*
 * Checks how a menu turns touches into item activations, using real dispatches at scene
 * coordinates. A press selects the item under the finger, moving changes the selection, and the
 * release activates whichever item is selected then. A low-priority listener counts the touches
 * that the menu lets through, so each case can tell a claimed touch from an ignored one. Later
 * tests cover overlapping items, toggles, removal from a call-back and missing images.
 */
#include "stage/director/Director.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemSprite.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/scene/Scene.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace stage {
namespace {

// Plain sized nodes take the place of pictures, so hit areas are known and no image files are
// needed.
Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// Records the presses it receives through member-function call-backs, like a game layer.
class Receiver {
  public:
    // The cast is unchecked, so this may be bound only to senders that are menu items.
    void press(Ref* sender) { presses.push_back(static_cast<MenuItem*>(sender)); }
    void other(Ref*) { ++others; }
    std::vector<MenuItem*> presses;
    int others = 0;
};

class MenuTest : public testing::Test {
  protected:
    void SetUp() override {
        Director::resetForTests();
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // A listener below every node: it hears the touches no menu claims.
        below_ = TouchListener::create();
        // Returning false means it claims nothing and hears only the beginning, so one touch that
        // gets through adds exactly one.
        below_->onTouchBegan = [this](Touch*, Event*) {
            ++belowTouches_;
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(below_, 1);
    }
    // The reset comes before the fixture's members are destroyed, while the receiver bound into
    // the item call-backs still exists.
    void TearDown() override { Director::resetForTests(); }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    void tap(float x, float y) {
        dispatcher()->dispatchTouchBegan(Vec2(x, y));
        dispatcher()->dispatchTouchEnded(Vec2(x, y));
    }

    // A 100 x 60 item centred at (x, y) with normal, selected and disabled nodes.
    MenuItemSprite* item(float x, float y) {
        MenuItemSprite* it = MenuItemSprite::create(box(100, 60), box(100, 60), box(100, 60),
                                                    menuCallback(&receiver_, &Receiver::press));
        it->setPosition(x, y);
        return it;
    }

    Scene* scene_ = nullptr;
    TouchListener* below_ = nullptr;
    int belowTouches_ = 0;
    Receiver receiver_;
};

TEST_F(MenuTest, ReleaseInsideActivatesAndTouchesElsewherePassThrough) {
    MenuItemSprite* a = item(200, 300);
    MenuItemSprite* b = item(500, 300);
    Menu* menu = Menu::create(a, b);
    // With the menu at the origin, item positions and touch positions use the same coordinates.
    menu->setPosition(0, 0);
    scene_->addChild(menu);

    struct Case {
        Vec2 at;
        MenuItem* pressed; // null: nothing pressed, the touch goes below
    };
    // An item centred at (200, 300) covers x 150 to 250 and y 270 to 330. So (151, 271) and (249,
    // 329) lie just inside opposite corners, (140, 300) and (200, 340) lie 10 outside, and (350,
    // 300) falls in the gap between the items.
    const Case cases[] = {
        {{200, 300}, a},       {{151, 271}, a},       {{249, 329}, a},       {{500, 300}, b},
        {{140, 300}, nullptr}, {{200, 340}, nullptr}, {{350, 300}, nullptr},
    };
    for (const Case& c : cases) {
        receiver_.presses.clear();
        // Taken anew for each case because the counter runs on through the loop.
        const int below = belowTouches_;
        tap(c.at.x, c.at.y);
        if (c.pressed) {
            ASSERT_EQ(receiver_.presses.size(), 1u) << c.at.x << "," << c.at.y;
            EXPECT_EQ(receiver_.presses[0], c.pressed);
            EXPECT_EQ(belowTouches_, below) << "a claimed touch is swallowed";
        } else {
            EXPECT_TRUE(receiver_.presses.empty());
            EXPECT_EQ(belowTouches_, below + 1);
        }
    }
}

TEST_F(MenuTest, SelectedImageShowsWhilePressedAndSlidingOffCancels) {
    MenuItemSprite* a = item(200, 300);
    MenuItemSprite* b = item(500, 300);
    Menu* menu = Menu::create(a, b);
    scene_->addChild(menu);

    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
    dispatcher()->dispatchTouchBegan(Vec2(200, 300));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(receiver_.presses.empty()) << "activation waits for the release";

    // x = 350 lies between the items, so nothing is selected; at 500 the selection passes to b
    // although the press began on a.
    dispatcher()->dispatchTouchMoved(Vec2(350, 300));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    dispatcher()->dispatchTouchMoved(Vec2(500, 300));
    EXPECT_TRUE(b->isSelected());
    dispatcher()->dispatchTouchMoved(Vec2(700, 300));
    // The release is off both items, so nothing is activated even though two were selected on the
    // way.
    dispatcher()->dispatchTouchEnded(Vec2(700, 300));
    EXPECT_TRUE(receiver_.presses.empty());
    EXPECT_FALSE(b->isSelected());

    // Press on a, slide onto b, release there: b is pressed.
    dispatcher()->dispatchTouchBegan(Vec2(200, 300));
    dispatcher()->dispatchTouchMoved(Vec2(500, 300));
    dispatcher()->dispatchTouchEnded(Vec2(500, 300));
    ASSERT_EQ(receiver_.presses.size(), 1u);
    EXPECT_EQ(receiver_.presses[0], b);

    // A cancelled touch leaves nothing pressed.
    dispatcher()->dispatchTouchBegan(Vec2(200, 300));
    dispatcher()->dispatchTouchCancelled();
    EXPECT_FALSE(a->isSelected());
    // The count is still the 1 from the slide onto b, so the cancel activated nothing.
    EXPECT_EQ(receiver_.presses.size(), 1u);
}

TEST_F(MenuTest, DisabledOrHiddenItemsAndMenusIgnoreTouches) {
    struct Case {
        const char* what;
        std::function<void(Menu*, MenuItemSprite*)> apply;
    };
    // Each case changes one thing on a fresh menu. The last one hides an ancestor, which leaves
    // the menu's own flag as it was, so the visibility test has to look up the tree.
    const Case cases[] = {
        {"disabled item", [](Menu*, MenuItemSprite* it) { it->setEnabled(false); }},
        {"hidden item", [](Menu*, MenuItemSprite* it) { it->setVisible(false); }},
        {"disabled menu", [](Menu* m, MenuItemSprite*) { m->setEnabled(false); }},
        {"hidden menu", [](Menu* m, MenuItemSprite*) { m->setVisible(false); }},
        {"hidden parent", [](Menu* m, MenuItemSprite*) { m->getParent()->setVisible(false); }},
    };
    for (const Case& c : cases) {
        Node* holder = Node::create();
        MenuItemSprite* it = item(200, 300);
        Menu* menu = Menu::create(it);
        holder->addChild(menu);
        scene_->addChild(holder);
        c.apply(menu, it);
        const int below = belowTouches_;
        tap(200, 300);
        EXPECT_TRUE(receiver_.presses.empty()) << c.what;
        EXPECT_EQ(belowTouches_, below + 1) << c.what << ": the touch passes through";
        // Removed so that the next case does not meet this menu at the same spot.
        holder->removeFromParent();
    }
    // The disabled image shows while disabled, the normal one once enabled again.
    MenuItemSprite* it = item(200, 300);
    it->setEnabled(false);
    EXPECT_TRUE(it->getDisabledImage()->isVisible());
    EXPECT_FALSE(it->getNormalImage()->isVisible());
    it->setEnabled(true);
    EXPECT_TRUE(it->getNormalImage()->isVisible());
    EXPECT_FALSE(it->getDisabledImage()->isVisible());

    // Disabled while the finger is down: the release does nothing.
    Menu* menu = Menu::create(it);
    scene_->addChild(menu);
    dispatcher()->dispatchTouchBegan(Vec2(200, 300));
    // The touch was claimed while the item was enabled, so the check has to be made again at the
    // release.
    it->setEnabled(false);
    dispatcher()->dispatchTouchEnded(Vec2(200, 300));
    EXPECT_TRUE(receiver_.presses.empty());
}

TEST_F(MenuTest, TopMostItemWinsWhereItemsOverlap) {
    MenuItemSprite* under = item(200, 300);
    MenuItemSprite* over = item(240, 300);
    Menu* menu = Menu::create();
    // The upper item is added first with the higher z, so the z order and not the order of adding
    // decides.
    menu->addItem(over, 2);
    menu->addItem(under, 1);
    scene_->addChild(menu);
    // The items cover x 150 to 250 and 190 to 290. At 220 they overlap and the higher one wins;
    // 160 lies in the lower one alone.
    tap(220, 300);
    ASSERT_EQ(receiver_.presses.size(), 1u);
    EXPECT_EQ(receiver_.presses[0], over);
    tap(160, 300);
    EXPECT_EQ(receiver_.presses.back(), under);
}

TEST_F(MenuTest, ToggleCyclesItsStatesBeforeTheCallback) {
    std::vector<unsigned> seen;
    MenuItemToggle* toggle = nullptr;
    // The call-back reads the index from its sender, so the recorded values show whether the state
    // changed before or after the call.
    toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        MenuItemSprite::create(box(80, 40), box(80, 40)), MenuItemSprite::create(box(90, 50), box(90, 50)));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSubItemCount(), 2u);
    EXPECT_EQ(toggle->getContentSize(), Size(80, 40));
    toggle->setPosition(300, 300);
    Menu* menu = Menu::create(toggle);
    scene_->addChild(menu);

    tap(300, 300);
    tap(300, 300);
    tap(300, 300);
    // Starting from index 0 with two states, three taps give 1, 0 and 1. The toggle then takes the
    // 90 x 50 size of its second state.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getContentSize(), Size(90, 50));
    EXPECT_EQ(toggle->getChildrenCount(), 1u) << "only the current state is shown";

    toggle->setSelectedIndex(0);
    EXPECT_EQ(seen.size(), 3u) << "setting the state from code runs no call-back";
    {
        LogCapture capture;
        // An index out of range logs one line and leaves the current state alone.
        toggle->setSelectedIndex(5);
        EXPECT_EQ(capture.lines().size(), 1u);
    }
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    toggle->setEnabled(false);
    // Disabling the toggle reaches the state item being shown, so that item can look disabled too.
    EXPECT_FALSE(toggle->getSelectedItem()->isEnabled());
    tap(300, 300);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    Menu* menu = nullptr;
    // The menu is captured by reference because it is created after the item that the handler
    // belongs to.
    MenuItem* it = MenuItemSprite::create(box(100, 60), box(100, 60), [&](Ref*) {
        menu->removeFromParent();
        // This still uses captured variables after the menu has been removed, so the item and its
        // handler must stay alive until the call returns.
        receiver_.other(nullptr);
    });
    it->setPosition(200, 300);
    menu = Menu::create(it);
    scene_->addChild(menu);
    tap(200, 300);
    EXPECT_EQ(receiver_.others, 1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The menu is gone from the scene, so the same spot no longer activates anything.
    tap(200, 300);
    EXPECT_EQ(receiver_.others, 1);
}

TEST_F(MenuTest, ImageItemsFallBackAndLogMissingFiles) {
    LogCapture capture;
    // Missing files are logged and still yield a usable item, while an empty path for the disabled
    // image means there is none.
    MenuItemImage* it = MenuItemImage::create("mainGame/none01.png", "mainGame/none02.png", "",
                                              menuCallback(&receiver_, &Receiver::press));
    ASSERT_NE(it, nullptr);
    EXPECT_GE(capture.count("mainGame/none01.png"), 1);
    EXPECT_EQ(it->getDisabledImage(), nullptr);
    it->setEnabled(false);
    EXPECT_TRUE(it->getNormalImage()->isVisible()) << "no disabled image: the normal one stays";
    // Called directly, without a menu, which shows that the item checks its own enabled state.
    it->activate();
    EXPECT_TRUE(receiver_.presses.empty()) << "disabled items do not activate";
    it->setEnabled(true);
    it->activate();
    EXPECT_EQ(receiver_.presses.size(), 1u);
}

} // namespace
} // namespace stage
