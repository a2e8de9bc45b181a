/*
 * Plays a short staged performance for the level stored under CurrentLevels, then offers a button
 * that leads on to level selection. `init` puts up the loading text and the shared back layer,
 * builds one of four stagings and schedules `npcUpdate`. In levels 1 and 2 the characters' talk
 * drives the story: a finished line leaves a number in its Npc, and `npcUpdate` picks it up and
 * takes the next step. Level 3 runs on a timer, and level 4 has only a backdrop. The performances
 * all end in `loadingComplete`, which swaps the loading text for "Completed" and brings in the
 * next button.
 */
#include "game/tutorial/First.h"

#include "game/actors/FrameNamePattern.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "game/tutorial/FirstAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFlipX.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

constexpr float kFrameTime = 1.0f / 60;
// The plate lies one below this, at 100. Both values must stay above the figures, the flash (20)
// and the menu (50), all of which are children of the same layer in the kingdom.
constexpr int kTextZ = 101;
constexpr int kMenuZ = 50;
// the bleachers that rise behind the army after the flash; key 69 finds them by it
constexpr int kBleachersTag = 1;

// the keys the characters' lines leave
constexpr int kHobbDone = 63;
// 67 and 68 are awaited from `heroTalker`, 69 from `npc23` and 63 from `npc10`. A changed number
// has to be changed in the dialog data as well, or the performance stops at that line.
constexpr int kHeroRemembers = 67;
constexpr int kHeroJoins = 68;
constexpr int kKingCalls = 69;

// the hero's lines: the question the kingdom asks him, and his two answers
constexpr int kKingdomLine = 43;
constexpr int kAloneLine = 44;
constexpr int kArmyLine = 45;

// The stage factories used here take a std::string, and a string_view does not convert to one
// implicitly.
std::string str(std::string_view text) {
    return std::string(text);
}

/// Up by `dy` over `up`, back down over `down`, for ever.
stage::Action* bob(float dy, float up, float down) {
    // The way down undoes exactly the way up, so the node does not wander however long it runs.
    // With `bob(65, 12, 8)` it climbs 65 in 12 s and sinks 65 in 8 s, a cycle of 20 s.
    return stage::RepeatForever::create(
        stage::Sequence::create(stage::MoveBy::create(up, Vec2(0, dy)), stage::MoveBy::create(down, Vec2(0, -dy))));
}

/// By `dy` over `t` and the same way back, for ever.
stage::Action* sway(float dy, float t) {
    // A negative `dy` starts downwards: `sway(-14, 6.5f)` sinks 14 in 6.5 s and is back at its
    // start after 13 s.
    auto* move = stage::MoveBy::create(t, Vec2(0, dy));
    return stage::RepeatForever::create(stage::Sequence::create(move, move->reverse()));
}

stage::Label* arialLabel(const std::string& text, float size) {
    return stage::Label::createWithSystemFont(text, "Arial", size, stage::Size(0, 0), stage::TextHAlignment::Center,
                                              stage::TextVAlignment::Center);
}

// The bottom of the staged scenery: the design's bottom edge, not a tall screen's, so that the
// figures stand where the pictures have their floors (the rows below show the floor continued).
Vec2 sceneBottom() {
    // `max` picks the higher of the two edges. If a tall screen's bottom lies at -100 the result
    // is 0, and if a screen's bottom lies at 40 the result is 40, so the figures are not placed
    // below what can be seen.
    return Vec2(ScreenAnchors::center().x, std::max(0.0f, ScreenAnchors::bottom().y));
}

// Adds the picture to `parent`, which then owns it. Returns null when the sprite cannot be made,
// so callers test the result before placing it and the performance goes on without that picture.
stage::Sprite* imageAt(std::string_view path, stage::Node* parent, int z) {
    auto* sprite = stage::Sprite::create(str(path));
    if (sprite)
        parent->addChild(sprite, z);
    return sprite;
}

// Like `imageAt`, but looks the picture up by its frame name among the loaded sprite frames
// instead of opening an image file.
stage::Sprite* frameAt(std::string_view frame, stage::Node* parent, int z) {
    auto* sprite = stage::Sprite::createWithSpriteFrameName(str(frame));
    if (sprite)
        parent->addChild(sprite, z);
    return sprite;
}

