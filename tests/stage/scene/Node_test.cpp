/*
 * Tests the node tree: child order, refused additions, transforms, inherited colour and opacity,
 * lifecycle calls, drawing order, cleanup, and removal in the middle of a loop or callback. Tests
 * that need running nodes hang them on a scene given to the director and advance time with fixed
 * steps. Recorder nodes write the calls they receive into the fixture's journal, so the order of
 * events can be compared as one list. The director is a singleton and is reset around each test.
 * Ownership matters throughout: nodes are held by their parent, by the autorelease pool or by a
 * RefPtr, and several tests depend on which of these remain.
 */
#include "stage/actions/Actions.h"
#include "stage/base/AutoreleasePool.h"
#include "stage/director/Director.h"
#include "stage/render/NullRenderer.h"
#include "stage/scene/Node.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/util/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace stage;

namespace {

constexpr float kStep = 1.0f / 60;

struct NodeTest : ::testing::Test {
    std::vector<std::string> journal; // outlives the nodes left in the scene at teardown
    // Resetting before the test as well keeps scenes left by tests elsewhere in the program out of
    // this one.
    void SetUp() override { Director::resetForTests(); }
    void TearDown() override { Director::resetForTests(); }

    // Each step is one frame of the director's loop. Nodes that nothing but the autorelease pool
    // holds are gone after it, which the self-removal tests below rely on.
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            Director::getInstance()->mainLoop(kStep);
    }
    /// A running scene to hang nodes on.
    static Scene* runScene() {
        // The caller gets a plain pointer without a reference of its own; the scene stays alive
        // because the director runs it.
        Scene* s = Scene::create();
        Director::getInstance()->runWithScene(s);
        return s;
    }
};

/// Writes what the engine tells it into a shared journal.
struct Recorder : Node {
    // Borrowed, so the vector must outlive the node. It is set after creation, and the hooks below
    // use it without a null check.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Optional: when set, the destructor raises the flag, which lets a test see the moment of
    // destruction without touching the dead node.
    bool* destroyed = nullptr;

    static Recorder* make(std::vector<std::string>* journal, const std::string& label) {
        Recorder* r = createWithInit<Recorder>();
        r->journal = journal;
        r->label = label;
        return r;
    }
    ~Recorder() override {
        if (destroyed)
            *destroyed = true;
    }
    // The overrides do not call the Node versions, yet children still enter and isRunning() still
    // changes, so neither depends on these hooks.
    void onEnter() override { journal->push_back("enter " + label); }
    void onEnterTransitionDidFinish() override { journal->push_back("ready " + label); }
    void onExitTransitionDidStart() override { journal->push_back("leaving " + label); }
    void onExit() override { journal->push_back("exit " + label); }
    void draw(Renderer&, const AffineTransform&) override { journal->push_back("draw " + label); }
    // Runs only once a test has scheduled it; interval 0 means one call per step.
    void tick(float) { journal->push_back("tick " + label); }
};

// Lists the tags in the order the parent holds its children, so a whole ordering can be compared
// at once.
std::vector<int> tagsOf(const Node* n) {
    std::vector<int> tags;
    for (Node* c : n->getChildren())
        tags.push_back(c->getTag());
    return tags;
}

} // namespace

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    // Sorted by z, the children are 2 and 5 at -1, 4 at 0, then 1 and 3 at 1; within one z the
    // earlier arrival comes first.
    Node* parent = Node::create();
    parent->addChild(Node::create(), 1, 1);
    parent->addChild(Node::create(), -1, 2);
    parent->addChild(Node::create(), 1, 3);
    parent->addChild(Node::create(), 0, 4);
    parent->addChild(Node::create(), -1, 5);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 1, 3}));

    // A reordered child goes after the others of its new z.
    parent->reorderChild(parent->getChildByTag(1), 1);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 5, 4, 3, 1}));
    // Changing z through the child follows the same rule: 5 leaves -1 and lands behind 4, which
    // was already at 0.
    parent->getChildByTag(5)->setLocalZOrder(0);
    EXPECT_EQ(tagsOf(parent), (std::vector<int>{2, 4, 5, 3, 1}));
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
}

