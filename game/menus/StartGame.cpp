/*
 * Builds the title screen and runs its two modes, the title itself and the language panel over it.
 * `init` creates everything at once, with the panel's parts hidden; `languageOpened` and
 * `languageClosed` then only switch visibility and the title menu. The visibility of `languageBG`
 * is the one record of which mode is on, and touches and the back key both consult it. Choosing a
 * language clears all toggles and marks one, while a touch on the hero is remembered in
 * `touchStart` and `playerRect` until its end decides the hero's move.
 */
#include "game/menus/StartGame.h"

#include "game/actors/Hero.h"
#include "game/core/Keys.h"
#include "game/core/Language.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "game/menus/StartGameAssets.h"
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
#include "stage/menus/MenuItemToggle.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;

namespace {

// the entry of every summary file that holds the language's own name
constexpr int kCaptionEntry = 99;

// The panel's rows from top to bottom: each language's number, its row and the device language
// whose summary file names it.
struct LanguageRow {
    int number;
    float y;
    stage::LanguageType device;
};
// The order here only sets the order in which the buttons are made; their place comes from `y`, 50
// apart, and their slot in `languageBtn` from the number. Each number must therefore be unique and
// within 1 to 10.
constexpr std::array<LanguageRow, 10> kRows{{
    {Language::Chinese, 800, stage::LanguageType::Chinese},
    {Language::English, 750, stage::LanguageType::English},
    {Language::French, 700, stage::LanguageType::French},
    {Language::Italian, 650, stage::LanguageType::Italian},
    {Language::Arabic, 600, stage::LanguageType::Arabic},
    {Language::German, 550, stage::LanguageType::German},
    {Language::Japanese, 500, stage::LanguageType::Japanese},
    {Language::Korean, 450, stage::LanguageType::Korean},
    {Language::Spanish, 400, stage::LanguageType::Spanish},
    {Language::Russian, 350, stage::LanguageType::Russian},
}};

std::string str(std::string_view text) {
    return std::string(text);
}

// Guards the step from a number to an index. Stored and device values pass through here too, where
// 0 or a damaged number can turn up.
bool isLanguageNumber(int number) {
    return number >= 1 && number <= 10;
}

} // namespace

stage::Scene* StartGame::createScene() {
    auto* layer = StartGame::create();
    if (!layer)
        return nullptr;
    auto* scene = stage::Scene::create();
    if (!scene)
        return nullptr;
    scene->setName(titleSceneName);
    scene->addChild(layer);
    return scene;
}

StartGame* StartGame::create() {
    return stage::createWithInit<StartGame>();
}

