/*
 * Builds the layer of one chapter from the stored level and chapter numbers and readies it for
 * play. The order inside init matters: initLevel reads the chapter's row and builds the backdrop,
 * initDate derives the starting state from that row, and then the hero, the speaker and the
 * playing field go onto playLayer. openingTalk then starts a dialogue or hands over the jump
 * control. The row's chapterType steers later choices through the bit masks that typeIn tests. The
 * small helpers at the end skip a null node, so callers can pass scenery that this chapter did not
 * create.
 */
#include "game/actors/BubbleRoom.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "game/core/ScreenShape.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/data/PropertyList.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/AccelerationListener.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/MenuItem.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <cstdio>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// The two-step sway every backdrop layer runs for ever.
stage::Action* sway(float firstTime, float firstDy, float secondTime, float secondDy) {
    // Both moves are relative, so a layer stays around its place only if the two distances cancel
    // out, as in -55 then 55. Any remainder would add up with each round and carry the layer away.
    return stage::RepeatForever::create(
        stage::Sequence::create(stage::MoveBy::create(firstTime, Vec2(0, firstDy)),
                                stage::MoveBy::create(secondTime, Vec2(0, secondDy))));
}

stage::Sprite* backdropLayer(std::string_view image, int z, stage::Node* parent) {
    auto* sprite = stage::Sprite::create(std::string(image));
    sprite->setPosition(ScreenAnchors::center());
    parent->addChild(sprite, z);
    return sprite;
}

// The pattern is copied into a std::string because a string_view need not end in a zero byte,
// which snprintf relies on. A result longer than 127 characters is cut off.
std::string formatNumber(std::string_view pattern, int number) {
    char name[128];
    std::snprintf(name, sizeof name, std::string(pattern).c_str(), number);
    return name;
}

// Dialogue numbers of the hidden chapters' openings, by chapter.
struct HiddenTalk {
    int chapter;
    int dialog;
};
// openingTalk uses dialogue 0 to mean that a chapter has no row here, so a row must not carry 0 as
// its dialogue number.
constexpr HiddenTalk kHiddenTalks[] = {{-1, 12},  {-2, 9},   {-3, 10}, {-14, 28},
                                       {-15, 30}, {-27, 48}, {-28, 47}};

} // namespace

stage::Scene* MainGame::createScene() {
    auto* layer = MainGame::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(chapterSceneName);
    scene->addChild(layer);
    return scene;
}

// Repeats the call from onExit, so a layer destroyed without having left a running scene is
// forgotten as well.
MainGame::~MainGame() {
    BubbleRoom::forget(this);
}

void MainGame::onExit() {
    BubbleRoom::forget(this);
    Layer::onExit();
}

MainGame* MainGame::create() {
    return stage::createWithInit<MainGame>();
}