TEST_F(NodeTest, LookupByNameAndRemovalByTagOrName) {
    Node* parent = Node::create();
    parent->addChild(Node::create(), 0, "hero");
    parent->addChild(Node::create(), 0, 7);
    ASSERT_NE(parent->getChildByName("hero"), nullptr);
    parent->removeChildByName("hero");
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Removing an absent child leaves the tree alone and logs one line.
    LogCapture log;
    parent->removeChildByTag(7);
    EXPECT_EQ(log.count("no child with tag 7"), 1);
}

TEST_F(NodeTest, BadAdditionsAreRefusedWithALogLine) {
    LogCapture log;
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    a->addChild(nullptr);
    a->addChild(a);
    b->addChild(a);              // would make a cycle
    Node::create()->addChild(b); // b has a parent already
    // One line for each refusal: the null child, the node itself, the cycle and the second parent.
    // The checks after it show that the refused calls left the existing links as they were.
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

TEST_F(NodeTest, BoundingBoxAndConversionsFollowAnchorScaleRotation) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    parent->addChild(n);

    // Boxes are in the parent's space, so the parent's scale does not show. The anchor is 20 and
    // 10 into the node, which puts the corner at (10 - 20, 10 - 10). Scaled to 80 x 10, the corner
    // moves to (10 - 40, 10 - 5).
    EXPECT_EQ(n->getBoundingBox(), Rect(-10, 0, 40, 20));
    n->setScale(2, 0.5f);
    EXPECT_EQ(n->getBoundingBox(), Rect(-30, 5, 80, 10));
    n->setScale(1);
    n->setRotation(90); // clockwise: the 40-wide box stands up
    Rect r = n->getBoundingBox();
    EXPECT_NEAR(r.size.width, 20, 1e-4);
    EXPECT_NEAR(r.size.height, 40, 1e-4);
    EXPECT_NEAR(r.getMidX(), 10, 1e-4);
    // The node's right edge (40, 10) turns down under a clockwise rotation.
    Vec2 right = n->convertToWorldSpace(Vec2(40, 10));
    EXPECT_TRUE(right.fuzzyEquals(Vec2(100 + 2 * 10, 50 + 2 * (10 - 20)), 1e-3f))
        << right.x << "," << right.y;
    Vec2 back = n->convertToNodeSpace(right);
    EXPECT_TRUE(back.fuzzyEquals(Vec2(40, 10), 1e-3f));
    // The AR variants measure from the anchor point instead of the lower-left corner. The anchor
    // sits at (10, 10) in the parent, which is (100 + 20, 50 + 20) in the world.
    EXPECT_TRUE(n->convertToWorldSpaceAR(Vec2()).fuzzyEquals(Vec2(120, 70), 1e-3f));
    EXPECT_TRUE(n->convertToNodeSpaceAR(Vec2(120, 70)).fuzzyEquals(Vec2(), 1e-3f));
}

TEST_F(NodeTest, IgnoredAnchorPlacesTheLowerLeftCorner) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With the flag the anchor no longer shifts the box; without it the corner would be at (10 -
    // 50, 20 - 25).
    n->setIgnoreAnchorPointForPosition(true);
    n->setPosition(10, 20);
    EXPECT_EQ(n->getBoundingBox(), Rect(10, 20, 100, 50));
}