// The shadow-beast's wing beat, or null when none of its frames is loaded.
stage::Action* monsterWings() {
    auto* animation = stage::Animation::create();
    // Five frames a second; four loaded frames, for example, would make a beat of 0.8 s.
    animation->setDelayPerUnit(0.2f);
    for (int k = firstAssets::monsterFirst; k <= firstAssets::monsterLast; ++k) {
        // `apply` may yield no name; that is handled like a frame missing from the cache, logged
        // and left out, so the remaining frames still make a shorter beat.
        const std::optional<std::string> name = FrameNamePattern::apply(firstAssets::monsterFrames, k);
        stage::SpriteFrame* frame = name ? stage::SpriteFrameCache::getInstance().findSpriteFrame(*name) : nullptr;
        if (frame)
            animation->addSpriteFrame(frame);
        else
            stage::log("interlude: no frame \"%s\"", name ? name->c_str() : "?");
    }
    if (animation->getFrames().empty())
        return nullptr;
    return stage::RepeatForever::create(stage::Animate::create(animation));
}

} // namespace

// Returns null if either the layer or the scene cannot be made. The layer comes first, so a failed
// `init` leaves no empty scene behind.
stage::Scene* First::createScene() {
    auto* layer = First::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(interludeSceneName);
    scene->addChild(layer);
    return scene;
}

First* First::create() {
    return stage::createWithInit<First>();
}

bool First::init() {
    if (!Layer::init())
        return false;

    // `loadingComplete` uses this label without a null test, so a missing label has to fail
    // `init`. The label must also exist before a performance is chosen, because some levels call
    // `loadingComplete` from within `init`.
    loadingLabel = arialLabel("Loading...", 45);
    if (!loadingLabel)
        return false;
    const Vec2 bottom = ScreenAnchors::bottom();
    // The centre sits one and a half text heights above the bottom edge: a text 50 high is centred
    // at 75, which leaves 50 free below it.
    loadingLabel->setPosition(bottom.x, bottom.y + 1.5f * loadingLabel->getContentSize().height);
    addChild(loadingLabel, kTextZ);
    // on a dark plate: white on the grass and the stage it could not be read
    if (auto* plate = stage::NinePatchSprite::create(str(firstAssets::textPlateImage))) {
        const stage::Size text = loadingLabel->getContentSize();
        // The margins are split over both sides: a text of 200 by 50 gets a plate of 270 by 76, 35
        // wider at each side and 13 higher above and below.
        plate->setPreferredSize(stage::Size(text.width + 70, text.height + 26));
        plate->setPosition(loadingLabel->getPosition());
        plate->setOpacity(200);
        addChild(plate, kTextZ - 1);
        textPlate = plate;
    }
    loadingLabel->runAction(stage::RepeatForever::create(
        stage::Sequence::create(stage::FadeOut::create(2.4f), stage::FadeIn::create(1.2f))));

    // Holds the scenery of levels 1 and 3 as one group at the lowest depth. Depths given to its
    // children count only among themselves: a rock at 30 in here is still drawn behind a hero at 6
    // in the main layer.
    backLayer = stage::Layer::create();
    if (!backLayer)
        return false;
    backLayer->setPosition(0, 0);
    addChild(backLayer, 0);

    currentLevel = get(keys::CurrentLevels);
    switch (currentLevel) {
    case 1:
        valleyCreate();
        break;
    case 2:
        kingdomCreate();
        break;
    case 3:
        canyonCreate();
        break;
    case 4:
        fogCreate();
        break;
    default:
        stage::log("interlude: level %d has no performance", currentLevel);
        break;
    }
    // nothing would ever end a level without a performance: the player would be left here without
    // a way on
    if (currentLevel < 1 || currentLevel > 3)
        loadingComplete();

    // The talk is polled, not signalled, so a finished line is noticed at the next tick, about a
    // sixtieth of a second later.
    schedule(&First::npcUpdate, kFrameTime);
    return true;
}

// Creates a character, puts it in its standing pose and hands it to `parent`, which owns it; the
// returned pointer is only a reference and is null if creation failed. `talkHere` chooses this
// layer for its speech; with false the caller sets a talk layer itself if the character is to
// speak. No talk starts here: that takes a later `getTalkDetail`.
Npc* First::placeNpc(int number, int dialog, Vec2 at, stage::Node* parent, int z, bool talkHere) {
    Npc* npc = Npc::create();
    if (!npc)
        return nullptr;
    npc->initNpc(number, dialog);
    npc->setPosition(at);
    parent->addChild(npc, z);
    npc->setNpcStand();
    // Gives the node the size of its picture. This is read after `setNpcStand`, and the sprite may
    // be absent, in which case the node keeps its own size.
    if (npc->GetSprite())
        npc->setContentSize(npc->GetSprite()->getContentSize());
    npc->setAnchorPoint(Vec2(0, 0));
    if (talkHere)
        npc->setnpcTalkLayer(this);
    return npc;
}

