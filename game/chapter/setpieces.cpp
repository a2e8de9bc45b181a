/*
 * Plays the scripted scenes of the story, from the captioned opening to the passage into the next
 * level, and steps the hero through the flying chapter frame by frame. The longer scenes are
 * chains of timed actions that are all started at once, and what must follow them is timed on the
 * layer by their summed durations. A changed wait or hold therefore means changing that sum too.
 * The character scenes share the npcs list by fixed index and leave removed characters in it, so
 * that the indices stay the same.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFlipX.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <initializer_list>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;
namespace storyArt = mainGameAssets::story;

namespace {

// The five captions take tags 8 to 12, right below the next two tags. littleCGEnd writes those
// numbers out, so moving this start means changing its list.
constexpr int kCaptionFirstTag = 8;
constexpr int kLoadingLabelTag = 13;
constexpr int kBackdropTag = 14;

/// Wait, fade in over 0.5 s, hold, fade out over 0.5 s.
stage::Action* captionRun(float wait, float hold) {
    // Takes wait + hold + 1 s in all. The node has to start at opacity 0, or it would be visible
    // during the wait.
    return stage::Sequence::create(stage::DelayTime::create(wait), stage::FadeIn::create(0.5f), stage::DelayTime::create(hold),
                                   stage::FadeOut::create(0.5f));
}

} // namespace

void MainGame::littleCG() {
    if (!heroTalkOn)
        return;
    auto* nowLoading = stage::Label::createWithSystemFont("now loading", "Arial", 24);
    nowLoading->setTextColor(stage::Color4B(128, 128, 128, 255));
    const stage::Size size = nowLoading->getContentSize();
    nowLoading->setPosition(ScreenAnchors::rightBottom() - Vec2(size.width, -2 * size.height));
    addChild(nowLoading, 101, kLoadingLabelTag);
    nowLoading->runAction(
        stage::RepeatForever::create(stage::Sequence::create(stage::FadeOut::create(0.8f), stage::FadeIn::create(0.8f))));

    auto* backdrop = stage::Sprite::create(std::string(storyArt::talkLoadingImage));
    backdrop->setPosition(ScreenAnchors::center());
    addChild(backdrop, 51, kBackdropTag);

    struct Caption {
        float wait, hold;
    };
    // entry 41 stays; the others fade out after their hold
    const Caption captions[] = {{0, 0}, {2.5f, 2.5f}, {6.5f, 4.5f}, {12.5f, 4.5f}, {18.5f, 4.5f}};
    // The times join up: captions[1] takes 2.5 + 1 + 2.5 + 0.5 = 6.5 s, just when the next begins,
    // and the last ends at 18.5 + 1 + 4.5 + 0.5 = 24.5 s, the delay set below for littleCGEnd.
    for (int i = 0; i < 5; ++i) {
        stage::Label* text = summaryCreate(41 + i);
        if (!text)
            continue;
        text->setDimensions(540, 1136);
        text->setHorizontalAlignment(stage::TextHAlignment::Center);
        text->setOpacity(0);
        addChild(text, 52, kCaptionFirstTag + i);
        if (i == 0)
            text->runAction(stage::FadeIn::create(1.0f));
        else
            text->runAction(stage::Sequence::create(stage::DelayTime::create(captions[i].wait), stage::FadeIn::create(1.0f),
                                                    stage::DelayTime::create(captions[i].hold),
                                                    stage::FadeOut::create(0.5f)));
    }
    // timed on its own, so that the opening ends even without its last caption
    runAction(stage::Sequence::create(stage::DelayTime::create(24.5f), stage::CallFunc::create([this] { littleCGEnd(); })));
}

void MainGame::littleCGEnd() {
    for (int tag : {kBackdropTag, kLoadingLabelTag, 8, 9, 10, 11, 12})
        removeChildByTag(tag);
}

void MainGame::blackHole() {
    performanceDone = true;
    set(keys::EnteredBlackHole, false);
    const Vec2 center = ScreenAnchors::center();
    const float visibleHeight = stage::Director::getInstance()->getVisibleSize().height;
    if (!npcs.empty()) {
        Npc* swallowed = npcs[0].get();
        swallowed->setnpcTalkLayer(playLayer);
        swallowed->getTalkDetail();
        swallowed->runAction(stage::Sequence::create(
            stage::DelayTime::create(2.6f),
            stage::EaseIn::create(stage::Spawn::create(stage::RotateTo::create(1.6f, 720), stage::ScaleTo::create(1.5f, 0),
                                                       stage::JumpTo::create(1.6f, Vec2(center.x, 2 * visibleHeight + 500),
                                                                             200, 1)),
                                  2.5f)));
    } else {
        stage::log("black hole: the chapter has no character to swallow");
    }
    // Built anew by each call, so every piece of scenery runs its own action object instead of
    // sharing one.
    const auto darken = [] {
        return stage::Spawn::create(stage::TintTo::create(1.5f, stage::Color3B::BLACK), stage::FadeTo::create(1.5f, 199));
    };
    // Down 40 in 0.1 s and back up in 0.4 s, three times: 1.5 s in all, and the moves cancel out,
    // so the node ends where it began.
    const auto shakes = [] {
        return stage::Repeat::create(
            stage::Sequence::create(stage::MoveBy::create(0.1f, Vec2(0, -40)), stage::MoveBy::create(0.4f, Vec2(0, 40))), 3);
    };
    auto* hole = stage::ParticleSystemQuad::create(std::string(storyArt::blackHoleParticle));
    hole->setPosition(center.x, 800);
    addChild(hole);

    runOn(playLayer, stage::Sequence::create(stage::DelayTime::create(0.2f), shakes()));
    for (stage::Sprite* scenery : {background, sceneFar, sceneNear, backgroundTop})
        runOn(scenery, stage::Sequence::create(stage::DelayTime::create(0.3f), shakes(), darken()));
    // This run shakes for 1.5 s and darkens for 1.5 s; the layer's delay is that 3 s plus 1 s
    // more, so the talk starts after 4 s.
    runOn(scene2, stage::Sequence::create(shakes(), darken()));
    // timed on the layer, so that the talk that follows comes even without the second backdrop
    runAction(stage::Sequence::create(stage::DelayTime::create(0.5f * 3 + 1.5f + 1.0f),
                                      stage::CallFunc::create([this] { mainLinkTalking(); })));
}

// Speed is changed before position, so each frame already moves at the new speed. heroSpeedX is
// set to 0, which leaves only vertical movement.
void MainGame::flyUpdate(float dt) {
    jumpSpeed -= particleSpeed * 2800 * dt;
    heroSpeedX = 0;
    if (onStartPlat && currentPlat) {
        const float heroHeight = player->getplayerSize().height;
        player->setPosition(currentPlat->getPositionX(),
                            currentPlat->getPositionY() + currentPlat->getContentSize().height / 2 + heroHeight / 2 - 28);
    }
    player->setPosition(player->getPosition() + Vec2(dt * heroSpeedX, dt * jumpSpeed));
    const float heroY = player->getPositionY();
    const int screen = static_cast<int>(heroY / 1014);
    stage::log("fly high parameter is %d", screen);
    stage::log("fly high jumpScreenNum is %d", jumpScreenNum);
    // Scrolls once per screen of 1014, when the hero passes 700 within it. At y 1800 the screen is
    // 1 and the remainder 786, so the layer moves if jumpScreenNum is still 1. The number is
    // raised at once, because the move takes 1.2 s and the next frames would start it again. Below
    // zero the remainder is not positive, so nothing scrolls.
    if (static_cast<int>(heroY) % 1014 > 700 && jumpScreenNum == screen) {
        stage::log("fly high move bg high");
        jumpScreenNum += 1;
        runOn(playLayer, stage::MoveBy::create(1.2f, Vec2(0, -1014)));
        // The backdrops move 10 against the layer's 1014, so they look far away.
        runOn(background, stage::MoveBy::create(1.2f, Vec2(0, -10)));
        runOn(scene2, stage::MoveBy::create(1.2f, Vec2(0, -10)));
    }
    if (heroY > -400) {
        flyFailed = false; // back in the air (a relive): the next fall fails again
    } else if (!flyFailed) {
        flyFailed = true; // the hero keeps falling: the failure starts once per fall
        player->setheroState(8);
        stage::log("platformupdate enter failcallback");
        failCallback();
    }
    // Skipped once levelEnding is set, since the hero may stay above winNumber for many frames.
    if (heroY >= static_cast<float>(winNumber) && !levelEnding) {
        congratulations();
        stage::log("fly high congratulations");
    }
}

// The character leaves the scene but keeps its place in npcs; the parent check makes a second call
// pass it over.
void MainGame::willBeWithYou() {
    escortDone = true;
    if (npcs.size() > 2 && npcs[2]->getParent())
        npcs[2]->removeFromParentAndCleanup(true);
}

void MainGame::devilFluting() {
    if (npcs.size() < 4)
        return;
    Npc* devil = npcs[3].get();
    devil->setNpcAct02();
    // devilCome adds the same 1800 back before its own move, so the two distances must stay equal.
    devil->runAction(stage::MoveBy::create(1.0f, Vec2(0, -1800)));
}

void MainGame::devilCome() {
    if (npcs.size() < 4)
        return;
    Npc* devil = npcs[3].get();
    Npc* princess = npcs[0].get();
    devil->setPosition(devil->getPosition() + Vec2(0, 1800));
    // Drops from the raised place to 500 above the princess, keeping x: with her at 600 it ends at
    // 1100.
    devil->runAction(stage::MoveTo::create(0.4f, Vec2(devil->getPositionX(), princess->getPositionY() + 500)));
    princess->setDialog(15);
    princess->setnpcTalkLayer(playLayer);
    princess->getTalkDetail();
}

void MainGame::boom() {
    for (size_t index : {size_t{3}, size_t{0}})
        if (index < npcs.size() && npcs[index]->getParent())
            npcs[index]->removeFromParentAndCleanup(true);
    auto* flash = stage::Sprite::create(std::string(mainGameAssets::fogBackImage));
    flash->setColor(stage::Color3B::WHITE);
    flash->setPosition(ScreenAnchors::center());
    addChild(flash, 144);
    flash->runAction(stage::FadeOut::create(4.0f));
    // The old flame has to go before the pointer is overwritten, or it would stay in the layer
    // with this pointer no longer leading to it.
    if (effects.flameParticle && effects.flameParticle->getParent())
        effects.flameParticle->removeFromParentAndCleanup(true);
    effects.flameParticle = stage::ParticleSystemQuad::create(std::string(storyArt::bombParticle));
    addTo(playLayer, effects.flameParticle, 30);
    stage::Audio::shared().playEffect(storyArt::bombSound, false, 1.0f, 0, 1.0f);
}

void MainGame::performanceLoading() {
    performanceDone = true;
    set(keys::newLevel, true);
    set(keys::gameOverNum, 0);
    // Levels 1 to 3 leave by changing the scene, and if createGameScene gives null the current one
    // stays. Level 4 plays its captions in this scene instead.
    if (level >= 1 && level <= 3) {
        stage::log("enter level %d with first scene", level);
        stage::Audio::shared().stopBackgroundMusic();
        if (auto* scene = createGameScene(interludeSceneName))
            stage::Director::getInstance()->replaceScene(
                stage::TransitionFlipX::create(1.0f, scene, stage::TransitionScene::Orientation::LeftOver));
        return;
    }
    if (level != 4)
        return;
    stage::log("enter level 4 with first scene");
    const Vec2 center = ScreenAnchors::center();
    const float width = stage::Director::getInstance()->getVisibleSize().width;
    auto* veil = stage::Sprite::create(std::string(mainGameAssets::fogBackImage));
    veil->setPosition(center);
    addChild(veil, 110);

    struct Caption {
        int entry;
        float wait, hold, height;
    };
    const bool selena = !npcs.empty() && npcs[0]->getNpcNumber() == 21;
    std::initializer_list<Caption> common = {{50, 0, 3, 300}, {51, 4.5f, 3, 300}, {52, 9, 3, 300}, {53, 13.5f, 6, 700}};
    // Each row holds entry, wait, hold and box height. An entry is over at wait + hold + 1, so 50
    // ends at 4 s and 51 starts at 4.5 s.
    std::initializer_list<Caption> longer = {{54, 23.5f, 3, 300}, {55, 32.5f, 3, 300}, {56, 37, 3, 300},
                                             {57, 41.5f, 1, 300}, {58, 45.5f, 3, 300}, {59, 51.5f, 6, 300}};
    std::initializer_list<Caption> shorter = {{58, 20.5f, 3, 300}};
    const auto show = [&](const Caption& caption) {
        stage::Label* text = summaryCreate(caption.entry);
        if (!text)
            return;
        text->setDimensions(width - 100, caption.height);
        text->setHorizontalAlignment(stage::TextHAlignment::Center);
        text->setPosition(center);
        text->setOpacity(0);
        addChild(text, 111);
        text->runAction(captionRun(caption.wait, caption.hold));
    };
    for (const Caption& caption : common)
        show(caption);
    for (const Caption& caption : selena ? longer : shorter)
        show(caption);
    if (selena) {
        auto* picture = stage::Sprite::create(std::string(storyArt::selenaImage));
        picture->setPosition(center);
        picture->setOpacity(0);
        addChild(picture, 112);
        // Fills a gap in the long list: entry 54 ends at 27.5 s, the picture runs from 28 to 32 s,
        // and entry 55 starts at 32.5 s.
        picture->runAction(captionRun(28, 3));
    }
    // the end is timed on the layer, not on the last caption, which the language file may lack
    const float end = selena ? 51.5f + 0.5f + 6 + 0.5f : 20.5f + 0.5f + 3 + 0.5f;
    runAction(stage::Sequence::create(stage::DelayTime::create(end), stage::CallFunc::create([this] { finalFantasy(); })));
}
