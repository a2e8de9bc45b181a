/*
 * Builds the chapter screen from the stored settings and turns a press into a stored chapter
 * number plus a scene change. `init` adds the scenery and the name, then takes one of three paths:
 * a lone button for level 3 before its interlude, the full grid, or just the back button for an
 * unusable level. The menu must exist before buttons are made, and the buttons and `newSprite`
 * before `markChapters`, which enables and decorates what earlier steps left in the members.
 * Chapter callbacks end in `openChapter`; settings changed later show only when the screen is
 * built again.
 */
#include "game/menus/LevelsGame.h"

#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "game/menus/LevelsGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/input/BackKeyListener.h"
#include "stage/input/EventDispatcher.h"
#include "stage/input/Touch.h"
#include "stage/input/TouchListener.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/data/PropertyList.h"
#include "stage/text/Label.h"
#include "stage/text/LabelAtlas.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// Summary entries 91 to 94 name the four levels.
constexpr int kLevelNameEntry = 90;

std::string str(std::string_view name) {
    return std::string(name);
}

// Offsets of chapter buttons 1 to 10 and of the hidden-chapter button from the screen centre; the
// right-to-left layout is the same grid read from the right.
constexpr Vec2 kOffsets[11] = {{-228, 340}, {-77, 340}, {77, 340}, {228, 340}, {-228, 136}, {-77, 136},
                               {77, 136},   {228, 136}, {-77, -56}, {75, -50}, {225, -50}};

// `n` counts from 1 and must stay within 1 to 11, as it indexes the table unchecked. Right-to-left
// negates only x: button 1 goes from (-228, 340) to (228, 340), so each row keeps its height and
// reverses its order.
Vec2 offset(int n, bool rightToLeft) {
    const Vec2 o = kOffsets[n - 1];
    return rightToLeft ? Vec2(-o.x, o.y) : o;
}

// Up 20 over 3 s, down 20 over 7 s, for ever: the drift of the level pictures and their characters.
stage::RepeatForever* floatAction(float by = 20, float down = 3, float up = 7) {
    // The first move lowers the node by `by` in `down` seconds, the second lifts it the same
    // distance in `up` seconds. Both are relative, so a cycle ends where it began, around whatever
    // position the node was given.
    return stage::RepeatForever::create(
        stage::Sequence::create(stage::MoveBy::create(down, Vec2(0, -by)), stage::MoveBy::create(up, Vec2(0, by))));
}

// Serves twice: as the hidden button's tag and as its number for `offset`, where 11 reads the last
// entry, (225, -50). Changing it would also change where the button is placed.
constexpr int kHideTag = 11;
// the number (or the tenth's mark) on a chapter button
constexpr int kMarkTag = 21;

} // namespace

stage::Scene* LevelsGame::createScene() {
    auto* layer = LevelsGame::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(chaptersSceneName);
    scene->addChild(layer);
    return scene;
}

LevelsGame* LevelsGame::create() {
    return stage::createWithInit<LevelsGame>();
}