void First::valleyCreate() {
    if (auto* title = arialLabel("REZU Vadu", 30)) {
        const stage::Size size = title->getContentSize();
        const Vec2 leftTop = ScreenAnchors::leftTop();
        // Half the width is added because the position is the text's centre; the left end then
        // starts 60 from the screen's edge.
        title->setPosition(leftTop.x + size.width / 2 + 60, leftTop.y - 2 * size.height);
        addChild(title, kTextZ);
        title->runAction(stage::RepeatForever::create(
            stage::Sequence::create(stage::FadeOut::create(1.5f), stage::FadeIn::create(1.5f))));
    }

    const Vec2 center = ScreenAnchors::center();
    if (auto* valley = imageAt(firstAssets::valleyImage, backLayer, 0)) {
        valley->setPosition(center);
        // The 14 handed to `fill` is the distance the picture sinks in the sway below. Keep the
        // two equal when changing either.
        screenShape::fill(valley, 14);
        valley->runAction(sway(-14, 6.5f));
    }
    if (auto* island = imageAt(firstAssets::origan01Image, backLayer, 1)) {
        island->setPosition(center + Vec2(-243, -13));
        island->runAction(sway(-8, 2.8f));
    }
    if (auto* island = imageAt(firstAssets::origan02Image, backLayer, 5)) {
        island->setPosition(center + Vec2(235, 32));
        // The delay puts this island 1.4 s behind the first, half of one 2.8 s stroke, so the two
        // do not move in step. The endless sway is started from a callback because an action
        // without an end cannot serve as a step of a Sequence.
        island->runAction(stage::Sequence::create(stage::DelayTime::create(1.4f),
                                                  stage::CallFuncN::create([](stage::Node* node) {
                                                      node->runAction(sway(-8, 2.8f));
                                                  })));
    }
    // the stage stands on the design's bottom edge, where the characters' places are measured from;
    // a taller or wider screen sees the valley's meadow go on around it
    if (auto* stageFront = imageAt(firstAssets::origanPlatImage, backLayer, 10))
        stageFront->setPosition(center.x, stageFront->getContentSize().height / 2);
    if (ScreenAnchors::visibleRect().getMinY() < 0) {
        // a taller screen sees the meadow go on below the stage's front (its grass just behind it)
        if (auto* meadow = imageAt(firstAssets::meadowImage, backLayer, 9)) {
            // Places the meadow's top edge at y = 30 whatever its height, so it overlaps the stage
            // front by 30 and no gap shows. A picture 400 high is centred at -170.
            meadow->setPosition(center.x, 30 - meadow->getContentSize().height / 2);
            screenShape::fillBelow(meadow);
        }
    }

    if (auto* monster = frameAt(firstAssets::monsterFrame, backLayer, 3)) {
        monster->setPosition(center + Vec2(599, 155));
        // Waits beyond the right side, then crosses to the left while growing to 1.6 times its
        // size: from 599 right of the centre to 801 left of it, and from 155 to 520 above it. The
        // flight is over after 14.4 + 6.8 = 21.2 s. The wing beat runs as a separate action, so it
        // goes on during the wait and the flight.
        monster->runAction(stage::Sequence::create(
            stage::DelayTime::create(14.4f), stage::Spawn::create(stage::MoveBy::create(6.8f, Vec2(-1400, 365)),
                                                                  stage::ScaleBy::create(6.8f, 1.6f))));
        if (auto* wings = monsterWings())
            monster->runAction(wings);
    }

    npc2 = placeNpc(2, 4, center + Vec2(0, -304), backLayer, 11, false);
    npc10 = placeNpc(10, 1, center + Vec2(256, -440), backLayer, 20, false);
    if (npc10) {
        // The talk layer must be set before `getTalkDetail` starts the line. The end of this
        // conversation, key 63, is what completes level 1.
        npc10->setnpcTalkLayer(backLayer);
        npc10->getTalkDetail();
    }

    stage::Audio::shared().playBackgroundMusic(firstAssets::forestMusic, true);
}