// Returns false if the base layer, the hero or the speaker cannot be made. A missing or
// out-of-range chapter is not a failure: initLevel then leaves the backdrop out and init carries
// on.
bool MainGame::init() {
    if (!Layer::init())
        return false;

    // initLevel has to come first, because initDate computes platMoving, escortDone and levelMP
    // from the level and chapterType that it sets.
    initLevel();
    initDate();
    visibleSize = stage::Director::getInstance()->getVisibleSize();

    touchListener = stage::TouchListener::create();
    touchListener->onTouchBegan = [this](stage::Touch* t, stage::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchMoved = [this](stage::Touch* t, stage::Event* e) { onTouchMoved(t, e); };
    touchListener->onTouchEnded = [this](stage::Touch* t, stage::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        stage::BackKeyListener::create([this] { return hud.onBackKey(); }), this);

    // Level 1 gets no tilt listener, so onAcceleration does not feed tiltX there.
    if (level != 1) {
        getEventDispatcher()->setAccelerometerEnabled(true);
        auto* tilt = stage::AccelerationListener::create(
            [this](const stage::Acceleration& a, stage::Event* e) { onAcceleration(a, e); });
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(tilt, this);
    }

    playLayer = stage::Node::create();
    playLayer->setPosition(0, 0);
    addChild(playLayer, 5);

    energyBtn = stage::Sprite::createWithSpriteFrameName(std::string(mainGameAssets::energyFrame));
    const stage::Rect column = ScreenAnchors::playColumn(); // a wide window's sides are scenery
    // Language 10 moves the button to the left edge of the play column; other languages have it on
    // the right. It stays hidden until openingJumpControl or a story step shows it.
    if (get(keys::currentLanguage) == 10)
        energyBtn->setPosition(column.getMinX() + 120, column.getMinY() + 120);
    else
        energyBtn->setPosition(column.getMaxX() - 120, column.getMinY() + 120);
    addChild(energyBtn, 26);
    energyBtn->setVisible(false);

    player = Hero::create();
    if (!player)
        return false;
    player->initHero(HeroPlain);
    player->setPosition(ScreenAnchors::center().x, 158);
    playLayer->addChild(player, 20);
    player->setStand();
    // initLevel has already run and clears this key when it loads a chapter other than -15 or -14,
    // so the hero turns grey together with the backdrop.
    if (get(keys::VemoMemory))
        effects.sprAddGray(player->getSprite());

    npc = Npc::create();
    if (!npc)
        return false;
    npc->initNpc(1, heroTalk);
    npc->setPosition(ScreenAnchors::center().x, 188);
    playLayer->addChild(npc, 200);
    // The speaker stays on playLayer but is fully transparent. It carries the hero's dialogues,
    // and mainLineUpdate polls it for the keys that they post.
    npc->setOpacity(0);
    npc->setnpcTalkLayer(playLayer);

    hud.menuCreate();
    initPlats();
    createRoadBlock();
    coinsCreate();
    effects.signCreate();

    stage::log("hero talk number is %d", get(keys::heroTalk));
    // This has to follow menuCreate and the creation of energyBtn and npc: the call may start a
    // dialogue on npc or show both buttons at once, and showButton silently skips a button that
    // does not exist yet.
    openingTalk();

    if (level == 2 || level == 3)
        effects.fogCreate();
    particleCreate();
    if (chapter == -15)
        littleCG();

    flushSettings();

    // Entering the tenth chapter of the newest level opens the next level before it is played.
    if (get(keys::Levels) == level && chapter == 10) {
        set(keys::Chapter, get(keys::Chapter) + 1);
        set(keys::newLevel, true);
        set(keys::gameOverNum, 0);
        set(keys::Levels, level + 1);
    }

    schedule(&MainGame::tick, 1.0f / 60);
    // Story keys are polled for these types alone. With another type, such as 0 or the -1 of an
    // empty chapter, mainLineUpdate is not scheduled here.
    if (typeIn(0x1F16)) // 1, 2, 4, 8, 9, 10, 11, 12
        schedule(&MainGame::mainLineUpdate, 1.0f / 60);
    return true;
}

// Picks one of three starts: straight to the jump control if the stored dialogue number has
// reached this chapter's, the chapter's own dialogue if it has not, or a hidden chapter's dialogue
// if the row says 99.
void MainGame::openingTalk() {
    // The stored number is the highest opening reached so far. With 12 stored, a chapter whose
    // opening is 9 goes straight to play, while one with 14 talks first and raises the stored
    // number to 14.
    if (get(keys::heroTalk) >= heroTalk) {
        openingJumpControl();
        return;
    }
    // 99 is no dialogue of its own. It marks a hidden chapter, whose real number comes from
    // kHiddenTalks and whose seen state lives in a key per level and chapter, so 99 is not written
    // to keys::heroTalk.
    if (heroTalk != 99) {
        stage::log("hero talk is begin for chapter %d", chapter);
        set(keys::heroTalk, heroTalk);
        npc->getTalkDetail();
        heroTalkOn = true;
        return;
    }

    stage::log("enter hide hero talk");
    const NamedKey<bool> hideKey = keys::hideLevelChapter(level, signLevel);
    stage::log("sign lecel is %d", signLevel);
    stage::log("hide bool is %s", hideKey.name.c_str());
    // For signLevel -14 the loop leaves dialog at 28; a chapter that is not in the table leaves it
    // at 0.
    int dialog = 0;
    for (const HiddenTalk& hidden : kHiddenTalks)
        if (hidden.chapter == signLevel)
            dialog = hidden.dialog;
    if (dialog == 0)
        return;
    if (get(hideKey)) {
        openingJumpControl();
        stage::log("enter hide chapter error,level %02d ,chapter %02d", level, signLevel);
        return;
    }
    hiddenOpeningPending = true; // stored by the frame update once the opening has played
    // init prepared the speaker with 99, so it is set up again with the number just found before
    // it talks.
    heroTalk = dialog;
    npc->initNpc(1, heroTalk);
    npc->getTalkDetail();
    heroTalkOn = true;
    stage::log("start hide chaper level %02d ,chapter %02d,talk number %02d", level, signLevel, heroTalk);
}

// Used when no opening dialogue plays. Types outside the mask get the button without the
// setCoverEyes call.
void MainGame::openingJumpControl() {
    if (typeIn(0x31B)) // 0, 1, 3, 4, 8, 9
        player->setCoverEyes();
    showJumpControl();
    heroTalkOn = false;
}

// Visibility and energyEnabled are separate switches, and the story steps change both, so they
// have to be turned on together here.
void MainGame::showJumpControl() {
    fadeInNode(energyBtn, 1.0f);
    energyEnabled = true;
    showButton(hud.questionBtn, true, true);
}

void MainGame::initLevel() {
    level = get(keys::CurrentLevels);
    chapter = get(keys::CurrentChapter);
    // the chapter's files and stored keys are numbered 10 * level + chapter: numbers out of their
    // ranges name no file and would overflow, so the scene is built empty (its pause still leads out)
    const bool levelOk = level >= kFirstLevel && level <= kLastLevel;
    const bool chapterOk = chapter >= -kChapterBound && chapter <= kChapterBound;
    if (!levelOk || !chapterOk) {
        if (!levelOk)
            stage::logError("settings: key \"CurrentLevels\": %d is not a level %d..%d; the chapter is left empty",
                            level, kFirstLevel, kLastLevel);
        if (!chapterOk)
            stage::logError("settings: key \"CurrentChapter\": %d is outside %d..%d; the chapter is left empty",
                            chapter, -kChapterBound, kChapterBound);
        // Type -1 lies outside the range that typeIn accepts, so each mask test fails, and level 0
        // matches none of the level checks that follow in init.
        level = 0;
        chapter = 0;
        chapterType = -1;
        return;
    }
    const std::string levelPath = formatNumber(mainGameAssets::levelFile, level);
    stage::log("loading:%s", levelPath.c_str());
    const stage::PropertyList entries = stage::PropertyList::load(levelPath);
    stage::log("loading:current chapter is %d", chapter);

    const Vec2 center = ScreenAnchors::center();
    bool found = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const stage::PlistRow entry = entries.row(i);
        if (entry.getInt("level") != chapter)
            continue;
        signLevel = entry.getInt("level");

        const std::string scene = entry.getString("scene");
        background = stage::Sprite::create(scene);
        // The anchor at the bottom centre lets the picture stand on the lower screen edge. The
        // second copy is a child placed at the picture's own top, so it continues the image
        // upwards and follows its sway without an action of its own.
        background->setAnchorPoint(Vec2(0.5f, 0));
        background->setPosition(center.x, 0);
        addChild(background, 0);
        backgroundTop = stage::Sprite::create(scene);
        backgroundTop->setAnchorPoint(Vec2(0.5f, 0));
        const stage::Size backSize = background->getContentSize();
        backgroundTop->setPosition(backSize.width * 0.5f, backSize.height);
        background->addChild(backgroundTop);
        background->runAction(sway(6.6f, -55, 10.5f, 55));

        if (level == 1 && chapter != -2) {
            sceneFar = backdropLayer(mainGameAssets::valleyFar, 1, this);
            sceneNear = backdropLayer(mainGameAssets::valleyNear, 2, this);
        }
        if (level == 4) {
            sceneFar = backdropLayer(mainGameAssets::canyonFar, 1, this);
            sceneNear = backdropLayer(mainGameAssets::canyonNear, 2, this);
        }
        // The two layers are made together, for level 1 except chapter -2 and for level 4.
        // Elsewhere this block is passed over.
        if (sceneFar && sceneNear) {
            sceneFar->runAction(sway(7.6f, 38, 9.5f, -38));
            sceneNear->runAction(sway(7.0f, -18, 10.1f, 18));
        }
        // This sway is added to the one started above. Both have the same timings, so they move in
        // step and the backdrop travels 55 + 255 = 310 down and back. The amount passed to
        // fillScreenShape below has to match that sum.
        if (level == 3 && chapter == 9)
            background->runAction(sway(6.6f, -255, 10.5f, 255));

        scene2 = stage::Sprite::create(entry.getString("scene2"));
        scene2->setPosition(center.x, scene2->getContentSize().height * 0.5f);
        addChild(scene2, 4);
        scene2->runAction(sway(1.9f, -25, 4.4f, 25));

        fillScreenShape(level == 3 && chapter == 9 ? 255 + 55 : 55);

        // Loading any chapter other than these two switches the stored memory mode off, so the
        // grey look and the story checks that depend on it do not leak into normal chapters.
        if (get(keys::VemoMemory) && (chapter == -15 || chapter == -14)) {
            // The grey pass comes after fillScreenShape so that children added to the sprites by
            // then are tinted too. backgroundTop is skipped as a child because it has its own turn
            // in the list and would otherwise be treated twice.
            for (stage::Sprite* grey : {background, backgroundTop, scene2}) {
                effects.sprAddGray(grey);
                for (const auto& copy : grey->getChildren())
                    if (copy.get() != backgroundTop)
                        effects.sprAddGray(dynamic_cast<stage::Sprite*>(copy.get()));
            }
            if (auto* snow = stage::ParticleSystemQuad::create(std::string(mainGameAssets::tvSnowParticle))) {
                snow->setPosition(center);
                addChild(snow, 20);
            }
        } else {
            set(keys::VemoMemory, false);
        }
        if (level == 1 && chapter == 6) {
            if (auto* wind = stage::ParticleSystemQuad::create(std::string(mainGameAssets::windParticle))) {
                wind->setPosition(center);
                addChild(wind, 3);
            }
        }

        stage::Audio::shared().playBackgroundMusic(entry.getString("music"), true);

        maxFloor = entry.getInt("maxfloor");
        maxBlock = entry.getInt("maxblock");
        heroTalk = entry.getInt("herotalk");
        firstTime = entry.getFloat("firsttime");
        secondTime = entry.getFloat("secondtime");
        letItGo = entry.getInt("letitgo");
        timeOut = entry.getInt("timeout");
        victory = entry.getInt("victory");
        course = entry.getInt("course");
        chapterType = entry.getInt("type");
        displayPlat0 = entry.getString("displayplat0");
        displayPlat1 = entry.getString("displayplat1");
        displayPlat2 = entry.getString("displayplat2");
        displayPlat3 = entry.getString("displayplat3");
        if (chapterType == 10)
            winNumber = entry.getInt("win");
        if (chapterType == 2 || chapterType == 12)
            randomName = entry.getString("randomname");
        found = true;
    }
    if (!found)
        stage::log("%s: no entry with \"level\" %d", levelPath.c_str(), chapter);
}

