/*
 * Builds the tutorial's scene and runs its timed steps up to the jump. `init` hangs the cover, the
 * world, the controls, the end pictures and the actors into the layer, loads the texts, lays the
 * course and starts the frame step last. From there delayed actions form a chain: `openingTexts`
 * ends in `labelPlay2`, whose arrow ends in `jumpBtnDisplay`, which opens the control to touches.
 * `playKey`, `startJump` and `setTimeOut` then move `playState` on while the hero speaks.
 */
#include "game/tutorial/FirstPlay.h"

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "game/tutorial/FirstPlayAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/scene/ClippingNode.h"
#include "stage/scene/DrawNode.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/text/Label.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// The hole of the cover: where it waits below the screen and how far it peeks (from the visible
// centre); the sweep after the press is FirstPlayInput.cpp's.
constexpr float kStencilRestY = -1300;
constexpr float kPeekRise = 130;

// the night cover's sky at its top edge, continued above the cover on a tall screen
const stage::Color4F kNightTop(0x12 / 255.0f, 0x13 / 255.0f, 0x26 / 255.0f, 1);

// Texts wrap within this share of the visible width: text 3 grows to 1.2 and must still fit.
constexpr float kTextWidthShare = 0.8f;

stage::Scheduler* scheduler() {
    return stage::Director::getInstance()->getScheduler();
}

} // namespace

stage::Scene* FirstPlay::createScene() {
    auto* layer = FirstPlay::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(tutorialSceneName);
    scene->addChild(layer);
    return scene;
}

FirstPlay* FirstPlay::create() {
    return stage::createWithInit<FirstPlay>();
}

// Defined here because the lists release their Platformer, Npc and other references on
// destruction, which needs the full types; the header only declares them.
FirstPlay::~FirstPlay() = default;

