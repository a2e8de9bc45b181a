// How the tutorial ends: the success with the first progress stored, or a failure, and the two
// buttons that lead on.

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/tutorial/FirstPlay.h"
#include "game/tutorial/FirstPlayAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// The rays and the badge of the success, by these tags of the layer.
constexpr int kCelebrationTag = 901;

} // namespace

// Called by success() before any of the ending's actions start, so the progress is stored even if
// the player quits during the celebration.
void FirstPlay::storeFirstProgress() {
    set(keys::FirstPlay, true);
    set(keys::CurrentChapter, 1);
    set(keys::CurrentLevels, 1);
    set(keys::Levels, 1);
    set(keys::Chapter, 1);
    // Levels 1 to 5 each get their own levelMP entry, reset to 0.
    for (int level = 1; level <= 5; ++level)
        set(keys::levelMP(level), 0);
    set(keys::gameOverNum, 0);
    // Level selection writes these on its first visit, which it only makes while "FirstPlay" is
    // false: a player who passed the tutorial never gets there, so they are written here too.
    set(keys::newLevel, true);
    set(keys::EnteredBlackHole, true);
    set(keys::renweChapter, 0);
    // The flush comes after the last set(), so one write covers all the keys above.
    flushSettings();
}

// Reached from platformStep() when the hero lands on the terminus platform. The ending then runs
// as a chain of delayed callbacks: 1 s to playerUncover(), 1.5 s more to winCallback(), and 7 s
// more to toMainGame(), about 9.5 s in all.
void FirstPlay::success() {
    playState = 1;
    // platformStep() may have halved the time scale for the camera move, so normal speed is
    // restored before the timed actions below begin.
    stage::Director::getInstance()->getScheduler()->setTimeScale(1.0f);
    storeFirstProgress();

    hero->runAction(stage::Sequence::create(stage::DelayTime::create(1),
                                            stage::CallFunc::create([this] { playerUncover(); })));

    if (text7Label) {
        // dark on the pale sky, and above the hero's head rather than on it
        text7Label->setTextColor(stage::Color4B(58, 32, 84, 255));
        // Measured before the zoom below has moved anything, so the text is placed against the
        // hero as he stands at the landing.
        const stage::Rect heroBox = heroOnScreen();
        const float half = text7Label->getContentSize().height / 2;
        // Keeps the text's lower edge at least 30 above the hero's head. With the head at 500 and
        // a text 80 high at y 560, the edge is at 520, under the limit of 530, so the text moves
        // to 500 + 30 + 40 + 40 = 610 and its edge to 570.
        if (text7Label->getPositionY() - half < heroBox.getMaxY() + 30)
            text7Label->setPositionY(heroBox.getMaxY() + 30 + half + 40);
        text7Label->setVisible(true);
        // The two ScaleBy steps multiply, 2 x 0.3 = 0.6, and the final ScaleTo brings the text
        // back to exactly 1. The three take 0.5 s together, the same as the fade beside them.
        text7Label->runAction(stage::Sequence::create(
            stage::Spawn::create(stage::FadeIn::create(0.5f),
                                 stage::Sequence::create(stage::ScaleBy::create(0.2f, 2), stage::ScaleBy::create(0.2f, 0.3f),
                                                         stage::ScaleTo::create(0.1f, 1))),
            stage::DelayTime::create(1.5f), stage::FadeOut::create(0.2f)));
    }
    // The zoom of 6 s and the three small moves add up to 8.5 s, the length of the background's
    // action below. Both are over before toMainGame() measures the hero at about 9.5 s.
    worldLayer->runAction(stage::Sequence::create(
        stage::EaseOut::create(
            stage::Spawn::create(stage::ScaleTo::create(6, 0.5f), stage::MoveBy::create(6, Vec2(150, -138))), 1.25f),
        stage::MoveBy::create(1, Vec2(-8, 20)), stage::MoveBy::create(0.5f, Vec2(-5, -5)),
        stage::MoveBy::create(1, Vec2(-6, -15))));
    // ScaleBy halves whatever scale the picture has, while the ScaleTo on worldLayer sets an
    // absolute 0.5.
    backgroundPicture->runAction(
        stage::Spawn::create(stage::EaseOut::create(stage::ScaleBy::create(8.5f, 0.5f), 1.25f),
                             stage::EaseOut::create(stage::MoveBy::create(8.5f, Vec2(0, -150)), 1.25f)));
    for (Npc* character : npcs)
        character->setNpcAct02();
}