// The numbers are the sway distances of the layers: 38 for the far one, 18 for the near one and 25
// for scene2. Change a sway in initLevel and its number here together.
void MainGame::fillScreenShape(float backdropSway) {
    screenShape::fill(background, backdropSway);
    screenShape::fill(backgroundTop, backdropSway);
    screenShape::fill(sceneFar, 38);
    screenShape::fill(sceneNear, 18);
    screenShape::fillBelow(scene2, 25);
}

// Resets the state of a run. Nodes are taken off playLayer before the lists that name them are
// cleared, since afterwards nothing here could find them. When init calls this, playLayer has not
// been created yet.
void MainGame::initDate() {
    if (playLayer) {
        for (auto& character : npcs)
            playLayer->removeChild(character);
        for (auto& plat : platforms)
            playLayer->removeChild(plat);
        for (auto& block : blocks)
            playLayer->removeChild(block);
    }
    npcs.clear();
    crushNpcs.clear();
    platforms.clear();
    blocks.clear();
    crushBlocks.clear();
    waitBlocks.clear();
    waitBlockActions.clear();
    waitNpcActions.clear();
    bkCoins.clear();
    coinValue.clear();
    coinActions.clear();
    stabs.clear();
    stabOffset.clear();

    scheduler = stage::Director::getInstance()->getScheduler();
    // The scheduler belongs to the director and outlives this layer, so a time scale left by an
    // earlier scene has to be set back here.
    scheduler->setTimeScale(1.0f);

    onStartPlat = true;
    isStand = true;
    freeX = true;
    platMoving = level == 3 || level == 4 || chapterType == 2 || chapterType == 4;
    failPlatsPending = true;
    stabbed = false;
    flyCrushed = false;
    diamondTaken = false;
    coinTotal = 0;
    escortDone = chapterType == 10;
    particleSpeed = getOr(keys::particleSpeed, 1.0f);
    particleParameter = getOr(keys::particleParameter, 1.0f);
    particleJump = getOr(keys::particleJump, 1.0f);
    particleFireRange = getOr(keys::particleFireRange, 0.5f);
    fireScale = get(keys::fireScale);
    // Stored keys are looked up for levels 1 to 5 only; the empty chapter's level 0 gets 0 without
    // a lookup.
    levelMP = level >= 1 && level <= 5 ? get(keys::levelMP(level)) : 0;
}

