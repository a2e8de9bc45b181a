/*
 * Builds the level selection screen from stored settings and turns button presses into scene
 * changes. Building runs in a fixed order: first-visit defaults are written before the unlocked
 * count is read, the back button exists before the level buttons are stacked by its height, and
 * the level buttons exist before stars are attached to them. Presses and the back key end in a
 * fade to another scene, and the chosen level travels to the chapter selection through the
 * settings rather than as an argument.
 */
#include "game/menus/Level.h"

#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "game/menus/LevelAssets.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"

#include <string>

using stage::ScreenAnchors;

namespace {

// The explicit copy is needed because a string_view does not convert to std::string implicitly.
std::string str(std::string_view name) {
    return std::string(name);
}

void fadeTo(const char* sceneName) {
    // When the target scene cannot be built, nothing is replaced and the player stays on the
    // current screen.
    if (auto* scene = createGameScene(sceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

} // namespace

stage::Scene* Level::createScene() {
    auto* layer = Level::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(levelsSceneName);
    scene->addChild(layer);
    return scene;
}

Level* Level::create() {
    return stage::createWithInit<Level>();
}

bool Level::init() {
    if (!Layer::init())
        return false;

    auto* backdrop = stage::Sprite::createWithSpriteFrameName(str(levelAssets::backgroundFrame));
    backdrop->setPosition(ScreenAnchors::center());
    addChild(backdrop, 1);
    screenShape::fill(backdrop);

    firstVisitDefaults();

    levelMenu = stage::Menu::create();
    if (!levelMenu)
        return false;
    levelMenu->setPosition(0, 0);
    addChild(levelMenu, 5);

    backBtn = stage::MenuItemImage::createWithSpriteFrameNames(str(levelAssets::backFrame),
                                                               str(levelAssets::backPressedFrame), {},
                                                               stage::menuCallback(this, &Level::menuBackBtnCallback));
    if (!backBtn)
        return false;
    const stage::Vec2 bottom = ScreenAnchors::bottom();
    backBtn->setPosition(bottom.x, bottom.y + backBtn->getContentSize().height / 2);
    levelMenu->addItem(backBtn, 10);

    levelBtnCreate();

    const int levels = get(keys::Levels);
    // With 2 stored, levels 1 and 2 are enabled and 3 and 4 disabled. A button that could not be
    // created is skipped.
    for (int level = 1; level <= 4; ++level)
        if (auto* button = getLevelBtn(level))
            button->setEnabled(level <= levels);
    if (levels >= 1)
        starCreate();

    // The key goes through the button's own callback, so both ways back behave alike.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(stage::BackKeyListener::create([this] {
                                                                     menuBackBtnCallback(backBtn);
                                                                     return true;
                                                                 }),
                                                                 this);
    return true;
}

// FirstPlay is the guard: once it is set, later visits leave the settings untouched. With Levels
// at 3 and no FirstPlay, Levels stays 3 while CurrentLevels still becomes 1.
void Level::firstVisitDefaults() {
    if (get(keys::FirstPlay))
        return;
    set(keys::FirstPlay, true);
    set(keys::CurrentChapter, 1);
    set(keys::CurrentLevels, 1);
    // "Levels" and "Chapter" are the newest level and chapter unlocked: a first visit starts them
    // at 1 but never takes back what a player has already opened.
    if (get(keys::Levels) < 1)
        set(keys::Levels, 1);
    if (get(keys::Chapter) < 1)
        set(keys::Chapter, 1);
    for (int level = 1; level <= 4; ++level)
        set(keys::levelMP(level), 0);
    set(keys::newLevel, true);
    set(keys::gameOverNum, 0);
    set(keys::EnteredBlackHole, true);
    set(keys::renweChapter, 0);
}

void Level::levelBtnCreate() {
    using Callback = void (Level::*)(stage::Ref*);
    // Entry i serves level i + 1, in step with the three frame tables indexed below.
    const Callback callbacks[4] = {&Level::menuLevel01Callback, &Level::menuLevel02Callback,
                                   &Level::menuLevel03Callback, &Level::menuLevel04Callback};
    const float b = backBtn ? backBtn->getContentSize().height : 0;
    const float x = ScreenAnchors::center().x;
    for (size_t i = 0; i < levelBtn.size(); ++i) {
        auto* button = stage::MenuItemImage::createWithSpriteFrameNames(
            str(levelAssets::levelFrames[i]), str(levelAssets::levelPressedFrames[i]),
            str(levelAssets::levelDisabledFrames[i]), stage::menuCallback(this, callbacks[i]));
        levelBtn[i] = button;
        // The slot stays null and the other buttons keep their places, so users of getLevelBtn
        // must check for null.
        if (!button)
            continue;
        // For example, with h = 110 and b = 60, level 1 lands at y = 101.7 and each further level
        // 115 higher.
        const float h = button->getContentSize().height;
        const float n = static_cast<float>(i);
        // each button h / 1.1 and 15 units above the one below it, level 1 just above the back button
        button->setPosition(x, h / 3 + n * h / 1.1f + b + 5 + n * 15);
        levelMenu->addItem(button, 0);
    }
}

void Level::starCreate() {
    for (int n = 1; n <= 40; ++n) {
        if (!get(keys::finish(n)))
            continue;
        // Chapters are numbered through all levels, ten to each. For n = 20 this gives level 2,
        // chapter 10; subtracting 1 first keeps 20 out of level 3.
        const int level = (n - 1) / 10 + 1;
        const int chapter = n - 10 * (level - 1);
        auto* button = getLevelBtn(level);
        if (!button)
            continue;
        stage::Sprite* star = nullptr;
        if (chapter <= 9) {
            star = stage::Sprite::createWithSpriteFrameName(str(levelAssets::starFrame));
            const float width = star->getContentSize().width;
            // Stars sit in the button's own coordinates, one star width plus 7.2 apart: chapter 1
            // at x = 114, chapter 3 two steps further. The tenth has its own image and a fixed
            // place.
            star->setPosition(114 + static_cast<float>(chapter - 1) * (width + 7.2f), 52);
        } else {
            star = stage::Sprite::createWithSpriteFrameName(str(levelAssets::tenthStarFrame));
            star->setPosition(412, 52);
        }
        button->addChild(star, 1);
    }
}

void Level::openLevel(int level) {
    set(keys::CurrentLevels, level);
    // The level is stored first because fadeTo builds the next scene at once, which can then
    // already read the new value.
    fadeTo(chaptersSceneName);
}

void Level::menuLevel01Callback(stage::Ref*) {
    openLevel(1);
}

void Level::menuLevel02Callback(stage::Ref*) {
    openLevel(2);
}

void Level::menuLevel03Callback(stage::Ref*) {
    openLevel(3);
}

void Level::menuLevel04Callback(stage::Ref*) {
    openLevel(4);
}

void Level::menuBackBtnCallback(stage::Ref*) {
    fadeTo(titleSceneName);
}