void First::kingdomCreate() {
    const Vec2 center = ScreenAnchors::center();
    const Vec2 bottom = sceneBottom();
    if (auto* hall = imageAt(firstAssets::kingdomImage, this, 1)) {
        hall->setPosition(center);
        screenShape::fill(hall);
    }

    kingdomSprite = frameAt(firstAssets::kingdomFrame, this, 2);
    // Kept in a member because `joinTheArmy` moves it out of sight later.
    if (kingdomSprite) {
        kingdomSprite->setPosition(bottom + Vec2(0, 44));
        kingdomSprite->runAction(bob(5, 2, 2));
    }

    hero = Hero::create();
    if (hero) {
        hero->initHero(HeroPlain);
        hero->setPosition(bottom + Vec2(0, 150));
        addChild(hero, 5);
        hero->setStand();
        hero->runAction(bob(5, 2, 2));
    }

    // The hero's lines need an Npc to speak them, so a fully transparent one stands almost where
    // he does. It starts the talk at once, and `npcUpdate` follows its keys from there.
    heroTalker = Npc::create();
    if (heroTalker) {
        heroTalker->initNpc(1, kKingdomLine);
        heroTalker->setPosition(bottom + Vec2(0, 164));
        addChild(heroTalker, 6);
        heroTalker->setOpacity(0);
        heroTalker->setnpcTalkLayer(this);
        heroTalker->getTalkDetail();
    }

    npc14Left = placeNpc(14, 2, bottom + Vec2(-342, 357), this, 5, true);
    npc14Right = placeNpc(14, 2, bottom + Vec2(342, 357), this, 5, true);
    npc20 = placeNpc(20, 3, bottom + Vec2(-189, 497), this, 5, true);
    for (Npc* npc : {npc14Left, npc14Right, npc20})
        if (npc)
            npc->runAction(bob(65, 12, 8));
    // The king in two outfits, both at the same spot. `npc23` waits hidden until `joinTheArmy`
    // removes `npc18` and shows it, so the change happens in place.
    npc18 = placeNpc(18, 6, bottom + Vec2(0, 850), this, 5, true);
    npc23 = placeNpc(23, 6, bottom + Vec2(0, 850), this, 5, true);
    for (Npc* npc : {npc18, npc23})
        if (npc)
            npc->runAction(bob(25, 3.6f, 8));
    if (npc23)
        npc23->setVisible(false);
    npc9 = placeNpc(9, 18, bottom + Vec2(210, 568), this, 5, true);
    if (npc9)
        npc9->runAction(bob(65, 6.4f, 4.8f));

    if (auto* lantern = frameAt(firstAssets::kingdomB03Frame, this, 10)) {
        lantern->setPosition(bottom + Vec2(-326, 674));
        lantern->runAction(bob(20, 6.6f, 4.4f));
    }
    if (auto* lantern = frameAt(firstAssets::kingdomB04Frame, this, 10)) {
        lantern->setPosition(bottom + Vec2(318, 705));
        lantern->runAction(bob(20, 6.6f, 4.4f));
    }

    stage::Audio::shared().playBackgroundMusic(firstAssets::glowwormMusic, true);
}