TEST_F(NodeTest, RotationYSquashesHorizontallyAndMirroringLeavesGeometryAlone) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    struct Case {
        float degrees;
        float width;
    };
    // The width follows the absolute cosine of the angle: 60 degrees halves it, 90 leaves nothing,
    // and 180 or five full turns restore it. The centre stays put because the anchor is in the
    // middle.
    const Case cases[] = {{0, 100}, {60, 50}, {90, 0}, {180, 100}, {1800, 100}};
    for (const Case& c : cases) {
        n->setRotationY(c.degrees);
        Rect r = n->getBoundingBox();
        EXPECT_NEAR(r.size.width, c.width, 1e-3) << c.degrees;
        EXPECT_NEAR(r.size.height, 50, 1e-3) << c.degrees;
        EXPECT_NEAR(r.getMidX(), 200, 1e-3) << c.degrees;
    }
    n->setRotationY(0);
    n->setFlippedX(true);
    EXPECT_TRUE(n->isFlippedX());
    EXPECT_EQ(n->getBoundingBox(), Rect(150, 275, 100, 50));
}

TEST_F(NodeTest, OpacityAndColourCascadeAndFollowChanges) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(128);
    // Opacities multiply down the tree: 128 * 128 / 255 is 64. The leaf's own value stays 255.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 255);

    root->setColor(Color3B(255, 0, 128));
    leaf->setColor(Color3B(128, 255, 255));
    // Colours multiply channel by channel: 255 with 128 gives 128, 0 with 255 gives 0, and 128
    // with 255 gives 128.
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 0, 128));

    // The switch governs what mid passes down, not what it inherits, so mid still shows 64 while
    // the leaf falls back to its own 255.
    mid->setCascadeOpacityEnabled(false);
    EXPECT_EQ(mid->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    mid->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    // Taken out of the tree, a node shows its own values again; put back, it inherits at once.
    mid->removeChild(leaf, false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B(128, 255, 255));
    root->addChild(leaf);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, LifecycleRunsParentFirstOnEnterAndChildrenFirstOnExit) {
    Recorder* parent = Recorder::make(&journal, "parent");
    Recorder* a = Recorder::make(&journal, "a");
    Recorder* b = Recorder::make(&journal, "b");
    Recorder* a1 = Recorder::make(&journal, "a1");
    // b is added first but has the higher z, so the expected order shows that siblings are visited
    // by z and not by arrival.
    parent->addChild(b, 2);
    parent->addChild(a, 1);
    a->addChild(a1);
    Scene* scene = runScene();
    // The subtree is complete before it joins the running scene, so this one call has to bring in
    // all four nodes. The whole subtree enters before the first node is told it is ready, and on
    // removal leaving finishes everywhere before the first exit.
    scene->addChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter parent", "enter a", "enter a1", "enter b",
                                                 "ready parent", "ready a", "ready a1", "ready b"}));
    EXPECT_TRUE(a1->isRunning());

    journal.clear();
    scene->removeChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"leaving a1", "leaving a", "leaving b", "leaving parent",
                                                 "exit a1", "exit a", "exit b", "exit parent"}));
    EXPECT_FALSE(a1->isRunning());
}