bool LevelsGame::init() {
    if (!Layer::init())
        return false;

    const int newest = get(keys::Chapter);

    backdrop = stage::Sprite::createWithSpriteFrameName(str(levelsGameAssets::backgroundFrame));
    // the sky stands on the design's bottom edge under the grid, whatever the width
    backdrop->setPosition(ScreenAnchors::center().x, backdrop->getContentSize().height / 2);
    addChild(backdrop, 1);
    screenShape::fill(backdrop);

    // Made transparent and before any button, because the level 3 branch and `markChapters` both
    // hand it to `placeOver`, which makes it opaque. If the newest chapter is not on this screen,
    // as in level 1 with a stored chapter of 25, it stays invisible.
    newSprite = stage::Sprite::createWithSpriteFrameName(str(levelsGameAssets::newFrame));
    newSprite->setOpacity(0);
    addChild(newSprite, 6);

    const int level = get(keys::CurrentLevels);
    levelScene(level);
    levelNameCreate(level);

    // Must come before the range test below, which would also accept level 3 and build the full
    // grid. This branch stores -28 as the current chapter as soon as the screen is built, before
    // any press.
    if (level == 3 && !get(keys::Level3Hide)) {
        stage::log("non enter level 3 hide.");
        chapterMenu = stage::Menu::create();
        if (!chapterMenu)
            return false;
        chapterMenu->setPosition(0, 0);
        addChild(chapterMenu, 5);
        backBtnCreate();
        // the single way into level 3 before the interlude: chapter -28, never mirrored
        auto* button = chapterBtnCreate(1, false, &LevelsGame::menuMainGameCallbackLevel3);
        chapterBtn[0] = button;
        if (button) {
            button->setPosition(ScreenAnchors::center() + offset(1, false));
            button->setEnabled(true);
            // Stored chapters count on across the levels, ten to a level, so 21 is the first
            // chapter of level 3. `markChapters` puts the marker on button 1 for the same value,
            // since 21 - 1 = 20 is that level's first index.
            if (newest == 21)
                placeOver(newSprite, button);
        }
        set(keys::CurrentChapter, -28);
    } else if (level >= 1 && level <= 4) {
        if (level == 3)
            stage::log("enter level 3 hide.");
        BtnCreat();
        markChapters(level, newest);
    } else {
        // Only a damaged store gets here; the back button keeps the screen from being a dead end.
        stage::log("chapter selection: stored \"CurrentLevels\" is %d, not a level from 1 to 4", level);
        chapterMenu = stage::Menu::create();
        if (!chapterMenu)
            return false;
        chapterMenu->setPosition(0, 0);
        addChild(chapterMenu, 5);
        backBtnCreate();
    }

    auto* touches = stage::TouchListener::create();
    touches->onTouchBegan = [this](stage::Touch* touch, stage::Event* event) { return onTouchBegan(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // The callback does not read its sender, so the key leaves the screen even when the back
    // button could not be made and `backBtn` is null.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(stage::BackKeyListener::create([this] {
                                                                     menuBackToStartCallback(backBtn);
                                                                     return true;
                                                                 }),
                                                                 this);
    return true;
}

void LevelsGame::levelNameCreate(int level) {
    if (level < 1 || level > 4)
        return;
    const std::string file = Language::summaryFile();
    const stage::PropertyList summary = stage::PropertyList::load(file);
    // Stops at the first entry that gives a label, so a later duplicate is ignored. Level 3 looks
    // for number 90 + 3 = 93.
    for (size_t i = 0; i < summary.size() && !levelName; ++i) {
        const stage::PlistRow entry = summary.row(i);
        if (entry.getInt("number") != kLevelNameEntry + level)
            continue;
        const std::string text = entry.getString("talking");
        float size = static_cast<float>(entry.getInt("size"));
        // The column counts as at most 640 wide, less 60 for the margins: a column of 700 allows
        // 580, one of 500 allows 440.
        const float widest = std::min(ScreenAnchors::playColumn().size.width, 640.0f) - 60;
        stage::Label* name = stage::Label::createWithSystemFont(text, "Arial", size);
        stage::Label* shade = stage::Label::createWithSystemFont(text, "Arial", size);
        if (!name || !shade)
            return;
        // a long name in a narrow column gives up size rather than run past the screen's edges
        while (size > 24 && name->getContentSize().width > widest) {
            // Both labels shrink together, so the shade keeps matching the text. From size 40 the
            // steps of 2 end at 24 at the latest, even if the name is still too wide; a stored
            // size of 24 or less is left as it is.
            size -= 2;
            name->setSystemFontSize(size);
            shade->setSystemFontSize(size);
        }
        const Vec2 at(ScreenAnchors::center().x, ScreenAnchors::top().y - 62);
        shade->setTextColor(stage::Color4B(43, 29, 46, 150));
        shade->setPosition(at + Vec2(2, -3));
        addChild(shade, 6);
        name->setPosition(at);
        addChild(name, 7);
        levelName = name;
    }
    if (!levelName)
        stage::log("%s: no entry with \"number\" %d, the level's name", file.c_str(), kLevelNameEntry + level);
}

