/*
 * Checks who hears touches, back-key presses and acceleration readings, and in what order.
 * Listeners with a negative fixed priority come first, then those tied to nodes from the top-most
 * drawn downwards, then those with a positive priority. Touch listeners that claim the beginning
 * of a touch get the rest of it, while the back key travels until a handler returns true. Most
 * handlers append to one shared list, so a comparison with that list covers both order and
 * absence.
 */
#include "stage/director/Director.h"
#include "stage/input/AccelerationListener.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/Event.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace stage;

namespace {

struct EventDispatcherTest : ::testing::Test {
    Director* d = nullptr;
    EventDispatcher* events = nullptr;
    Scene* scene = nullptr;
    // Handlers made by the helpers append here through the captured fixture, so the order of
    // entries is the order of delivery.
    std::vector<std::string> heard;

    void SetUp() override {
        Director::resetForTests();
        d = Director::getInstance();
        events = d->getEventDispatcher();
        scene = Scene::create();
        d->runWithScene(scene);
    }
    void TearDown() override { Director::resetForTests(); }

    /// A listener that writes "<name> began/moved/ended" and claims when asked to.
    TouchListener* listener(const std::string& name, bool claims, bool swallows = false) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallows);
        // The name and the answer are captured by value because the handler outlives this call.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            heard.push_back(name + " began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + " ended"); };
        return l;
    }
    Node* nodeWith(TouchListener* l, Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        events->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    /// A back-key listener that writes "<name> back" and answers with `*handles`.
    BackKeyListener* backListener(const std::string& name, const bool* handles) {
        // The answer is read through the pointer at each press, so a test can change it between
        // presses; the pointed-to bool must outlive the listener's use.
        return BackKeyListener::create([this, name, handles] {
            heard.push_back(name + " back");
            return *handles;
        });
    }
    Node* nodeWithBack(BackKeyListener* l, Node* parent, int z) {
        Node* n = Node::create();
        parent->addChild(n, z);
        events->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }
    // The small moves give distinct start, previous and current locations: (10, 10), (12, 10) and
    // (14, 10).
    void tap() {
        events->dispatchTouchBegan(Vec2(10, 10));
        events->dispatchTouchMoved(Vec2(12, 10));
        events->dispatchTouchEnded(Vec2(14, 10));
    }
};

} // namespace

// No listener here claims the touch, so it passes through the whole order and each one is heard
// once.
TEST_F(EventDispatcherTest, TopMostDrawnNodeHearsFirstBetweenFixedPriorities) {
    Node* back = nodeWith(listener("back", false), scene, -1);
    nodeWith(listener("front", false), scene, 2);
    nodeWith(listener("middle", false), scene, 0);
    // "middle" was added after "front", so back() yields "front" only because the children are
    // kept in z order.
    nodeWith(listener("front child", false), scene->getChildren().back(), 0); // drawn after "front"
    // A child with a negative z is drawn before its parent, so it lies beneath it and hears the
    // touch later.
    nodeWith(listener("under back", false), back, -1);                        // drawn before "back"
    events->addEventListenerWithFixedPriority(listener("after", false), 5);
    events->addEventListenerWithFixedPriority(listener("first", false), -7);
    events->addEventListenerWithFixedPriority(listener("second", false), -2);
    events->dispatchTouchBegan(Vec2(1, 1));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"first began", "second began", "front child began", "front began",
                                        "middle began", "back began", "under back began", "after began"}));
}

TEST_F(EventDispatcherTest, OnlyClaimersHearMovesAndEndsAndSwallowingStopsTheRest) {
    nodeWith(listener("top", true), scene, 3);
    nodeWith(listener("mid", false), scene, 2);
    // "low" claims and swallows, which keeps the touch from "bottom". "top" claims without
    // swallowing, so the ones below it still get their chance, and "mid" hears no moves because it
    // returned false.
    nodeWith(listener("low", true, true), scene, 1);
    nodeWith(listener("bottom", true), scene, 0);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"top began", "mid began", "low began", "top moved",
                                               "low moved", "top ended", "low ended"}));
    // The end of the touch must also clear the dispatcher's record of it, or the next one would
    // start from stale state.
    EXPECT_FALSE(events->isTouchActive());
}