TEST_F(NodeTest, VisitDrawsNegativeZThenSelfThenTheRestAndSkipsInvisible) {
    Recorder* root = Recorder::make(&journal, "root");
    root->addChild(Recorder::make(&journal, "front"), 1);
    root->addChild(Recorder::make(&journal, "back"), -1);
    Recorder* hidden = Recorder::make(&journal, "hidden");
    hidden->addChild(Recorder::make(&journal, "under hidden"));
    hidden->setVisible(false);
    // At z 0 it would be drawn between root and front; being invisible, it takes its child out of
    // the drawing too.
    root->addChild(hidden, 0);
    NullRenderer renderer;
    renderer.beginFrame(0, 0, 852, 1136);
    root->visit(renderer, AffineTransform::IDENTITY, false);
    renderer.endFrame();
    EXPECT_EQ(journal, (std::vector<std::string>{"draw back", "draw root", "draw front"}));
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfTheWholeSubtree) {
    Scene* scene = runScene();
    Recorder* parent = Recorder::make(&journal, "p");
    Recorder* child = Recorder::make(&journal, "c");
    // Keeps the subtree alive while it is out of the scene, since steps() drains the pool.
    RefPtr<Node> keepParent(parent);
    parent->addChild(child);
    scene->addChild(parent);
    child->runAction(RepeatForever::create(MoveBy::create(1, Vec2(10, 0))));
    child->schedule(&Recorder::tick, 0);
    steps(1);
    ASSERT_EQ(journal.back(), "tick c");

    // Removal without cleanup keeps them; they wait while off stage and go on when back.
    scene->removeChild(parent, false);
    journal.clear();
    float x = child->getPositionX();
    steps(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(child->getPositionX(), x);
    scene->addChild(parent);
    journal.clear();
    steps(1);
    // A single tick for the single step: the three steps spent off stage are not made up for.
    EXPECT_EQ(journal, (std::vector<std::string>{"tick c"}));
    EXPECT_GT(child->getPositionX(), x);

    RefPtr<Node> keep(child);
    scene->removeChild(parent); // with cleanup
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled(&Recorder::tick));
    // Coming back does not revive what the cleanup removed, in contrast to the removal without
    // cleanup above.
    scene->addChild(parent);
    journal.clear();
    steps(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(NodeTest, RemovingSiblingsWhileLoopingOverTheChildrenIsSafe) {
    Scene* scene = runScene();
    bool destroyed[6] = {};
    for (int i = 0; i < 6; ++i) {
        Recorder* r = Recorder::make(&journal, std::to_string(i));
        r->destroyed = &destroyed[i];
        r->setTag(i);
        scene->addChild(r);
    }
    // Drops the pool's references, leaving the scene as the owner of its children. Otherwise they
    // would outlive the loop and the destroyed flags would still be false at the end.
    AutoreleasePool::getInstance().clear();
    int visited = 0;
    for (Node* child : scene->getChildren()) {
        ++visited;
        // Each visited child removes itself and the next one; they stay alive until the loop ends.
        int tag = child->getTag();
        if (Node* next = scene->getChildByTag(tag + 1))
            next->removeFromParent();
        // From the second child on, the previous pass has already removed this one, so the call
        // also has to be harmless on a node without a parent.
        child->removeFromParent();
        // The child has left the scene by now, so this read depends on the loop itself keeping it
        // alive.
        EXPECT_EQ(child->getTag(), tag);
    }
    EXPECT_EQ(visited, 6);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    for (bool d : destroyed)
        EXPECT_TRUE(d);
}

TEST_F(NodeTest, ANodeMayRemoveItselfFromItsOwnScheduledFunction) {
    Scene* scene = runScene();
    struct SelfRemover : Node {
        bool* destroyed = nullptr;
        int ticks = 0;
        // There is no null check here, so the flag has to be attached before the node can die.
        ~SelfRemover() override { *destroyed = true; }
        void tick(float) {
            ++ticks;
            removeFromParent();
            ticks += 10; // members are still usable after the removal
        }
    };
    bool destroyed = false;
    SelfRemover* n = createWithInit<SelfRemover>();
    n->destroyed = &destroyed;
    scene->addChild(n);
    n->schedule(&SelfRemover::tick, 0);
    steps(1);
    EXPECT_TRUE(destroyed);
    // A schedule entry that survived the node would call into freed memory in these steps.
    steps(2);
}

TEST_F(NodeTest, ANodeMayRemoveItselfFromItsOwnActionCallBack) {
    Scene* scene = runScene();
    bool destroyed = false;
    Recorder* n = Recorder::make(&journal, "n");
    n->destroyed = &destroyed;
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create(DelayTime::create(0.1f),
                                  CallFuncN::create([](Node* self) { self->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; }), MoveBy::create(1, Vec2(5, 5))));
    // A second sequence falls due at the same time, so the node is asked to go while its first
    // removal is already cleaning up its actions.
    n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    // The delay of 0.1 s takes about 6 steps; the rest would give a leftover action the chance to
    // run.
    steps(10);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(after, 0); // the sequence stopped with the cleanup
}
