/*
 * Runs actions on nodes of a live scene and checks the running set while callbacks, pauses and
 * removals change it. Every test starts from a reset Director with an empty scene, and steps()
 * moves time on by feeding its main loop frames of 1/60 s. The results are read from the nodes
 * afterwards.
 */
#include "stage/actions/ActionManager.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>

using namespace stage;

namespace {

struct ActionManagerTest : ::testing::Test {
    Scene* scene = nullptr;
    void SetUp() override {
        Director::resetForTests();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::resetForTests(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(1.0f / 60);
    }
    Node* child() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
};

} // namespace

TEST_F(ActionManagerTest, ActionsRunFromACallBackStartWithTheNextFrame) {
    Node* a = child();
    Node* b = child();
    a->runAction(CallFunc::create([a, b] {
        // The callback fires during frame 1, but neither new move gets time in that frame, whether
        // it belongs to the node being stepped or to another. Frame 2 gives each its first 1/60 s,
        // which is 60 / 60 = 1 unit.
        a->runAction(MoveBy::create(1, Vec2(60, 0)));
        b->runAction(MoveBy::create(1, Vec2(60, 0)));
    }));
    steps(1);
    EXPECT_FLOAT_EQ(a->getPositionX(), 0);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0);
    steps(1);
    EXPECT_NEAR(a->getPositionX(), 1, 1e-4);
    EXPECT_NEAR(b->getPositionX(), 1, 1e-4);
}

TEST_F(ActionManagerTest, CallBacksMayStopAnyActionsAndRemoveAnyNodes) {
    Node* a = child();
    Node* b = child();
    Node* c = child();
    RefPtr<Node> keepC(c); // looked at after its removal
    b->runAction(MoveBy::create(1, Vec2(60, 0)));
    c->runAction(RepeatForever::create(RotateBy::create(1, 60)));
    a->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                      b->stopAllActions();
                                      c->removeFromParent();
                                      // The sequence is stopped from inside its own callback, so
                                      // its last MoveBy must not start: y stays 0.
                                      a->stopAllActions();
                                  }),
                                  MoveBy::create(1, Vec2(0, 100))));
    a->runAction(MoveBy::create(1, Vec2(10, 0)));
    steps(60);
    EXPECT_NEAR(b->getPositionX(), 30, 0.5);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_NEAR(a->getPositionX(), 5, 0.2); // stopped halfway
    EXPECT_FLOAT_EQ(a->getPositionY(), 0);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, PausedTargetsKeepTheirActionsWaiting) {
    Node* a = child();
    a->runAction(MoveBy::create(1, Vec2(60, 0)));
    steps(30);
    a->pause();
    steps(30);
    // The 30 paused frames count for nothing, so the move waits at 30 and needs 30 more frames.
    EXPECT_NEAR(a->getPositionX(), 30, 1e-3);
    a->resume();
    steps(30);
    EXPECT_NEAR(a->getPositionX(), 60, 1e-3);
}

TEST_F(ActionManagerTest, ANodeWithActionsStaysAliveUntilTheyAreStopped) {
    struct Watched : Node {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    bool gone = false;
    Watched* w = createWithInit<Watched>();
    // The destructor writes through this pointer without a check, so it must be set before the
    // node can die.
    w->gone = &gone;
    scene->addChild(w);
    w->runAction(RepeatForever::create(RotateBy::create(1, 10)));
    scene->removeChild(w, false); // no cleanup: the action keeps it
    steps(2);
    EXPECT_FALSE(gone);
    w->stopAllActions();
    // A frame passes before the check, so the node need not die inside stopAllActions itself.
    steps(1);
    EXPECT_TRUE(gone);
}