// The hero's running actions are stopped first, so none of them plays on over the uncovering. The
// wait for winCallback() runs on worldLayer, apart from the hero's own actions.
void FirstPlay::playerUncover() {
    hero->stopAllActions();
    hero->setUncoverEyes();
    worldLayer->runAction(stage::Sequence::create(stage::DelayTime::create(1.5f),
                                                  stage::CallFunc::create([this] { winCallback(); })));
}

// Setting isPaused makes tick() return at once, so physics, speech and zones stand still from here
// on, while actions such as the rays and the badge keep running.
void FirstPlay::winCallback() {
    isPaused = true;
    hero->setWave();

    const Vec2 at = ScreenAnchors::center() + Vec2(0, 200);
    auto* rays = stage::Sprite::create(std::string(firstPlayAssets::congratulationImage));
    rays->setPosition(at);
    addChild(rays, 16, kCelebrationTag);
    rays->setOpacity(0);
    // The endless rotation never finishes, so it is started from a callback once the fade is over
    // instead of being a step of the sequence.
    rays->runAction(stage::Sequence::create(stage::FadeIn::create(1), stage::CallFuncN::create([](stage::Node* n) {
                                                n->runAction(stage::RepeatForever::create(stage::RotateBy::create(4, 360)));
                                            })));

    auto* badge = stage::Sprite::createWithSpriteFrameName("Congratulation01.png");
    badge->setPosition(at);
    addChild(badge, 17, kCelebrationTag + 1);
    auto* animation = stage::Animation::create();
    for (int k = 1; k <= 4; ++k) {
        char name[32];
        // The pattern is copied into a std::string because snprintf needs a terminated string,
        // which a string_view does not promise. For k = 1 it yields "Congratulation01.png", which
        // fits the 32 bytes.
        std::snprintf(name, sizeof name, std::string(firstPlayAssets::congratulationFrames).c_str(), k);
        // A missing frame is logged and left out; the animation then runs with the frames that
        // were found.
        if (auto* frame = stage::SpriteFrameCache::getInstance().findSpriteFrame(name))
            animation->addSpriteFrame(frame);
        else
            stage::log("congratulation: no sprite frame \"%s\"", name);
    }
    animation->setDelayPerUnit(0.2f);
    animation->setLoops(3);
    // Four frames of 0.2 s in three loops take 2.4 s; with the delay of 4.6 s the success card
    // follows after 7 s.
    badge->runAction(stage::Sequence::create(stage::Animate::create(animation), stage::DelayTime::create(4.6f),
                                             stage::CallFunc::create([this] { toMainGame(); })));
}