void LevelsGame::levelScene(int level) {
    if (level < 1 || level > 4)
        return;
    const size_t i = static_cast<size_t>(level - 1);
    levelPicture = stage::Sprite::createWithSpriteFrameName(str(levelsGameAssets::levelPictures[i]));
    levelPicture->setPosition(ScreenAnchors::bottom().x, levelPicture->getContentSize().height / 2);
    addChild(levelPicture, 2);

    character = Npc::create();
    if (!character)
        return;
    character->initNpc(levelsGameAssets::characterNumbers[i], levelsGameAssets::characterDialogs[i]);
    // The node takes over its figure's size because `onTouchBegan` measures the tap area from the
    // character's content size, not from the figure.
    if (stage::Sprite* figure = character->GetSprite())
        character->setContentSize(figure->getContentSize());
    character->setAnchorPoint(Vec2(0, 0));
    character->setnpcTalkLayer(this);
    character->setBubblesHoldTouches(false); // the grid answers at once while the character talks
    character->setNpcStand();

    const float x = ScreenAnchors::center().x;
    stage::RepeatForever* drift = floatAction();
    // The z-order sets the depth against the level picture at 2: the characters of levels 1 and 4
    // are added at 3, in front of it, those of levels 2 and 3 at 1, behind it.
    switch (level) {
    case 1:
        levelPicture->runAction(drift);
        character->setPosition(x - 253, 222);
        addChild(character, 3);
        // The character runs its own copy of the picture's action, so both move by the same
        // distance at the same pace and seem to float as one.
        character->runAction(drift->clone());
        break;
    case 2:
        levelPicture->runAction(drift->clone());
        character->setPosition(x + 136, 153);
        addChild(character, 1);
        // Here the two move against each other: the picture needs 3 + 7 = 10 s for a cycle of 20
        // units, the character 3 + 3 = 6 s for one of 15, so their cycles begin together again
        // only after 30 s.
        character->runAction(floatAction(15, 3, 3));
        break;
    case 3:
        levelPicture->runAction(drift->clone());
        character->setPosition(x - 12, 70);
        character->setScale(0.3f);
        addChild(character, 1);
        character->runAction(drift->clone());
        break;
    default:
        levelPicture->runAction(floatAction(10));
        character->setPosition(x + 154, 200);
        addChild(character, 3);
        character->runAction(floatAction(10));
        break;
    }
}

// Needs `chapterMenu` to be set, since the button is added to it without a check.
void LevelsGame::backBtnCreate() {
    backBtn = stage::MenuItemImage::createWithSpriteFrameNames(
        str(levelsGameAssets::backFrame), str(levelsGameAssets::backPressedFrame), {},
        stage::menuCallback(this, &LevelsGame::menuBackToStartCallback));
    if (!backBtn)
        return;
    backBtn->setPosition(ScreenAnchors::bottom() + Vec2(0, backBtn->getContentSize().height / 2));
    chapterMenu->addItem(backBtn, 0);
}

// Adds the button to the menu but leaves its position to the caller; both callers set it right
// after the null check.
stage::MenuItemImage* LevelsGame::chapterBtnCreate(int n, bool tenth, void (LevelsGame::*callback)(stage::Ref*)) {
    using namespace levelsGameAssets;
    auto* button = tenth ? stage::MenuItemImage::createWithSpriteFrameNames(str(tenthFrame), str(tenthPressedFrame),
                                                                           str(tenthDisabledFrame),
                                                                           stage::menuCallback(this, callback))
                         : stage::MenuItemImage::createWithSpriteFrameNames(
                               str(chapterFrame), str(chapterPressedFrame), str(chapterDisabledFrame),
                               stage::menuCallback(this, callback));
    if (!button)
        return nullptr;
    button->setTag(n);
    const stage::Size size = button->getContentSize();
    if (tenth) {
        // The number map starts at '1' and has no zero, so ten needs a picture of its own. Picture
        // and digits carry the same tag, by which `BtnCreat` finds them on a mirrored button.
        auto* ten = stage::Sprite::createWithSpriteFrameName(str(tenFrame));
        ten->setPosition(size.width / 2, size.height / 2);
        ten->setTag(kMarkTag);
        button->addChild(ten, 1);
    } else if (auto* number = stage::LabelAtlas::create(std::to_string(n), str(numberMap), numberWidth, numberHeight,
                                                        '1')) {
        number->setPosition(size.width / 2.6f, size.height / 2 - 17);
        number->setTag(kMarkTag);
        button->addChild(number, 1);
    }
    chapterMenu->addItem(button, 0);
    return button;
}