TEST_F(EventDispatcherTest, TheTouchCarriesDesignLocations) {
    TouchListener* l = TouchListener::create();
    std::vector<Vec2> seen;
    // The comma expression records the location and then returns true; without the claim, the move
    // and the end would not arrive.
    l->onTouchBegan = [&](Touch* t, Event*) { return seen.push_back(t->getLocation()), true; };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getDelta()); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getStartLocation()); };
    events->addEventListenerWithFixedPriority(l, 1);
    tap();
    // The delta is measured from the previous location, 12 - 10 = 2, while the start location is
    // still (10, 10) at the end.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 10}, {2, 0}, {10, 10}}));
}

TEST_F(EventDispatcherTest, NodesOffStageOrPausedHearNothing) {
    Node* paused = nodeWith(listener("paused", true), scene, 0);
    paused->pause();
    Node* loose = Node::create();
    // The node has no parent yet, so this reference is what keeps it alive until it is added to
    // the scene.
    RefPtr<Node> keep(loose);
    events->addEventListenerWithSceneGraphPriority(listener("loose", true), loose);
    TouchListener* off = listener("off", true);
    off->setEnabled(false);
    nodeWith(off, scene, 0);
    nodeWith(listener("live", true), scene, -5);
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"live began", "live moved", "live ended"}));
    heard.clear();
    paused->resume();
    scene->addChild(loose, 9);
    tap();
    EXPECT_EQ(heard.front(), "loose began");
    // Three listeners now claim without swallowing, "loose", "paused" and "live", and each hears
    // three calls: 3 * 3 = 9. The disabled one adds none.
    EXPECT_EQ(heard.size(), 9u);
}

TEST_F(EventDispatcherTest, AHandlerMayRemoveItsOwnNodeAndOthers) {
    TouchListener* l = TouchListener::create();
    // Without swallowing, "other" would be next in line for this touch, so its silence comes from
    // its removal.
    l->setSwallowTouches(false);
    Node* self = nodeWith(l, scene, 1);
    Node* other = nodeWith(listener("other", true), scene, 0);
    l->onTouchBegan = [&](Touch*, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), self);
        other->removeFromParent();
        self->removeFromParent(); // the node stays alive until the handler returns
        EXPECT_EQ(self->getParent(), nullptr);
        heard.push_back("self began");
        return true;
    };
    tap();
    // A frame runs before the count is taken, so that releases put off until the end of the frame
    // have happened.
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"self began"}));
    EXPECT_EQ(events->getListenerCount(), 0u); // the nodes went, and their listeners with them
}

TEST_F(EventDispatcherTest, ListenersAddedOrRemovedDuringATouchWaitForTheNextOne) {
    TouchListener* late = listener("late", true);
    TouchListener* doomed = listener("doomed", true);
    TouchListener* first = TouchListener::create();
    // Both changes are made while the touch is being handed out. "late" must not join this round
    // and "doomed" must not be reached, although its turn was still to come.
    first->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("first began");
        events->addEventListenerWithFixedPriority(late, 3);
        events->removeEventListener(doomed);
        return false;
    };
    events->addEventListenerWithFixedPriority(first, 1);
    events->addEventListenerWithFixedPriority(doomed, 2);
    events->dispatchTouchBegan(Vec2());
    events->dispatchTouchEnded(Vec2());
    EXPECT_EQ(heard, (std::vector<std::string>{"first began"}));
    heard.clear();
    // The handler repeats its two calls on this touch. Adding a registered listener and removing
    // an absent one change nothing, so "late" is heard once per call.
    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"first began", "late began", "late moved", "late ended"}));
}

TEST_F(EventDispatcherTest, StopPropagationAndCancel) {
    TouchListener* stopper = TouchListener::create();
    stopper->onTouchBegan = [&](Touch*, Event* e) {
        // Stopping propagation keeps the touch from later listeners, and the stopper, having
        // claimed it, still gets the cancel.
        e->stopPropagation();
        heard.push_back("stopper began");
        return true;
    };
    stopper->onTouchCancelled = [&](Touch*, Event*) { heard.push_back("stopper cancelled"); };
    events->addEventListenerWithFixedPriority(stopper, -1);
    events->addEventListenerWithFixedPriority(listener("never", true), 1);
    events->dispatchTouchBegan(Vec2());
    // A cancel closes the touch as an end does, so the end that follows has nothing to act on.
    events->dispatchTouchCancelled();
    events->dispatchTouchEnded(Vec2()); // no touch any more
    EXPECT_EQ(heard, (std::vector<std::string>{"stopper began", "stopper cancelled"}));
}