// Converts two opposite corners, taken around the hero's local origin, to world space. The minimum
// and the absolute difference keep the size positive even if a mirrored scale swaps the corners.
// Two corners describe the box only while the hero is not rotated.
stage::Rect FirstPlay::heroOnScreen() const {
    const stage::Size size = hero->getplayerSize();
    const Vec2 a = hero->convertToWorldSpace(Vec2(-size.width / 2, -size.height / 2));
    const Vec2 b = hero->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    const Vec2 low(std::min(a.x, b.x), std::min(a.y, b.y));
    return {low.x, low.y, std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

// Does not change the scene itself: it lays out and fades in the success card and the next button,
// and menuNextCallback() makes the change.
void FirstPlay::toMainGame() {
    // The card goes above the hero, not over him and the zoomed-out course, and the next button
    // beside him rather than on him.
    const stage::Rect heroBox = heroOnScreen();
    const stage::Rect visible = ScreenAnchors::visibleRect();
    const stage::Size card = successSprite->getContentSize();
    const float room = visible.getMaxY() - heroBox.getMaxY() - 40;
    // The card shrinks to the room above the hero, but not below half size and not above full
    // size. With the visible top at 1136 and the hero's head at 600, room is 496, so a card 620
    // high is scaled to 0.8.
    const float scale = std::clamp(room / card.height, 0.5f, 1.0f);
    successSprite->setScale(scale);
    successSprite->setPosition(visible.getMidX(),
                               std::min(heroBox.getMaxY() + 20 + card.height * scale / 2, visible.getMidY()));
    // The cap at the screen's middle can pull the card down onto the hero. In the same example it
    // is capped at 568 with its lower edge at 320, so it is raised to 600 + 248 + 10 = 858.
    if (successSprite->getPositionY() - card.height * scale / 2 < heroBox.getMaxY())
        successSprite->setPositionY(heroBox.getMaxY() + card.height * scale / 2 + 10);
    // The button goes to the side with more space: right of a hero in the left half, otherwise
    // left of him.
    const float side = heroBox.getMidX() < visible.getMidX() ? 1.0f : -1.0f;
    const float nextWidth = nextBtn->getContentSize().width;
    // Leaves 30 between the hero's box and the button, and keeps the button's position at least
    // 100 above the visible bottom.
    nextBtn->setPosition(heroBox.getMidX() + side * (heroBox.size.width / 2 + nextWidth / 2 + 30),
                         std::max(visible.getMinY() + 100, heroBox.getMidY()));
    stage::log("tutorial: the next button stands at %.0f, %.0f", static_cast<double>(nextBtn->getPositionX()),
               static_cast<double>(nextBtn->getPositionY()));
    // one card at a time: the badge and its rays give way to the success card
    for (int tag : {kCelebrationTag, kCelebrationTag + 1})
        if (stage::Node* shown = getChildByTag(tag))
            shown->runAction(stage::FadeOut::create(0.4f));
    fadeInLater(successSprite, 0, 0.5f);
    fadeInLater(nextBtn, 0, 1.2f);
}

// Shared by the fall in platformStep() and by tooEarlyFailure(). Pausing stops tick(), so the fall
// test cannot fire again on the next frame. The hint depends on playState; in states other than 2
// and 4 only the lose picture and the again button appear.
void FirstPlay::failure() {
    isPaused = true;
    jumpBtnEnabled = false;
    energyBtn->setVisible(false);
    fadeInLater(loseSprite, 0, 0.5f);
    fadeInLater(againBtn, 0, 1);
    if (playState == 2) {
        fadeInLater(text8Label, 0.6f, 0.5f);
        set(keys::tooEarly, true);
    } else if (playState == 4) {
        fadeInLater(text9Label, 0.6f, 0.5f);
    }
}

// Called when the control is let go while playState is still 3. failure() shows no hint for that
// state, so text6Label is added here.
void FirstPlay::tooEarlyFailure() {
    failure();
    fadeInLater(text6Label, 0.6f, 0.5f);
    set(keys::tooEarly, true);
}

// Starts over with a freshly created scene; if none can be created, the current one stays.
void FirstPlay::menuAgainCallback(stage::Ref*) {
    if (stage::Scene* again = createScene())
        stage::Director::getInstance()->replaceScene(again);
}

// Leaves the tutorial for the chapter scene; without a created scene the success card simply
// remains.
void FirstPlay::menuNextCallback(stage::Ref*) {
    if (stage::Scene* chapter = createGameScene(chapterSceneName))
        stage::Director::getInstance()->replaceScene(chapter);
}