void First::canyonCreate() {
    const Vec2 center = ScreenAnchors::center();
    const Vec2 bottom = sceneBottom();
    if (auto* canyon = imageAt(firstAssets::canyonImage, backLayer, 0)) {
        canyon->setPosition(center);
        screenShape::fill(canyon, 14);
        canyon->runAction(sway(-14, 6.5f));
    }
    for (auto [image, z] : {std::pair{firstAssets::canyonFarImage, 1}, std::pair{firstAssets::canyonNearImage, 3}}) {
        if (auto* layer = imageAt(image, backLayer, z)) {
            layer->setPosition(center);
            screenShape::fill(layer, 14);
            // Unlike the canyon behind them, these two layers sink 14 once and then stay down.
            layer->runAction(stage::MoveBy::create(6.5f, Vec2(0, -14)));
        }
    }
    if (auto* rock = frameAt(firstAssets::caveLeftFrame, backLayer, 30))
        rock->setPosition(ScreenAnchors::leftBottom() + Vec2(rock->getContentSize().width / 2, 0));
    if (auto* rock = frameAt(firstAssets::caveRightFrame, backLayer, 30)) {
        rock->setPosition(ScreenAnchors::rightBottom() + Vec2(-rock->getContentSize().width / 2, 0));
        rock->setFlippedX(true);
    }

    hero = Hero::create();
    if (hero) {
        hero->initHero(HeroPlain);
        // Both travellers begin below the scene's bottom edge, so they are out of sight until they
        // rise.
        hero->setPosition(bottom.x, bottom.y - 360);
        addChild(hero, 6);
        hero->setStand();
    }
    npc9 = Npc::create();
    if (npc9) {
        npc9->initNpc(9, 18);
        npc9->setPosition(bottom.x, bottom.y - 300);
        addChild(npc9, 5);
    }
    // The two rise out of the worm hole into sight, hover over the canyon for most of the run and
    // then fly off (they crossed the whole screen in a flash, leaving it empty for six seconds).
    const float hover = ScreenAnchors::center().y - 120 - (bottom.y - 360);
    for (stage::Node* riser : {static_cast<stage::Node*>(hero), static_cast<stage::Node*>(npc9)})
        if (riser)
            riser->runAction(stage::Sequence::create(
                stage::DelayTime::create(1), stage::EaseOut::create(stage::MoveBy::create(2.5f, Vec2(0, hover)), 2),
                stage::MoveBy::create(1.5f, Vec2(0, 24)), stage::MoveBy::create(1.5f, Vec2(0, -24)),
                stage::EaseIn::create(stage::MoveBy::create(1.5f, Vec2(0, 2000)), 2)));

    if (auto* worms = stage::ParticleSystemQuad::create(str(firstAssets::wormOutParticle))) {
        worms->setPosition(bottom);
        backLayer->addChild(worms, 4);
    }

    // No character speaks in level 3, so time alone ends it. The action belongs to this layer,
    // which the callback captures.
    runAction(stage::Sequence::create(stage::DelayTime::create(8), stage::CallFunc::create([this] {
                                          loadingComplete();
                                      })));

    stage::Audio::shared().playBackgroundMusic(firstAssets::flyOverMusic, true);
}

// Only a still backdrop; `init` calls `loadingComplete` straight after it.
void First::fogCreate() {
    if (auto* fog = imageAt(firstAssets::fogImage, this, 1)) {
        fog->setPosition(ScreenAnchors::center());
        screenShape::fill(fog);
    }
}

void First::npcUpdate(float) {
    if (currentLevel == 1) {
        if (npc10 && npc10->getNpcKeys() == kHobbDone) {
            // Each key is cleared before it is acted on. Left in place it would match again at the
            // next tick, and every further `loadingComplete` would add another text and another
            // button.
            npc10->setNpcKeys(0);
            loadingComplete();
        }
        return;
    }
    if (currentLevel != 2)
        return;
    if (heroTalker && heroTalker->getNpcKeys() == kHeroRemembers) {
        heroTalker->setNpcKeys(0);
        // The branch point of level 2. Without FlyWar the hero answers alone and the level is
        // complete at once. With it he gives the other answer, and completion waits for key 68.
        // Level3Hide is written on both paths, so a value from an earlier playing does not
        // survive.
        if (!get(keys::FlyWar)) {
            heroSpeaks(kAloneLine);
            set(keys::Level3Hide, false);
            loadingComplete();
        } else {
            heroSpeaks(kArmyLine);
            set(keys::Level3Hide, true);
            stage::Audio::shared().stopBackgroundMusic();
            stage::Audio::shared().playBackgroundMusic(firstAssets::armyMusic, false);
        }
    }
    if (heroTalker && heroTalker->getNpcKeys() == kHeroJoins) {
        heroTalker->setNpcKeys(0);
        joinTheArmy();
    }
    if (npc23 && npc23->getNpcKeys() == kKingCalls) {
        npc23->setNpcKeys(0);
        armyTakesOff();
    }
}

// Gives `heroTalker` a new line and starts it. The pointer is not tested here: callers must
// already know it is set, as `npcUpdate` does.
void First::heroSpeaks(int dialog) {
    heroTalker->setNpcDialog(dialog);
    heroTalker->setnpcTalkLayer(this);
    heroTalker->getTalkDetail();
}