bool FirstPlay::init() {
    if (!Layer::init())
        return false;

    visibleSize = stage::Director::getInstance()->getVisibleSize();
    playState = 1;
    // The time scale belongs to the director's scheduler, not to this layer, so a value set before
    // this scene would still stretch or shorten the delays below.
    scheduler()->setTimeScale(1.0f);
    const Vec2 center = ScreenAnchors::center();
    const Vec2 bottom = ScreenAnchors::bottom();

    stencil = stage::Sprite::create(std::string(firstPlayAssets::stencilImage));
    // The hole that uncovers the day is as wide as the screen and, on a taller one, tall enough to
    // reach its real edges at the end of its sweep; it waits as far below the real bottom edge as it
    // does below the design's.
    const stage::Rect shown = ScreenAnchors::visibleRect();
    const stage::Size hole = stencil->getContentSize();
    float holeGrowth = 0;
    // A picture without a size keeps scale 1 and growth 0, which also avoids dividing by zero. A
    // 500 x 1000 hole on a 640 x 1136 screen gets 740 / 500 = 1.48 across and 1400 / 1000 = 1.4
    // up, so `holeGrowth` is 200.
    if (hole.width > 0 && hole.height > 0) {
        stencil->setScaleX(std::max(1.0f, (shown.size.width + 100) / hole.width));
        const float scaleY = std::max(1.0f, (shown.size.height + 264) / hole.height);
        stencil->setScaleY(scaleY);
        holeGrowth = hole.height * (scaleY - 1) / 2;
    }
    // Scaling grows the hole around its middle, so it is lowered by half the added height to keep
    // its top edge in place. With a height of 1000 and a growth of 200 the middle goes to -1500
    // and the top stays at -800, as for the unscaled hole at -1300.
    stencil->setPosition(0, kStencilRestY + std::min(0.0f, shown.getMinY()) - holeGrowth);
    cgClip = stage::ClippingNode::create(stencil);
    if (!cgClip)
        return false;
    cgClip->setAlphaThreshold(0.5f);
    // Inverted, the clip draws its children everywhere except where the stencil is opaque enough,
    // so moving the stencil moves a hole through the cover.
    cgClip->setInverted(true);
    cgClip->setPosition(center);
    addChild(cgClip, 20);
    cgPicture = stage::Sprite::create(std::string(firstPlayAssets::coverImage));
    cgPicture->setPosition(0, 0);
    cgClip->addChild(cgPicture);
    // the night covers every shape of screen
    screenShape::fillBelow(cgPicture);
    // The clip's origin is the visible centre, so half the picture's height is its top edge. With
    // a cover 960 high and 568 visible above the centre, the sky runs from 478 to 570, overlapping
    // by 2 at both ends so that no seam shows.
    const float coverTop = cgPicture->getContentSize().height / 2;
    if (shown.getMaxY() - center.y > coverTop) {
        // above the cover the night sky goes on in its top colour (a mirror would show a second moon)
        auto* sky = stage::DrawNode::create();
        const Vec2 low(shown.getMinX() - center.x, coverTop - 2);
        const Vec2 high(shown.getMaxX() - center.x, shown.getMaxY() - center.y + 2);
        sky->drawSolidRect(low, high, kNightTop);
        // and its stars: a fixed scatter, faint to bright, like the picture's own
        const Vec2 span = high - low;
        // The remainders spread the stars without a random source, so the sky is the same on every
        // run. 37 shares no factor with 120, so the 120 stars get 120 different columns. Star 1
        // lands at u = 37 / 120 + 0.004 = 0.312 and v = 23 / 31 + 0.013 = 0.755, with brightness
        // 0.65 and radius 1.8.
        for (int i = 0; i < 120; ++i) {
            const float u = static_cast<float>((i * 37) % 120) / 120.0f + 0.004f;
            const float v = static_cast<float>((i * 23) % 31) / 31.0f + 0.013f;
            const float bright = 0.35f + 0.6f * static_cast<float>((i * 7) % 5) / 4.0f;
            sky->drawDot(low + Vec2(span.x * u, span.y * v), 1.2f + static_cast<float>(i % 3) * 0.6f,
                         stage::Color4F(1.0f, 0.96f, 0.86f, bright));
        }
        // The sky is a child of the clip, like the cover, so the hole cuts through both.
        cgClip->addChild(sky);
    }

    worldLayer = stage::Node::create();
    worldLayer->setPosition(0, 0);
    // The z-orders in this layer depend on each other: backdrop 1 and world 5 lie under the cover
    // at 20 and show only through its hole. Opening texts and instructions (21, 22), arrow (25)
    // and control (26) stay readable above it, and the end pictures (49) and end menu (50) cover
    // those.
    addChild(worldLayer, 5);

    backgroundPicture = stage::Sprite::create(std::string(firstPlayAssets::backgroundImage));
    backgroundPicture->setPosition(center + Vec2(0, 335));
    addChild(backgroundPicture, 1);
    screenShape::fill(backgroundPicture);
    backgroundPicture->setVisible(false);

    energyBtn = stage::Sprite::createWithSpriteFrameName(std::string(firstPlayAssets::energyFrame));
    energyBtn->setPosition(bottom.x + 215, bottom.y + 120);
    addChild(energyBtn, 26);
    energyBtn->setVisible(false);
    jumpBtnEnabled = false;

    loseSprite = stage::Sprite::create(std::string(firstPlayAssets::loseImage));
    loseSprite->setPosition(center);
    addChild(loseSprite, 49);
    loseSprite->setVisible(false);
    successSprite = stage::Sprite::create(std::string(firstPlayAssets::successImage));
    successSprite->setPosition(center);
    addChild(successSprite, 49);
    successSprite->setVisible(false);

    againBtn = stage::MenuItemImage::create(std::string(firstPlayAssets::again01), std::string(firstPlayAssets::again02),
                                            stage::menuCallback(this, &FirstPlay::menuAgainCallback));
    nextBtn = stage::MenuItemImage::create(std::string(firstPlayAssets::next01), std::string(firstPlayAssets::next02),
                                           stage::menuCallback(this, &FirstPlay::menuNextCallback));
    if (!againBtn || !nextBtn)
        return false;
    againBtn->setPosition(bottom.x, bottom.y + 100);
    nextBtn->setPosition(bottom.x, bottom.y + 100);
    againBtn->setVisible(false);
    nextBtn->setVisible(false);
    endMenu = stage::Menu::create(againBtn, nextBtn);
    if (!endMenu)
        return false;
    endMenu->setPosition(0, 0);
    addChild(endMenu, 50);

    // Must come before `openingTexts`, since `textLabel` reads its slots from here.
    texts = TutorialTexts::load();

    touchListener = stage::TouchListener::create();
    touchListener->onTouchBegan = [this](stage::Touch* t, stage::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](stage::Touch* t, stage::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](stage::Touch* t, stage::Event* e) { onTouchEnded(t, e); };
    // a touch the system takes away is no lift: the press is forgotten and nothing jumps
    touchListener->onTouchCancelled = [this](stage::Touch*, stage::Event*) { pressedInside = false; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);

    hero = Hero::create();
    if (!hero)
        return false;
    hero->initHero(HeroPlain);
    hero->setPosition(center.x, 158);
    worldLayer->addChild(hero, 20);
    hero->setStand();
    snapToPlatform = true;
    isStand = true;
    isJumping = isCharging = deadShown = platMoving = false;
    comboCount = 0;
    cameraAllowed = true;

    speechNpc = Npc::create();
    if (!speechNpc)
        return false;
    speechNpc->initNpc(1, 1);
    speechNpc->setPosition(center.x, 188);
    worldLayer->addChild(speechNpc, 200);
    speechNpc->setOpacity(0);
    speechNpc->setnpcTalkLayer(worldLayer);

    worldLayer->setPosition(0, 0);
    createPlats();
    // Plain pointers to the lowest platform, kept valid by the counted reference in `platforms`;
    // both are null when the course came out empty.
    currentPlat = firstPlat = platforms.empty() ? nullptr : platforms.front().get();
    createSetting();
    openingTexts();
    // Scheduled after the last failure return, so `tick` never meets a half-built layer.
    schedule(&FirstPlay::tick, 1.0f / 60);
    return true;
}

