/*
 * Builds the logo screen in init, then lets actions and input drive it. Two paths lead to
 * enterScene: the callback that ends the studio logo's action sequence, and skipLogos, which the
 * touch and back key listeners call. The handedOver flag lets only the first arrival through. A
 * returning player goes straight to the title screen; on a first run the logos play a farewell
 * whose last step calls firstPlay. The later methods use the label and logo pointers unchecked, so
 * init has to fail when one of them is null.
 */
#include "game/app/Loading.h"

#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/app/LoadingAssets.h"
#include "game/core/Scenes.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/director/TransitionFlipX.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/DrawNode.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/DeviceLanguage.h"

#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// A logo whose frame is missing still carries its part of the timeline (the studio logo's ends the
// scene), so it falls back to an empty sprite instead of leaving the layer without it.
stage::Sprite* logoSprite(std::string_view frame) {
    if (auto* sprite = stage::Sprite::createWithSpriteFrameName(std::string(frame)))
        return sprite;
    return stage::Sprite::create();
}

} // namespace

// The layer comes first, so a failed init returns null before a scene is made for it.
stage::Scene* Loading::createScene() {
    auto* layer = Loading::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(loadingSceneName);
    scene->addChild(layer);
    return scene;
}

Loading* Loading::create() {
    return stage::createWithInit<Loading>();
}