TEST_F(EventDispatcherTest, AccelerationOnlyWhileEnabled) {
    std::vector<double> xs;
    Node* n = Node::create();
    scene->addChild(n);
    events->addEventListenerWithSceneGraphPriority(
        AccelerationListener::create([&](const Acceleration& a, Event*) { xs.push_back(a.x); }), n);
    events->dispatchAcceleration(0.1, 0, -1);
    events->setAccelerometerEnabled(true);
    events->dispatchAcceleration(0.2, 0, -1);
    n->pause();
    events->dispatchAcceleration(0.3, 0, -1);
    // 0.1 came before the accelerometer was turned on and 0.3 while the node was paused, which
    // leaves 0.2.
    EXPECT_EQ(xs, (std::vector<double>{0.2}));
}

TEST_F(EventDispatcherTest, BadRegistrationsAreRefused) {
    TouchListener* l = listener("l", true);
    // A refused registration must leave the listener unregistered, or the later valid one would be
    // turned away as a duplicate.
    events->addEventListenerWithSceneGraphPriority(l, nullptr);
    events->addEventListenerWithFixedPriority(nullptr, 1);
    // Negative priorities go before the nodes and positive ones after, so 0 names neither side;
    // the listener ends up after the nodes.
    events->addEventListenerWithFixedPriority(l, 0); // 0 becomes 1
    events->addEventListenerWithFixedPriority(l, 4); // already registered
    EXPECT_EQ(events->getListenerCount(), 1u);
    // The duplicate call with 4 must not move the listener, so the priority from the first
    // accepted call stays.
    EXPECT_EQ(l->getFixedPriority(), 1);
}

TEST_F(EventDispatcherTest, TheBackKeyGoesInTouchOrderUntilOneHandlesIt) {
    const bool no = false;
    bool frontHandles = true;
    events->addEventListenerWithFixedPriority(backListener("after", &no), 4);
    nodeWithBack(backListener("low", &no), scene, 0);
    nodeWithBack(backListener("front", &frontHandles), scene, 2);
    events->addEventListenerWithFixedPriority(backListener("first", &no), -3);
    // A touch listener on the top-most node must neither hear the key nor hold it up.
    nodeWith(listener("touch only", true), scene, 5);

    EXPECT_TRUE(events->dispatchBackKey());
    EXPECT_EQ(heard, (std::vector<std::string>{"first back", "front back"}));

    heard.clear();
    // The front handler now lets the key go on, so it travels down through "low" to the positive
    // priority.
    frontHandles = false;
    EXPECT_FALSE(events->dispatchBackKey()) << "nobody handled it: the caller quits";
    EXPECT_EQ(heard, (std::vector<std::string>{"first back", "front back", "low back", "after back"}));
}

TEST_F(EventDispatcherTest, TheBackKeySkipsListenersThatCannotHearIt) {
    const bool yes = true;
    Node* paused = nodeWithBack(backListener("paused", &yes), scene, 3);
    paused->pause();
    Node* loose = Node::create();
    RefPtr<Node> keep(loose);
    events->addEventListenerWithSceneGraphPriority(backListener("loose", &yes), loose);
    BackKeyListener* off = backListener("off", &yes);
    off->setEnabled(false);
    nodeWithBack(off, scene, 2);
    // A listener without a handler must be passed over rather than called.
    events->addEventListenerWithFixedPriority(BackKeyListener::create(nullptr), -1);
    // Each named listener would answer true if reached, so a false result shows that not one of
    // them was asked.
    EXPECT_FALSE(events->dispatchBackKey());
    EXPECT_TRUE(heard.empty());

    // a handler that pauses the nodes below it (a panel opening over the level) and lets the key go
    // on: the paused ones do not hear this same key
    Node* below = nodeWithBack(backListener("below", &yes), scene, 0);
    BackKeyListener* panel = BackKeyListener::create([&] {
        // The panel lies above "below" and is asked first. Whether a node is paused therefore has
        // to be checked at its turn, not once when the key arrives.
        heard.push_back("panel back");
        below->pause();
        return false;
    });
    nodeWithBack(panel, scene, 1);
    EXPECT_FALSE(events->dispatchBackKey());
    EXPECT_EQ(heard, (std::vector<std::string>{"panel back"}));

    heard.clear();
    // "below" is able to answer again, so the silence that follows is due to the dispatcher being
    // off.
    below->resume();
    events->setEnabled(false);
    EXPECT_FALSE(events->dispatchBackKey()) << "a dispatcher that is off hands out nothing";
    EXPECT_TRUE(heard.empty());
}