void LevelsGame::BtnCreat() {
    chapterMenu = stage::Menu::create();
    if (!chapterMenu)
        return;
    chapterMenu->setPosition(0, 0);
    addChild(chapterMenu, 5);
    backBtnCreate();

    using Callback = void (LevelsGame::*)(stage::Ref*);
    // Entry n - 1 belongs to button n: button 3 takes `menuMainGameCallback02`, which opens
    // chapter 3. That number counts within the level, so level 2 also stores 1 to 10 and the level
    // itself stays in `CurrentLevels`.
    const Callback callbacks[10] = {
        &LevelsGame::menuMainGameCallback00, &LevelsGame::menuMainGameCallback01, &LevelsGame::menuMainGameCallback02,
        &LevelsGame::menuMainGameCallback03, &LevelsGame::menuMainGameCallback04, &LevelsGame::menuMainGameCallback05,
        &LevelsGame::menuMainGameCallback06, &LevelsGame::menuMainGameCallback07, &LevelsGame::menuMainGameCallback08,
        &LevelsGame::menuMainGameCallback09};
    const Vec2 center = ScreenAnchors::center();
    const bool rightToLeft = Language::isRightToLeft();
    for (int n = 1; n <= 10; ++n) {
        auto* button = chapterBtnCreate(n, n == 10, callbacks[n - 1]);
        // Stored even when null, so that `markChapters` can skip the gap and the other buttons
        // keep their index.
        chapterBtn[static_cast<size_t>(n - 1)] = button;
        if (!button)
            continue;
        button->setPosition(center + offset(n, rightToLeft));
        // the whole button is mirrored, but not the digits on it: each is turned back in its
        // mirrored place, so the number reads as it is written
        if (rightToLeft) {
            button->setScale(-1, 1);
            for (const auto& child : button->getChildren()) {
                if (child->getTag() != kMarkTag)
                    continue;
                // `width` is the part of the child left of its anchor. With a width of 38 and an
                // anchor of 0, the child moves by 38 - 0 = 38 and, now drawn leftwards, covers its
                // old span; with a centred anchor the shift is 38 - 2 * 19 = 0.
                const float width = child->getContentSize().width * child->getAnchorPoint().x;
                child->setScaleX(-child->getScaleX());
                child->setPositionX(child->getPositionX() + child->getContentSize().width - 2 * width);
            }
        }
    }

    const int level = get(keys::CurrentLevels);
    // For levels 3 and 4 `hideBtn` stays null, which `markChapters` takes as nothing to show.
    if (level != 1 && level != 2)
        return;
    const size_t first = level == 1 ? 0 : 2;
    hideBtn = stage::MenuItemImage::createWithSpriteFrameNames(
        str(levelsGameAssets::hideFrames[first]), str(levelsGameAssets::hideFrames[first + 1]), {},
        stage::menuCallback(this, &LevelsGame::menuMainGameCallbackHide));
    if (!hideBtn)
        return;
    hideBtn->setTag(kHideTag);
    // Right-to-left moves this button to x -225 but does not flip it, unlike the chapter buttons.
    hideBtn->setPosition(center + offset(kHideTag, rightToLeft));
    chapterMenu->addItem(hideBtn, 0);
}

void LevelsGame::markChapters(int level, int newest) {
    // Here chapters are counted from 0 across the levels, so chapter k is open when k < `newest`.
    // In level 2 with a stored 13, k runs from 10 to 19: 10 to 12 are open, 12 gets the marker,
    // and 10 and 11 are looked up as finished chapters 11 and 12.
    const int first = 10 * (level - 1);
    for (int k = first; k <= first + 9; ++k) {
        auto* button = getChapterBtn(k - first + 1);
        if (!button)
            continue;
        if (k >= newest) {
            button->setEnabled(false);
            continue;
        }
        // The default for an open chapter, which the two performance checks below may take back,
        // so they must follow it. The marking after them ignores the enabled state: a performance
        // already started can still carry the marker or a sign.
        button->setEnabled(true);
        // The closing chapters of levels 1 and 2 are performances: they can be opened once.
        if (level == 1 && k == 9)
            button->setEnabled(!get(keys::Level1PerformanceStarted));
        if (level == 2 && k == 19)
            button->setEnabled(!get(keys::Level2PerformanceStarted));
        if (k == newest - 1) {
            placeOver(newSprite, button);
        } else if (!get(keys::finish(k + 1))) {
            auto* sign = stage::Sprite::createWithSpriteFrameName(str(levelsGameAssets::unclosedFrame));
            addChild(sign, 6);
            placeOver(sign, button);
            unclosedSigns.push_back(sign);
        }
    }

    if (!hideBtn)
        return;
    // Only levels 1 and 2 get this far, so the second flag stands for level 2. Closed means both
    // hidden and disabled.
    const bool open = level == 1 ? get(keys::highTower) : get(keys::FlyWar);
    hideBtn->setVisible(open);
    hideBtn->setEnabled(open);
}