bool Loading::init() {
    if (!Layer::init())
        return false;

    if (auto* particle = stage::ParticleSystemQuad::create(std::string(loadingAssets::particle))) {
        particle->setPosition(ScreenAnchors::center());
        addChild(particle, 4);
    }

    // The logo frames are looked up by name further down, so the sheets must be in the cache
    // before that point.
    auto& frames = stage::SpriteFrameCache::getInstance();
    for (auto sheet : loadingAssets::sheets)
        frames.addSpriteFramesWithFile(std::string(sheet));

    if (auto* black = stage::DrawNode::create(2)) {
        addChild(black, 0);
        // The corners follow the screen's edge in turn; in a crossed order the polygon would not
        // cover the whole rectangle. At z-order 0 it lies behind the particles, the label and the
        // logos, which use 4 and 5.
        const Vec2 corners[4] = {ScreenAnchors::leftBottom(), ScreenAnchors::leftTop(),
                                 ScreenAnchors::rightTop(), ScreenAnchors::rightBottom()};
        black->drawPolygon(corners, 4, stage::Color4F(0, 0, 0, 1), 1, stage::Color4F(0, 0, 0, 1));
    }

    loadingLabel =
        stage::Label::createWithSystemFont("now loading", "Arial", 24, stage::Size(0, 0),
                                           stage::TextHAlignment::Left, stage::TextVAlignment::Top);
    if (!loadingLabel)
        loadingLabel = stage::Label::create();
    if (!loadingLabel)
        return false;
    const stage::Size labelSize = loadingLabel->getContentSize();
    const Vec2 rightBottom = ScreenAnchors::rightBottom();
    // Measured from the label's own size: a label of 120 x 24 is placed 120 left of the corner and
    // 48 above it.
    loadingLabel->setPosition(rightBottom.x - labelSize.width, rightBottom.y + 2 * labelSize.height);
    loadingLabel->setColor(stage::Color3B(166, 166, 166));
    addChild(loadingLabel, 5);
    loadingLabel->runAction(stage::RepeatForever::create(
        stage::Sequence::create(stage::FadeOut::create(0.8f), stage::FadeIn::create(0.8f))));

    const Vec2 center = ScreenAnchors::center();
    wordcasSprite = logoSprite(loadingAssets::wordcasFrame);
    wordsSprite = logoSprite(loadingAssets::wordsFrame);
    studioSprite = logoSprite(loadingAssets::studioFrame);
    if (!wordcasSprite || !wordsSprite || !studioSprite)
        return false;

    wordcasSprite->setPosition(center.x - 35, center.y + 125);
    wordcasSprite->setOpacity(0);
    addChild(wordcasSprite, 5);
    wordsSprite->setPosition(center.x + 125, center.y + 125);
    wordsSprite->setOpacity(0);
    addChild(wordsSprite, 4);
    studioSprite->setPosition(center);
    studioSprite->setOpacity(0);
    addChild(studioSprite, 5);

    // Each logo has its own sequence, and all start together, so the delays are counted from the
    // same moment: this logo fades in from 3 s to 5 s, the next one from 6 s to 8 s.
    wordcasSprite->runAction(stage::Sequence::create(stage::DelayTime::create(3), stage::FadeIn::create(2)));
    wordsSprite->runAction(stage::Sequence::create(stage::DelayTime::create(3), stage::DelayTime::create(3),
                                                   stage::FadeIn::create(2)));
    // Four delays of 3 s start this fade at 12 s; it ends at 14 s, and after a 3 s hold enterScene
    // runs at 17 s.
    studioSprite->runAction(stage::Sequence::create(stage::DelayTime::create(3), stage::DelayTime::create(3),
                                                    stage::DelayTime::create(3), stage::DelayTime::create(3),
                                                    stage::FadeIn::create(2), stage::DelayTime::create(3),
                                                    stage::CallFunc::create([this] { enterScene(); })));

    // a touch or the back key on the logos skips them; the touch is claimed so it goes no further
    auto* skipTouch = stage::TouchListener::create();
    // The touch is claimed even after the hand-over, when skipLogos does nothing, so taps during
    // the farewell have no effect.
    skipTouch->onTouchBegan = [this](stage::Touch*, stage::Event*) {
        skipLogos();
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(skipTouch, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(stage::BackKeyListener::create([this] {
                                                                     skipLogos();
                                                                     return true;
                                                                 }),
                                                                 this);

    setLanguage();
    return true;
}

void Loading::skipLogos() {
    // Once the farewell runs, stopping the logos' actions would also drop the callback that leads
    // to firstPlay.
    if (handedOver)
        return;
    // Stopping the studio logo also removes its pending enterScene call, hence the direct call
    // below. Full opacity matters on a first run: after a tap at 1 s the logos are still at
    // opacity 0, and the farewell would play unseen.
    for (stage::Sprite* logo : {wordcasSprite, wordsSprite, studioSprite}) {
        logo->stopAllActions();
        logo->setOpacity(255);
    }
    enterScene();
}

void Loading::setLanguage() {
    if (get(keys::choicedLanguage))
        return;
    // This runs at each start until the player has chosen, so a changed device language is picked
    // up at the next launch.
    const int number = Language::fromDevice(stage::DeviceLanguage::current());
    if (number != 0)
        set(keys::currentLanguage, number);
}

void Loading::enterScene() {
    if (handedOver)
        return;
    // Set before any scene is built or action started, so a tap during the farewell cannot start
    // it over.
    handedOver = true;
    auto* director = stage::Director::getInstance();
    if (get(keys::FirstPlay)) {
        if (auto* title = createGameScene(titleSceneName))
            director->replaceScene(stage::TransitionFade::create(0.2f, title, stage::Color3B::BLACK));
        return;
    }

    loadingLabel->stopAllActions();
    loadingLabel->setOpacity(0);
    wordcasSprite->runAction(
        stage::Sequence::create(stage::DelayTime::create(1.6f), stage::FadeOut::create(1)));
    studioSprite->runAction(
        stage::Sequence::create(stage::DelayTime::create(1.6f), stage::FadeOut::create(1)));
    // The other two logos fade from 1.6 s to 2.6 s, so this one starts moving just as they are
    // gone. It makes five full turns (1800 degrees) while sliding 100 units left, and firstPlay
    // follows at 2.6 + 1.2 = 3.8 s.
    wordsSprite->runAction(
        stage::Sequence::create(stage::DelayTime::create(2.6f),
                                stage::Spawn::create(stage::RotateBy::createY(1.2f, 1800),
                                                     stage::MoveBy::create(1.2f, Vec2(-100, 0))),
                                stage::CallFunc::create([this] { firstPlay(); })));
    set(keys::tooEarly, false);
}

// Called from the last step of the farewell. If the tutorial cannot be built, the loading scene
// stays on.
void Loading::firstPlay() {
    if (auto* tutorial = createGameScene(tutorialSceneName)) {
        stage::Director::getInstance()->replaceScene(
            stage::TransitionFlipX::create(0.6f, tutorial, stage::Orientation::LeftOver));
    }
}