// Key 68: a flash, and the king comes back in his war armour before the glow-worm army.
void First::joinTheArmy() {
    const Vec2 bottom = sceneBottom();
    // Moved out of sight and not removed, because `npcUpdate` goes on reading its key.
    heroTalker->setPosition(-1000, -1000);
    if (npc18) {
        npc18->removeFromParentAndCleanup(true);
        // Removal can free the character, so the pointer is cleared at once to keep it from
        // dangling.
        npc18 = nullptr;
    }
    if (auto* flash = imageAt(firstAssets::flashImage, this, 20)) {
        flash->setPosition(ScreenAnchors::center());
        // Full for 0.2 s, gone after 0.3 s, then it removes itself. At depth 20 it covers the
        // figures while they are exchanged underneath.
        flash->runAction(stage::Sequence::create(stage::DelayTime::create(0.2f), stage::FadeOut::create(0.1f),
                                                 stage::RemoveSelf::create()));
    }
    if (npc23) {
        // Has to come before `loadingComplete`, which looks for a free place for the button and
        // passes over hidden figures.
        npc23->setVisible(true);
        npc23->getTalkDetail();
    }
    loadingComplete();
    if (hero) {
        // The bobbing is stopped first, so that it cannot go on moving him after he has been put
        // out of sight.
        hero->stopAllActions();
        hero->setPosition(-1000, -1000);
    }
    if (kingdomSprite)
        kingdomSprite->setPosition(-1000, -1000);
    if (auto* bleachers = frameAt(firstAssets::bleachersFrame, this, 2)) {
        bleachers->setPosition(bottom + Vec2(0, 199));
        bleachers->setTag(kBleachersTag);
        bleachers->runAction(stage::RepeatForever::create(stage::Sequence::create(
            stage::MoveBy::create(8, Vec2(0, 30)), stage::MoveBy::create(6.6f, Vec2(0, -32)))));
    }
}

// Key 69: the army answers the king and flies off to the canyon, the king last.
void First::armyTakesOff() {
    // Runs only after key 69, by which time `joinTheArmy` has already brought in the next button;
    // the player may leave during this flight.
    for (Npc* npc : {npc14Left, npc14Right, npc20, npc9})
        if (npc)
            npc->getTalkDetail();
    if (auto* army = stage::ParticleSystemQuad::create(str(firstAssets::armyParticle))) {
        army->setPosition(ScreenAnchors::bottom());
        addChild(army, 4);
    }
    // Waits in seconds before each take-off. A flight lasts 3 s, so the first is over at 4.6 s and
    // the king's at 7.4 s.
    const std::pair<Npc*, float> departures[] = {
        {npc9, 1.6f}, {npc20, 2.4f}, {npc14Left, 2.8f}, {npc14Right, 3.4f}, {npc23, 4.4f}};
    for (auto [npc, wait] : departures)
        if (npc)
            npc->runAction(
                stage::Sequence::create(stage::DelayTime::create(wait), stage::MoveBy::create(3, Vec2(0, 1000))));
    stage::log("king's fighting.");
    // The tag lookup gives null if the picture could not be made. The stand climbs 2000 in 28 s,
    // about 71 a second against the army's 333, so it falls far behind.
    if (auto* bleachers = getChildByTag(kBleachersTag))
        bleachers->runAction(
            stage::Sequence::create(stage::DelayTime::create(0.6f), stage::MoveBy::create(28, Vec2(0, 2000))));
}

// Ends the performance; to be called once per scene, since each call adds a new text and a new
// menu. The free place for the button is judged from where the figures are at this moment, so
// changes to who is on stage should come first.
void First::loadingComplete() {
    // The endless fading must stop first, or its next fade-in would bring the loading text back.
    loadingLabel->stopAllActions();
    loadingLabel->runAction(stage::FadeOut::create(0.5f));
    if (textPlate) // stays under "Completed", then goes with it
        textPlate->runAction(stage::Sequence::create(stage::DelayTime::create(1.5f), stage::FadeOut::create(0.3f)));

    const Vec2 bottom = ScreenAnchors::bottom();
    if (auto* completed = arialLabel("Completed", 45)) {
        completed->setPosition(bottom.x, bottom.y + 1.5f * loadingLabel->getContentSize().height);
        completed->setOpacity(0);
        addChild(completed, kTextZ);
        // Waits out the loading text's 0.5 s fade, then takes 0.5 s to appear and 0.5 s to go.
        // These 1.5 s are also the plate's delay above, so the plate stays as long as there is
        // text on it.
        completed->runAction(stage::Sequence::create(stage::DelayTime::create(0.5f), stage::FadeIn::create(0.5f),
                                                     stage::FadeOut::create(0.5f)));
    }

    auto* next = stage::MenuItemImage::create(str(firstAssets::nextImage), str(firstAssets::nextPressedImage),
                                              [this](stage::Ref* sender) { menuNextCallback(sender); });
    if (!next)
        return;
    next->setPosition(clearSpotForNext(next->getContentSize()));
    next->setOpacity(0);
    auto* menu = stage::Menu::create(next);
    if (!menu)
        return;
    // With the menu at the origin, the button's position is measured from the layer's own origin,
    // as `clearSpotForNext` intends.
    menu->setPosition(0, 0);
    addChild(menu, kMenuZ);
    next->runAction(stage::Sequence::create(stage::DelayTime::create(3), stage::FadeIn::create(0.5f)));
}