bool StartGame::init() {
    if (!Layer::init())
        return false;

    auto* touchListener = stage::TouchListener::create();
    touchListener->onTouchBegan = [this](stage::Touch* t, stage::Event* e) { return onTouchBegan(t, e); };
    touchListener->onTouchEnded = [this](stage::Touch* t, stage::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        stage::BackKeyListener::create([this] { return onBackKey(); }), this);

    const Vec2 center = ScreenAnchors::center();

    // a missing picture gives an empty sprite (logged by the sprite); only a node that cannot be made
    // at all ends the layer
    background = stage::Sprite::createWithSpriteFrameName(str(startGameAssets::backgroundFrame));
    auto* disc = stage::Sprite::create(str(startGameAssets::discImage));
    auto* light = stage::Sprite::create(str(startGameAssets::lightImage));
    auto* floor = stage::Sprite::createWithSpriteFrameName(str(startGameAssets::floorFrame));
    logo = stage::Sprite::createWithSpriteFrameName(str(startGameAssets::logoFrame));
    languageBG = stage::Sprite::create(str(startGameAssets::panelImage));
    // Checked together before any of them is used, so the layout below needs no null checks for
    // these pictures.
    if (!background || !disc || !light || !floor || !logo || !languageBG)
        return false;

    background->setPosition(center);
    addChild(background, 1);
    screenShape::fill(background);

    disc->setPosition(center.x, center.y + 390);
    addChild(disc, 2);
    // One turn in 180 s is 2 degrees a second; the light turns the other way in 140 s, so the two
    // keep sliding across each other.
    disc->runAction(stage::RepeatForever::create(stage::RotateBy::create(180, 360)));

    light->setPosition(center.x, center.y + 390);
    light->setOpacity(200);
    addChild(light, 3);
    light->runAction(stage::RepeatForever::create(stage::RotateBy::create(140, -360)));

    const float floorHeight = floor->getContentSize().height;
    // Half its height puts the floor's lower edge at y 0: a floor 300 high is centred at 150. The
    // hero's height is taken from the same value, so a different floor picture moves him too.
    floor->setPosition(center.x, floorHeight / 2);
    addChild(floor, 5);
    screenShape::fillBelow(floor);

    player = Hero::create();
    if (!player)
        return false;
    player->initHero(HeroPlain);
    player->setPosition(center.x, floorHeight - 188);
    addChild(player, 10);
    player->setStand();

    logo->setPosition(center.x, center.y + 700);
    addChild(logo, 10);
    // the path dips below the straight line (a negative height), and the logo squashes as it lands
    auto* squash = stage::ScaleBy::create(0.3f, 1, 0.6f);
    // After 1 s the jump and the squash start together. The squash takes the height to 0.6 in 0.3
    // s and its reverse brings it back by 0.6 s, within the 0.8 s of the jump, so the logo ends at
    // its full height.
    logo->runAction(stage::Sequence::create(
        stage::DelayTime::create(1),
        stage::Spawn::create(stage::JumpTo::create(0.8f, Vec2(center.x, center.y + 400), -150, 1),
                             stage::Sequence::create(squash, squash->reverse()))));

    startBtn = stage::MenuItemImage::createWithSpriteFrameNames(
        str(startGameAssets::startFrame), str(startGameAssets::startPressedFrame), {},
        stage::menuCallback(this, &StartGame::menuStartBtnCallback));
    settingBtn = stage::MenuItemImage::createWithSpriteFrameNames(
        str(startGameAssets::settingFrame), str(startGameAssets::settingPressedFrame), {},
        stage::menuCallback(this, &StartGame::menuSetBtnCallback));
    if (!startBtn || !settingBtn)
        return false;
    startBtn->setPosition(center);
    settingBtn->setPosition(center.x, 350);
    titleMenu = stage::Menu::create(startBtn, settingBtn);
    if (!titleMenu)
        return false;
    titleMenu->setPosition(0, 0);
    addChild(titleMenu, 9);

    // No member keeps this menu, so the panel is hidden item by item. Whatever is added here must
    // also be switched in `languageOpened` and `languageClosed`.
    auto* panelMenu = stage::Menu::create();
    if (!panelMenu)
        return false;
    panelMenu->setPosition(0, 0);
    for (const LanguageRow& row : kRows) {
        createLanguageButton(row.number, row.y);
        // A toggle that could not be made leaves its slot null; its row stays empty and the rest
        // of the panel still works.
        if (auto* button = getLanguageBtn(row.number))
            panelMenu->addItem(button);
    }

    closeBtn = stage::MenuItemImage::create(str(startGameAssets::closeImage), str(startGameAssets::closePressedImage),
                                            stage::menuCallback(this, &StartGame::menuReturnCallback));
    if (!closeBtn)
        return false;
    closeBtn->setPosition(ScreenAnchors::bottom().x + 140, center.y + 280);
    closeBtn->setVisible(false);
    panelMenu->addItem(closeBtn);
    addChild(panelMenu, 11);

    languageBG->setPosition(center);
    languageBG->setVisible(false);
    // Shares order 10 with the hero and the logo but is added after them, so it covers them when
    // shown. The panel's buttons are at 11, above it, and the title menu at 9, below it.
    addChild(languageBG, 10);
    return true;
}