// Positions in the texts file are offsets from the visible centre. A height of 0 lets the label
// grow downwards with its lines. Callers must expect null, for a missing slot as well as for a
// label that cannot be built.
stage::Label* FirstPlay::textLabel(int slot, int z) {
    const TutorialText* text = texts.text(slot);
    if (!text)
        return nullptr;
    // wrapped inside the visible width: a long line in any language stays on a narrow phone
    auto* label = stage::Label::createWithSystemFont(
        text->talking, "Arial", static_cast<float>(text->size), stage::Size(visibleSize.width * kTextWidthShare, 0),
        stage::TextHAlignment::Center, stage::TextVAlignment::Top);
    if (!label)
        return nullptr;
    label->setPosition(ScreenAnchors::center() +
                       Vec2(static_cast<float>(text->pointx), static_cast<float>(text->pointy)));
    addChild(label, z);
    return label;
}

void FirstPlay::fadeInLater(stage::Node* node, float delay, float duration) {
    if (!node)
        return;
    node->setVisible(true);
    node->setOpacity(0);
    node->runAction(stage::Sequence::create(stage::DelayTime::create(delay), stage::FadeIn::create(duration)));
}

// Text 1 turns 45 and then 25 degrees while fading, and is gone after 3 s. Text 2 starts at 2.5 s,
// so the two overlap for half a second, and turns the opposite way.
void FirstPlay::openingTexts() {
    text1Label = textLabel(1, 21);
    if (text1Label)
        text1Label->runAction(stage::Sequence::create(
            stage::RotateBy::createY(1, 45),
            stage::Spawn::create(stage::RotateBy::createY(2, 25), stage::FadeOut::create(2))));

    // the instructions follow text 2 even when the texts file lacks it
    auto* instructions = stage::CallFunc::create([this] { labelPlay2(); });
    text2Label = textLabel(2, 21);
    if (text2Label) {
        text2Label->setOpacity(0);
        text2Label->runAction(stage::Sequence::create(
            stage::DelayTime::create(2.5f),
            stage::Spawn::create(stage::FadeIn::create(1), stage::RotateBy::createY(1, -45)),
            stage::Spawn::create(stage::RotateBy::createY(2, -25), stage::FadeOut::create(2)), instructions));
    } else {
        // 5.5 s is the length of text 2's own sequence, 2.5 + 1 + 2, so the instructions start at
        // the same moment either way. Change both together.
        runAction(stage::Sequence::create(stage::DelayTime::create(5.5f), instructions));
    }
}