// The next button goes low on the screen, at the middle or to one side, wherever it covers none of
// the performance's figures (it stood on the hero in the kingdom).
Vec2 First::clearSpotForNext(stage::Size size) const {
    const Vec2 bottom = ScreenAnchors::bottom();
    const stage::Rect visible = ScreenAnchors::visibleRect();
    std::vector<stage::Rect> figures;
    // Looks only at the direct children of `parent`, which is why it is run for both layers.
    // Scenery is ignored; a transparent but visible character, such as `heroTalker`, still counts.
    auto collect = [&figures, &visible](const stage::Node* parent) {
        if (!parent)
            return;
        for (const auto& child : parent->getChildren()) {
            const stage::Node* figure = child.get();
            if (!figure->isVisible() || (!dynamic_cast<const Hero*>(figure) && !dynamic_cast<const Npc*>(figure)))
                continue;
            const Npc* npc = dynamic_cast<const Npc*>(figure);
            // An Npc is measured by its sprite when it has one, since that is what is seen;
            // otherwise by its own node.
            const stage::Node* body = npc && npc->GetSprite() ? npc->GetSprite() : figure;
            stage::Size box = body->getContentSize();
            if (const Hero* hero = dynamic_cast<const Hero*>(figure))
                box = const_cast<Hero*>(hero)->getplayerSize();
            // The hero's position is taken as the middle of his box. For the others the middle of
            // the body's own box is converted, which gives the right place whatever the anchor.
            const Vec2 centre = body == figure && dynamic_cast<const Hero*>(figure)
                                    ? figure->getParent()->convertToWorldSpace(figure->getPosition())
                                    : body->convertToWorldSpace(Vec2(box.width / 2, box.height / 2));
            const stage::Rect r(centre.x - box.width / 2, centre.y - box.height / 2, box.width, box.height);
            // the art's transparent margin may touch the button
            const float inset = 12;
            // Figures off the screen cannot be covered and are left out. The rest shrink by 12 on
            // each side, so one 100 wide counts as 76.
            if (r.intersectsRect(visible))
                figures.emplace_back(r.origin.x + inset, r.origin.y + inset, r.size.width - 2 * inset,
                                     r.size.height - 2 * inset);
        }
    };
    collect(this);
    collect(backLayer);
    const float y = bottom.y + 100;
    // Tried in this order, so the middle wins if it is free, then the right before the left. On a
    // screen 640 wide, a button 120 wide fits at 250 (190 to 310 from the middle, within 320) but
    // not at 330 (270 to 390), which is skipped.
    for (float dx : {0.0f, 250.0f, -250.0f, 330.0f, -330.0f}) {
        const stage::Rect spot(bottom.x + dx - size.width / 2, y - size.height / 2, size.width, size.height);
        if (spot.getMinX() < visible.getMinX() || spot.getMaxX() > visible.getMaxX())
            continue;
        bool free = true;
        for (const stage::Rect& r : figures)
            free = free && !r.intersectsRect(spot);
        if (free) {
            stage::log("next button at %.0f,%.0f", static_cast<double>(bottom.x + dx), static_cast<double>(y));
            return {bottom.x + dx, y};
        }
    }
    // With every place taken or too wide, the button goes to the middle all the same, so the
    // player still gets a way on.
    return {bottom.x, y};
}

// The music stops even if the levels scene cannot be made; in that case this scene simply stays.
void First::menuNextCallback(stage::Ref*) {
    stage::Audio::shared().stopBackgroundMusic();
    if (auto* levels = createGameScene("levels"))
        stage::Director::getInstance()->replaceScene(
            stage::TransitionFlipX::create(1, levels, stage::Orientation::RightOver));
}