void StartGame::createLanguageButton(int number, float y) {
    // The order of the two items fixes the meaning of the index: 0 is unmarked and 1 is marked, as
    // `languageClear` and `mark` rely on.
    auto* unmarked = stage::MenuItemImage::create(str(startGameAssets::languageImage), "");
    auto* marked = stage::MenuItemImage::create(str(startGameAssets::languageMarkedImage), "");
    auto* button = stage::MenuItemToggle::createWithCallback(
        stage::menuCallback(this, &StartGame::menuLanguageBtnCallback), unmarked, marked);
    if (!button)
        return;
    button->setVisible(false);
    button->setPosition(ScreenAnchors::center().x, y);
    // Stored before the caption is made, so a language without a caption still has a button that
    // can be pressed.
    languageBtn[static_cast<size_t>(number - 1)] = button;

    // German too takes its name from its own summary file: set apart at a smaller size, it looked
    // like a lesser choice among the ten
    stage::Label* caption = nullptr;
    for (const LanguageRow& row : kRows)
        if (row.number == number)
            caption = languageCreate(row.device);
    if (!caption)
        return;
    const stage::Size size = button->getContentSize();
    caption->setHorizontalAlignment(stage::TextHAlignment::Center);
    // The caption's own width is the limit unless the button is too narrow. On a button of 300 x
    // 48, a caption 200 wide gets a limit of 200 x 40, one 400 wide a limit of 270 x 40.
    caption->fitInside(std::min(caption->getContentSize().width, size.width - 30), size.height - 8);
    caption->setPosition(size.width / 2, size.height / 2);
    button->addChild(caption, 1);
}

stage::Label* StartGame::languageCreate(stage::LanguageType language) {
    const std::string file = Language::summaryFile(Language::fromDevice(language));
    // `summaryList` is replaced on each call, so after `init` it holds the file loaded last and
    // not that of the current language.
    summaryList = stage::PropertyList::load(file);
    stage::Label* caption = nullptr;
    bool found = false;
    for (size_t i = 0; i < summaryList.size(); ++i) {
        const stage::PlistRow entry = summaryList.row(i);
        if (!entry.has("number") || entry.getInt("number") != kCaptionEntry)
            continue;
        // Tracks the entry apart from the label: if the entry exists but its label cannot be made,
        // the result is null without the message about a missing entry.
        found = true;
        // a later entry 99 replaces an earlier one, as the chapter's captions do
        if (auto* label = stage::Label::createWithSystemFont(entry.getString("talking"), "Arial",
                                                             static_cast<float>(entry.getInt("size"))))
            caption = label;
    }
    // a file that could not be read has already said so; a readable one without the entry has not
    if (!found && summaryList.ok())
        stage::log("%s: no entry with key \"number\" %d: the language button has no caption", file.c_str(),
                   kCaptionEntry);
    return caption;
}

void StartGame::menuStartBtnCallback(stage::Ref*) {
    if (auto* levels = createGameScene(levelsSceneName))
        stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, levels, stage::Color3B::WHITE));
}

void StartGame::menuSetBtnCallback(stage::Ref*) {
    languageOpened();
    // Marks survive closing the panel, so the old one has to go before the current one is set.
    languageClear();
    if (get(keys::choicedLanguage)) {
        const int chosen = get(keys::currentLanguage);
        // An out-of-range stored number is shown as English, but the stored value is not corrected
        // here.
        mark(isLanguageNumber(chosen) ? chosen : Language::English);
        return;
    }
    const int device = Language::fromDevice(stage::DeviceLanguage::current());
    // 0 means the device's language is not among the ten. English is marked, but nothing is
    // stored.
    if (device == 0) {
        mark(Language::English);
        return;
    }
    // The device's language is marked and stored as current, yet not as chosen by the player, so
    // the next opening follows the device again.
    mark(device);
    set(keys::currentLanguage, device);
}