void LevelsGame::placeOver(stage::Sprite* sign, stage::MenuItemImage* button) {
    // The sign is a child of the layer and the button a child of the menu, so copying the position
    // works only because the menu sits at (0, 0). Call this after the button has been placed.
    // Being outside the button, the sign is not flipped with it in the mirrored grid.
    sign->setPosition(button->getPosition() + Vec2(0, 64));
    sign->setOpacity(255);
}

bool LevelsGame::onTouchBegan(stage::Touch* touch, stage::Event*) {
    if (!character || !character->GetSprite())
        return false;
    const stage::Size size = character->getContentSize();
    // The tap area is centred on the character's position and shrunk by its scale: in level 3, at
    // 0.3, a figure of 300 x 400 answers within 90 x 120. The position is read at each touch, so
    // the area follows the floating.
    const float width = size.width * std::fabs(character->getScaleX());
    const float height = size.height * std::fabs(character->getScaleY());
    const Vec2 at = character->getPosition();
    const stage::Rect figure(at.x - width / 2, at.y - height / 2, width, height);
    if (!figure.containsPoint(touch->getLocation()))
        return false;
    character->getTalkDetail();
    return true;
}

void LevelsGame::loading() {
    auto* picture = stage::Sprite::create(str(levelsGameAssets::loadingImage));
    picture->setPosition(ScreenAnchors::center());
    // Order 200 lies above everything else this layer adds, whose highest is 7. The picture fades
    // over 1 s, longer than the 0.4 s of the scene change.
    addChild(picture, 200);
    picture->runAction(stage::FadeOut::create(1));
}

void LevelsGame::openChapter(int chapter) {
    set(keys::CurrentChapter, chapter);
    // The chapter number is already stored at this point. If no scene can be made, this screen
    // simply stays.
    if (auto* scene = createGameScene(chapterSceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

void LevelsGame::menuMainGameCallback00(stage::Ref*) {
    loading();
    openChapter(1);
}

void LevelsGame::menuMainGameCallback01(stage::Ref*) {
    loading();
    openChapter(2);
}

void LevelsGame::menuMainGameCallback02(stage::Ref*) {
    loading();
    openChapter(3);
}

void LevelsGame::menuMainGameCallback03(stage::Ref*) {
    loading();
    openChapter(4);
}

void LevelsGame::menuMainGameCallback04(stage::Ref*) {
    loading();
    openChapter(5);
}

void LevelsGame::menuMainGameCallback05(stage::Ref*) {
    loading();
    openChapter(6);
}

void LevelsGame::menuMainGameCallback06(stage::Ref*) {
    loading();
    openChapter(7);
}

void LevelsGame::menuMainGameCallback07(stage::Ref*) {
    loading();
    openChapter(8);
}

void LevelsGame::menuMainGameCallback08(stage::Ref*) {
    loading();
    openChapter(9);
}

void LevelsGame::menuMainGameCallback09(stage::Ref*) {
    // The flag is set at the press, not at the end of the performance; the next time this screen
    // is built, `markChapters` finds it and leaves button 10 disabled. Levels 3 and 4 set no flag,
    // so their tenth chapter can be opened again.
    const int level = get(keys::CurrentLevels);
    if (level == 1)
        set(keys::Level1PerformanceStarted, true);
    else if (level == 2)
        set(keys::Level2PerformanceStarted, true);
    loading();
    openChapter(10);
}

void LevelsGame::menuMainGameCallbackHide(stage::Ref*) {
    const int level = get(keys::CurrentLevels);
    if (level != 1 && level != 2)
        return;
    loading();
    // Only the way into level 2's hidden chapter, -15, sets this flag; level 1 goes to -3 without
    // it.
    if (level == 2)
        set(keys::VemoMemory, true);
    openChapter(level == 1 ? -3 : -15);
}

void LevelsGame::menuMainGameCallbackLevel3(stage::Ref*) {
    loading();
    openChapter(-28);
}

void LevelsGame::menuBackToStartCallback(stage::Ref*) {
    if (auto* scene = createGameScene(levelsSceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}