void FirstPlay::labelPlay2() {
    text3Label = textLabel(3, 22);
    if (text3Label) {
        text3Label->setOpacity(0);
        text3Label->runAction(stage::Sequence::create(stage::DelayTime::create(0.5f), stage::FadeIn::create(1),
                                                      stage::ScaleTo::create(20, 1.2f)));
    }
    text4Label = textLabel(4, 22);
    fadeInLater(text4Label, 1.4f, 0.8f);
    // Text 5 is made only when the stored flag is set; otherwise its label stays null.
    if (get(keys::tooEarly)) {
        text5Label = textLabel(5, 22);
        if (text5Label) {
            text5Label->setTextColor(stage::Color4B(255, 0, 0, 255));
            fadeInLater(text5Label, 1, 1);
        }
    }
    // Texts 6, 8 and 9 are drawn at 62, above the end pictures and menu. These four labels are
    // made now but stay transparent until a later step shows them.
    text6Label = textLabel(6, 62);
    text7Label = textLabel(7, 22);
    text8Label = textLabel(8, 62);
    text9Label = textLabel(9, 62);
    for (stage::Label* later : {text6Label, text7Label, text8Label, text9Label})
        if (later)
            later->setOpacity(0);

    backgroundPicture->setVisible(true);
    // Index 3 is the goal floor; a course with fewer platforms is left alone.
    if (platforms.size() > 3)
        platforms[3]->setVisible(true);

    // Runs while the control is still hidden: `jumpBtnDisplay` shows it at 3 s, and the pulse
    // follows from 3.4 s to 4.2 s.
    energyBtn->runAction(stage::Sequence::create(stage::DelayTime::create(3.4f), stage::ScaleTo::create(0.3f, 0.4f),
                                                 stage::ScaleTo::create(0.5f, 1.0f)));

    arrow = stage::Sprite::createWithSpriteFrameName(std::string(firstPlayAssets::arrowFrame));
    arrow->setPosition(ScreenAnchors::bottom() + Vec2(145, 245));
    addChild(arrow, 25, 101);
    arrow->setOpacity(0);
    // The bob heads towards the control, and its reverse brings the arrow back exactly, so it does
    // not drift.
    auto* bob = stage::MoveBy::create(0.5f, Vec2(8, -12));
    arrow->runAction(stage::RepeatForever::create(stage::Sequence::create(bob, bob->reverse())));
    // Touches open only when this ends, 3 s after the instructions began and about 8.5 s after the
    // start.
    arrow->runAction(stage::Sequence::create(stage::DelayTime::create(2), stage::FadeIn::create(1),
                                             stage::CallFunc::create([this] { jumpBtnDisplay(); })));
}

void FirstPlay::jumpBtnDisplay() {
    energyBtn->setVisible(true);
    jumpBtnEnabled = true;
    // Gives 0.8 to 2.0 s. A draw of 0.5 waits 1.4 s, and with 1.6 s up and 0.4 s down a whole
    // cycle takes 3.4 s. Up and down cover the same distance, so the hole returns to its resting
    // place.
    peekDelay = 0.8f + 1.2f * static_cast<float>(stage::randomReal(0, 1));
    stencil->runAction(stage::RepeatForever::create(
        stage::Sequence::create(stage::DelayTime::create(peekDelay), stage::MoveBy::create(1.6f, Vec2(0, kPeekRise)),
                                stage::MoveBy::create(0.4f, Vec2(0, -kPeekRise)))));
}

void FirstPlay::playKey() {
    // The states are not in numerical order: a press runs 3, 2, 4, so compare them for equality,
    // not by size.
    playState = 2;
    speechNpc->getTalkDetail();
}

void FirstPlay::startJump() {
    hero->setStartJumpUp();
    // The same actor is set up again for dialog 2, so its talk layer, position and transparency
    // are given again after `initNpc`.
    speechNpc->initNpc(1, 2);
    speechNpc->setnpcTalkLayer(worldLayer);
    speechNpc->setPosition(ScreenAnchors::center().x, 188);
    speechNpc->getTalkDetail();
    speechNpc->setOpacity(0);
    isCharging = true;
    runAction(stage::Sequence::create(stage::DelayTime::create(3.5f),
                                      stage::CallFunc::create([this] { setTimeOut(); })));
}

void FirstPlay::setTimeOut() {
    // The timer can fire after a success has put the state back to 1, and that must stay.
    if (playState != 1)
        playState = 4;
}

// Accepts null. Cleanup also stops the node's actions, and the parent's reference is dropped, so a
// plain member pointing to the node must not be used afterwards unless something else holds it.
void FirstPlay::remove(stage::Node* node) {
    if (node)
        node->removeFromParentAndCleanup(true);
}

float FirstPlay::floorHeight(int floor) const {
    // rows are spaced on the design height: a taller screen shows more rows, not wider gaps
    const double height = stage::Director::getInstance()->getDesignResolutionSize().height;
    // With a design height of 1008 the rows are 300 apart: floor 0 lies at 58, floor 1 at 358 and
    // floor 3 at 958.
    return static_cast<float>(floor * height / 3.36 + 58);
}