void StartGame::menuLanguageBtnCallback(stage::Ref* sender) {
    set(keys::choicedLanguage, true);
    for (int number = 1; number <= 10; ++number) {
        if (getLanguageBtn(number) != sender)
            continue;
        // Clearing all and then marking one leaves a single mark whatever index the tap left on
        // the sender, even when the marked language is tapped again. The panel stays open
        // afterwards.
        languageClear();
        set(keys::currentLanguage, number);
        mark(number);
    }
}

void StartGame::menuReturnCallback(stage::Ref*) {
    languageClosed();
}

void StartGame::languageOpened() {
    languageBG->setVisible(true);
    closeBtn->setVisible(true);
    for (auto* button : languageBtn)
        if (button)
            button->setVisible(true);
    // the panel covers the start and settings buttons: a tap between two rows must not press them
    titleMenu->setEnabled(false);
}

void StartGame::languageClosed() {
    languageBG->setVisible(false);
    closeBtn->setVisible(false);
    for (auto* button : languageBtn)
        if (button)
            button->setVisible(false);
    // Has to undo what `languageOpened` did, or the start and settings buttons would stay dead
    // after the panel closes.
    titleMenu->setEnabled(true);
}

void StartGame::languageClear() {
    for (auto* button : languageBtn)
        if (button)
            button->setSelectedIndex(0);
}

void StartGame::mark(int number) {
    if (auto* button = getLanguageBtn(number))
        button->setSelectedIndex(1);
}

bool StartGame::isLanguageOpen() const {
    return languageBG->isVisible();
}

// Null stands both for a number outside 1 to 10 and for a button that could not be made, so
// callers need one check for both.
stage::MenuItemToggle* StartGame::getLanguageBtn(int number) const {
    return isLanguageNumber(number) ? languageBtn[static_cast<size_t>(number - 1)] : nullptr;
}

bool StartGame::onTouchBegan(stage::Touch* touch, stage::Event*) {
    touchStart = touch->getLocation();
    stage::log("touch began.");
    stage::log("start touch x is %.2f,y is %.2f", touchStart.x, touchStart.y);
    // the hero stands behind the open panel: a touch on the panel is the panel's
    if (isLanguageOpen() && languageBG->getBoundingBox().containsPoint(touchStart))
        return false;
    const stage::Size size = player->getplayerSize();
    // The hero's position is the middle of his lower edge: at x 320 with a size of 100 x 200, the
    // area runs from 270 to 370 and from his y upwards. It is kept so that `onTouchEnded` tests
    // against the same area.
    playerRect = stage::Rect(player->getPositionX() - size.width / 2, player->getPositionY(), size.width, size.height);
    if (!playerRect.containsPoint(touchStart))
        return false;
    stage::log("touch inside player.");
    return true;
}

void StartGame::onTouchEnded(stage::Touch* touch, stage::Event*) {
    const Vec2 end = touch->getLocation();
    const float dx = end.x - touchStart.x;
    const float dy = end.y - touchStart.y;
    // Tested first, so a touch that ends on the hero is a wave however far it moved. Outside him
    // the larger distance decides: (60, -20) calls `setRotate`, (-10, 80) goes up and calls
    // `setGetDown`, (10, -80) goes down and calls `setSitDown`. Equal distances count as vertical.
    if (playerRect.containsPoint(end)) {
        stage::log("player->setWave");
        player->setWave();
    } else if (std::fabs(dx) > std::fabs(dy)) {
        stage::log("player->setRotate");
        player->setRotate();
    } else if (dy > 0) {
        stage::log("player->setGetDown");
        player->setGetDown();
    } else {
        stage::log("player->setSitDown");
        player->setSitDown();
    }
}

// The key closes the panel only while it is open; otherwise false reports that it was not used
// here.
bool StartGame::onBackKey() {
    if (!isLanguageOpen())
        return false;
    languageClosed();
    return true;
}