void MainGame::remove(stage::Node* node) {
    if (node)
        node->removeFromParentAndCleanup(true);
}

void MainGame::onAcceleration(const stage::Acceleration& acceleration, stage::Event*) {
    tiltX = static_cast<float>(acceleration.x);
}

// Bit n of the mask stands for chapter type n. With 0x1F16, type 4 shifts to 0x1F1, whose lowest
// bit is 1, so it is in the set; type 3 shifts to 0x3E2 and is not. The range test comes first
// because shifting by a negative count or by 32 and more is undefined.
bool MainGame::typeIn(unsigned mask) const {
    return chapterType >= 0 && chapterType < 32 && ((mask >> chapterType) & 1u) != 0;
}

void MainGame::showNode(stage::Node* node, bool shown) {
    if (node)
        node->setVisible(shown);
}

void MainGame::showButton(stage::MenuItem* item, bool shown, bool enabled) {
    if (!item)
        return;
    item->setVisible(shown);
    item->setEnabled(enabled);
}

void MainGame::showCount(stage::Label* label, int count) {
    if (label)
        label->setString(std::to_string(count));
}

void MainGame::placeNode(stage::Node* node, const stage::Vec2& at) {
    if (node)
        node->setPosition(at);
}

// Without a node the action is dropped, and so is any callback at its end. Do not hang a step that
// must happen on a node that may be missing.
void MainGame::runOn(stage::Node* node, stage::Action* action) {
    if (node)
        node->runAction(action);
}

void MainGame::stopOn(stage::Node* node) {
    if (node)
        node->stopAllActions();
}

void MainGame::addTo(stage::Node* parent, stage::Node* child, int z) {
    if (parent)
        parent->addChild(child, z);
}

// Opacity goes to 0 before the node becomes visible, so it does not flash at full strength before
// the fade starts.
void MainGame::fadeInNode(stage::Node* node, float duration) {
    if (!node)
        return;
    node->setOpacity(0);
    node->setVisible(true);
    node->runAction(stage::FadeIn::create(duration));
}
