/*
 * Builds the chapter's buttons, counters, end pictures and pause panel, and answers the buttons
 * that belong to them. `menuCreate` makes the widgets, many of them hidden, and the other methods
 * show, move or fade them, so it has to run first. Pausing saves the state of the jump control and
 * opens the panel; resuming, by button or by the back key, restores it, with `panelOpen` telling
 * whether there is a panel to close. The reset after a fall and the loading veil change the game's
 * state directly and pass control back to it through timed callbacks.
 */
#include "game/chapter/ChapterHud.h"

#include "game/actors/BubbleRoom.h"
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/actors/Platformer.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/core/ScreenShape.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/menus/Menu.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/scene/NinePatchSprite.h"
#include "stage/scene/ProgressBar.h"
#include "stage/scene/Sprite.h"
#include "stage/scheduler/Scheduler.h"
#include "stage/text/Label.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;
namespace hud = mainGameAssets::hud;

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}

stage::MenuItemImage* imageButton(std::string_view normal, std::string_view selected,
                                  const stage::MenuCallback& callback) {
    return stage::MenuItemImage::create(str(normal), str(selected), callback);
}

stage::MenuItemImage* imageButton(std::string_view normal, std::string_view selected,
                                  std::string_view disabled, const stage::MenuCallback& callback) {
    return stage::MenuItemImage::create(str(normal), str(selected), str(disabled), callback);
}

// A two-state power toggle: each state one image, used as its normal and its selected picture.
stage::MenuItemToggle* powerToggle(std::string_view off, std::string_view on,
                                   const stage::MenuCallback& callback) {
    // The order of the two items fixes the toggle's indices: 0 is off and 1 is on.
    auto* offItem = stage::MenuItemImage::create(str(off), str(off));
    auto* onItem = stage::MenuItemImage::create(str(on), str(on));
    auto* toggle = stage::MenuItemToggle::createWithCallback(callback, offItem, onItem);
    // Creation may fail; null is then returned to the caller as it is.
    if (toggle)
        toggle->setVisible(false);
    return toggle;
}

// The digit of a help-picture string at `index`, or 0 when the string is too short or holds no digit.
int digitAt(const std::string& text, size_t index) {
    // Both range tests come before the subtraction, so a short string or a separator reads as 0
    // and only '0' to '9' give a value: '7' gives 7.
    if (index >= text.size() || text[index] < '0' || text[index] > '9')
        return 0;
    return text[index] - '0';
}

// A missing node counts as 0 by 0, which lets the layout sums go on without a test at each use.
stage::Size sizeOf(const stage::Node* node) {
    return node ? node->getContentSize() : stage::Size();
}

} // namespace

ChapterHud::ChapterHud(MainGame& game) : game(game) {}

ChapterHud::~ChapterHud() = default;

// Hangs a badge and a number on `button` and returns the same button, so the call can wrap the
// button's creation. `counter` refers to the caller's member and receives the label, which is a
// child of the button; with a null button it is left unchanged. A `tag` of 0 means that no tag is
// set.
stage::MenuItem* ChapterHud::counterButton(stage::MenuItem* button, stage::Label*& counter, int count,
                                           int tag) {
    if (!button)
        return nullptr;
    auto* badge = stage::Sprite::create(str(hud::itemNumberImage));
    badge->setPosition(75, 9);
    button->addChild(badge, 1);
    counter = stage::Label::createWithSystemFont(std::to_string(count), "Arial", 18);
    counter->setPosition(80, 9);
    if (tag != 0)
        counter->setTag(tag);
    button->addChild(counter, 2);
    return button;
}

// Expects the play layer, the chapter type and the level to be set. The nodes are first laid out
// for left-to-right languages; mirroring comes near the end because it moves nodes that must exist
// by then.
void ChapterHud::menuCreate() {
    const Vec2 center = ScreenAnchors::center();
    const Vec2 bottom = ScreenAnchors::bottom();
    // the HUD keeps to the play column: on a wide window the scenery beside it is not the game's
    const stage::Rect column = ScreenAnchors::playColumn();
    const Vec2 leftBottom(column.getMinX(), column.getMinY());
    const Vec2 leftTop(column.getMinX(), column.getMaxY());
    const Vec2 rightTop(column.getMaxX(), column.getMaxY());

    loseSprite01 = stage::Sprite::create(str(hud::lose01Image));
    // Lies below the visible world until the layer is moved up by 1136 in `pauseCallback`: -568
    // then lands at 568 on the screen, and the second picture goes from -908 to 228. Its order of
    // 0 keeps this one behind the play, while the second at 22 covers more of it.
    loseSprite01->setPosition(center.x, -568);
    loseSprite01->setVisible(false);
    game.playLayer->addChild(loseSprite01, 0);
    loseSprite02 = stage::Sprite::create(str(hud::lose02Image));
    loseSprite02->setPosition(center.x, -908);
    loseSprite02->setVisible(false);
    game.playLayer->addChild(loseSprite02, 22);
    // the world below the climb reaches a wide window's sides and a tall phone's bottom too
    screenShape::fillBelow(loseSprite01, 0, MainGame::playHeight());
    screenShape::fillBelow(loseSprite02, 0, MainGame::playHeight());
    successSprite = stage::Sprite::create(str(hud::successImage));
    successSprite->setPosition(center);
    successSprite->setVisible(false);
    successSprite->setScale(0.1f);
    game.addChild(successSprite, 49);
    if (get(keys::VemoMemory)) {
        game.effects.sprAddGray(loseSprite01);
        game.effects.sprAddGray(loseSprite02);
        game.effects.sprAddGray(successSprite);
    }

    pauseBG02Sprite = stage::Sprite::create(str(hud::pausePanelImage));
    pauseBG02Sprite->setPosition(center + Vec2(0, 85));
    pauseBG02Sprite->setVisible(false);
    game.addChild(pauseBG02Sprite, 48);
    pauseBG03Sprite = stage::Sprite::create(str(hud::pauseVeilImage));
    pauseBG03Sprite->setPosition(center);
    pauseBG03Sprite->setVisible(false);
    game.addChild(pauseBG03Sprite, 47);
    effectPanel = stage::NinePatchSprite::create(str(hud::effectPanelImage));
    // The panel is the one picture here that is tested after creation, so later code has to allow
    // for it being null.
    if (effectPanel) {
        effectPanel->setPreferredSize(stage::Size(530, 250));
        effectPanel->setPosition(center - Vec2(0, 250));
        effectPanel->setVisible(false);
        game.addChild(effectPanel, 49);
    }
    effectTitle = stage::Sprite::createWithSpriteFrameName(str(hud::effectTitleFrame));
    effectTitle->setPosition(center - Vec2(0, 67));
    effectTitle->setVisible(false);
    game.addChild(effectTitle, 49);

    // The callbacks split by owner: home, return, pause and the item buttons except relive call
    // this object, while again, award, next and relive go to the game.
    homeBtn = imageButton(hud::home01, hud::home02, stage::menuCallback(this, &ChapterHud::menuHomeCallback));
    homeBtn->setPosition(bottom.x - 200, bottom.y + 100);
    againBtn =
        imageButton(hud::again01, hud::again02, stage::menuCallback(&game, &MainGame::menuAgainCallback));
    againBtn->setPosition(bottom.x, bottom.y + 100);
    // Uses the pictures of the next button at the place of the again button, so award and again
    // must not be shown together.
    awardBtn =
        imageButton(hud::next01, hud::next02, stage::menuCallback(&game, &MainGame::menuAwardBtnCallback));
    awardBtn->setPosition(bottom.x, bottom.y + 100);
    nextBtn = imageButton(hud::next01, hud::next02, stage::menuCallback(&game, &MainGame::menuNextCallback));
    nextBtn->setPosition(bottom.x + 200, bottom.y + 100);
    // Language 10 gets its own return pictures here and the mirrored layout at the end of this
    // method.
    const bool rightToLeft = get(keys::currentLanguage) == 10;
    returnBtn =
        imageButton(rightToLeft ? hud::return03 : hud::return01, rightToLeft ? hud::return04 : hud::return02,
                    stage::menuCallback(this, &ChapterHud::menuReturnCallback));
    returnBtn->setPosition(bottom.x + 240, center.y + 510);

    // `counterButton` fills the label member while it wraps the button, so `helperLabel` is set
    // once this statement is done.
    helperBtn = counterButton(imageButton(hud::helper01, hud::helper02, hud::helper03,
                                          stage::menuCallback(this, &ChapterHud::menuHelperCallback)),
                              helperLabel, get(keys::helpItemNumber), 0);
    helperBtn->setPosition(leftBottom.x + 60, bottom.y + 358);
    questionBtn = imageButton(hud::question01, hud::question02,
                              stage::menuCallback(this, &ChapterHud::menuQuestionCallback));
    questionBtn->setPosition(leftBottom.x + 60, bottom.y + 460);
    MainGame::showButton(questionBtn, false, false);
    quiteBtn = counterButton(imageButton(hud::quite01, hud::quite02, hud::quite03,
                                         stage::menuCallback(this, &ChapterHud::menuQuiteCallback)),
                             quiteLabel, get(keys::quiteItemNumber), 1);
    quiteBtn->setPosition(leftBottom.x + 60, bottom.y + 154);

    // A separate sprite with the button's picture, shown only while the item is in use. The offset
    // is measured from the column's top left corner: a picture 80 wide has its centre 170 to the
    // right, which leaves the corner itself to the gravity sign.
    quiteSign = stage::Sprite::create(str(hud::quite01));
    const stage::Size quiteSize = sizeOf(quiteSign);
    quiteSign->setPosition(leftTop + Vec2(2 * quiteSize.width + 10, -quiteSize.height / 2 - 15));
    quiteSign->setVisible(false);
    game.addChild(quiteSign, 20);

    // Kept in a member as well as in the label, so both start from the same stored count.
    reliveItemNumber = get(keys::reliveItemNumber);
    reliveBtn = counterButton(
        imageButton(hud::relive01, hud::relive02, stage::menuCallback(&game, &MainGame::menuReliveCallback)),
        reliveLabel, reliveItemNumber, 0);
    reliveBtn->setPosition(leftBottom.x + 60, bottom.y + 256);

    goldIcon = stage::Sprite::create(str(hud::goldIconImage));
    goldIcon->setPosition(leftBottom.x + 60, bottom.y + 572);
    game.addChild(goldIcon, 30);
    goldLabelBg = stage::Sprite::createWithSpriteFrameName(str(hud::goldPlateFrame));
    goldLabelBg->setPosition(leftBottom.x + 60, bottom.y + 532);
    game.addChild(goldLabelBg, 31);
    goldLabel = stage::Label::createWithSystemFont("0", "Arial", 18);
    // The label is a child of the plate, so it is centred in the plate's own coordinates and moves
    // along when `mirrorHud` shifts the plate.
    const stage::Size plate = sizeOf(goldLabelBg);
    goldLabel->setPosition(plate.width / 2, plate.height / 2);
    goldLabelBg->addChild(goldLabel, 1);

    game.btnDisplay();

    // Only chapter type 2 has the bar, so `reliveBar` stays as it was for the other types.
    if (game.chapterType == 2) {
        auto* fill = stage::Sprite::createWithSpriteFrameName(str(hud::reliveBarFrame));
        reliveBar = stage::ProgressBar::create(fill);
        if (reliveBar) {
            // Midpoint x 0 with a change rate of 1 across and 0 upwards makes the bar grow from
            // its left edge at full height: 50 percent shows the left half.
            reliveBar->setMidpoint(Vec2(0, 0));
            reliveBar->setBarChangeRate(Vec2(1, 0));
            reliveBar->setPercentage(0);
            const Vec2 at(sizeOf(reliveBtn).width / 2 - 16, 79);
            reliveBar->setPosition(at);
            // The fill lies at order 2, above the outline at 1, and both share one position so
            // that they line up.
            reliveBtn->addChild(reliveBar, 2);
            auto* frame = stage::Sprite::createWithSpriteFrameName(str(hud::reliveBarFrameOutline));
            frame->setPosition(at);
            reliveBtn->addChild(frame, 1);
        }
    }

    pauseBtn =
        imageButton(hud::pause01, hud::pause02, stage::menuCallback(this, &ChapterHud::menuPausedCallback));
    const stage::Size pauseSize = sizeOf(pauseBtn);
    // Half the size is taken off both ways to tuck the button into the corner: an 80 by 80 picture
    // has its centre 40 left of and 40 below it.
    pauseBtn->setPosition(rightTop - Vec2(pauseSize.width / 2, pauseSize.height / 2));

    // One callback serves all six toggles, which start hidden and are placed when the pause panel
    // opens.
    auto particle = stage::menuCallback(&game, &MainGame::menuParticleCallback);
    smokeToggle = powerToggle(hud::smoke01, hud::smoke02, particle);
    meteorToggle = powerToggle(hud::meteor01, hud::meteor02, particle);
    fireToggle = powerToggle(hud::fire01, hud::fire02, particle);
    galaxyToggle = powerToggle(hud::galaxy01, hud::galaxy02, particle);
    sunToggle = powerToggle(hud::sun01, hud::sun02, particle);
    flowerToggle = powerToggle(hud::flower01, hud::flower02, particle);

    gravitySign = stage::Sprite::createWithSpriteFrameName(str(hud::gravityFrame));
    const stage::Size gravitySize = sizeOf(gravitySign);
    gravitySign->setPosition(leftTop + Vec2(gravitySize.width / 2 + 10, -gravitySize.height / 2 - 10));
    gravitySign->setVisible(false);
    game.addChild(gravitySign, 20);

    // The pause button is not in this list, so it is usable from the start.
    for (stage::MenuItem* hidden : {homeBtn, againBtn, nextBtn, returnBtn, awardBtn})
        MainGame::showNode(hidden, false);
    // The menus sit at (0, 0) so that the buttons' positions can be read as screen positions.
    // Order 54 puts the end buttons and toggles above the pause veil at 47 and its panel at 48;
    // the item menu stays at 30, so the veil covers it.
    auto* endMenu = stage::Menu::create(homeBtn, againBtn, nextBtn, returnBtn, pauseBtn, awardBtn);
    endMenu->setPosition(0, 0);
    game.addChild(endMenu, 54);
    auto* powerMenu =
        stage::Menu::create(smokeToggle, meteorToggle, fireToggle, galaxyToggle, sunToggle, flowerToggle);
    powerMenu->setPosition(0, 0);
    game.addChild(powerMenu, 54);
    auto* itemMenu = stage::Menu::create(helperBtn, questionBtn, quiteBtn, reliveBtn);
    itemMenu->setPosition(0, 0);
    game.addChild(itemMenu, 30);
    // This menu hangs in the play layer, not on the screen, so its buttons scroll with the
    // platforms. The test keeps a menu that was already made.
    if (game.level == 4 && !platBtnMenu) {
        platBtnMenu = stage::Menu::create();
        platBtnMenu->setPosition(0, 0);
        game.playLayer->addChild(platBtnMenu, 49);
    }

    noEffectLabel = game.summaryCreate(5);
    if (noEffectLabel) {
        // on the pause panel, wrapped inside its border (it ran past both sides in every language)
        noEffectLabel->setHorizontalAlignment(stage::TextHAlignment::Center);
        noEffectLabel->setVisible(false);
        if (pauseBG02Sprite) {
            const stage::Size panel = sizeOf(pauseBG02Sprite);
            noEffectLabel->fitInside(panel.width - 120, 200);
            // Turns the screen centre into the panel's own coordinates. The panel stands 85 above
            // the centre, so the difference is (0, -85); in a panel of 500 by 600 the label goes
            // to (250, 215).
            noEffectLabel->setPosition(center - pauseBG02Sprite->getPosition() +
                                       Vec2(panel.width / 2, panel.height / 2));
            pauseBG02Sprite->addChild(noEffectLabel, 55);
        } else {
            // Without a panel the label hangs on the screen itself and keeps the same margins, 60
            // on each side.
            noEffectLabel->fitInside(game.visibleSize.width - 120, 200);
            noEffectLabel->setPosition(center);
            game.addChild(noEffectLabel, 55);
        }
    }

    // Runs after the last widget is created, because the mirrored positions replace those set
    // above.
    if (rightToLeft)
        mirrorHud();

    // speech bubbles stay clear of the HUD's buttons while they are shown
    for (stage::Node* button : std::initializer_list<stage::Node*>{
             helperBtn, questionBtn, quiteBtn, reliveBtn, goldIcon, goldLabelBg, pauseBtn, game.energyBtn,
             homeBtn, againBtn, nextBtn, awardBtn})
        BubbleRoom::keepClear(&game, button);
}

// Gives only new x positions to the item column, the signs and the return button; their heights
// stay as `menuCreate` set them. The size-based offsets are the same sums measured from the
// opposite edge.
void ChapterHud::mirrorHud() {
    const Vec2 bottom = ScreenAnchors::bottom();
    const stage::Rect column = ScreenAnchors::playColumn();
    // Read before the loop below, whose own `column` hides the rectangle.
    const float right = column.getMaxX();
    const Vec2 leftTop(column.getMinX(), column.getMaxY());
    const float rightTopX = column.getMaxX();

    // Home and next change sides, while again and award stay in the middle.
    MainGame::placeNode(homeBtn, Vec2(bottom.x + 200, bottom.y + 100));
    MainGame::placeNode(nextBtn, Vec2(bottom.x - 200, bottom.y + 100));
    MainGame::placeNode(againBtn, Vec2(bottom.x, bottom.y + 100));
    MainGame::placeNode(awardBtn, Vec2(bottom.x, bottom.y + 100));
    for (stage::Node* column : std::initializer_list<stage::Node*>{helperBtn, questionBtn, quiteBtn,
                                                                   reliveBtn, goldIcon, goldLabelBg})
        if (column)
            column->setPositionX(right - 60);
    // The same distance as on the left, now counted from the right edge: 170 for a picture 80
    // wide.
    if (quiteSign)
        quiteSign->setPositionX(rightTopX - (2 * sizeOf(quiteSign).width + 10));
    if (gravitySign)
        gravitySign->setPositionX(rightTopX - (sizeOf(gravitySign).width / 2 + 10));
    if (returnBtn)
        returnBtn->setPositionX(bottom.x - 240);
    if (pauseBtn) {
        const stage::Size size = sizeOf(pauseBtn);
        pauseBtn->setPosition(leftTop + Vec2(size.width / 2, -size.height / 2));
    }
    // Run a second time so that the game's display step sees the moved buttons.
    game.btnDisplay();
}

void ChapterHud::menuPausedCallback(stage::Ref*) {
    // A second call while paused would save the jump control in its switched-off state, and
    // resuming would then leave it off.
    if (game.isPaused)
        return;
    // Resuming gives back the jump control exactly as it was: it may have been off on purpose (an
    // opening bubble, the fall, the one launch of a screen).
    pausedEnergyEnabled = game.energyEnabled;
    // A missing jump button is saved as not shown.
    pausedEnergyShown = game.energyBtn && game.energyBtn->isVisible();
    // Kept apart from `isPaused`: this flag says that the panel itself is open, and resuming and
    // the back key rely on it.
    panelOpen = true;
    game.isPaused = true;
    // A recent resume may still be fading the button in, so its actions are stopped before it is
    // hidden.
    MainGame::stopOn(pauseBtn);
    MainGame::showNode(pauseBtn, false);
    MainGame::showNode(pauseBG02Sprite, true);
    MainGame::showNode(pauseBG03Sprite, true);

    if (game.chapterType < 0) { // a chapter refused at set-up: home is all it has
        MainGame::fadeInNode(homeBtn, 1.2f);
        MainGame::fadeInNode(returnBtn, 1.2f);
    } else if (game.chapterType <= 12) {
        // Each bit of the mask stands for one chapter type: 0x0C1C has bits 2, 3, 4, 10 and 11
        // set, and 0x0303 has bits 0, 1, 8 and 9. Types that match no branch get no button here,
        // but the back key can still close the panel.
        if (game.typeIn(0x0C1C)) { // 2, 3, 4, 10, 11
            MainGame::fadeInNode(homeBtn, 1.2f);
            MainGame::fadeInNode(returnBtn, 1.2f);
        } else if (game.typeIn(0x0303)) { // 0, 1, 8, 9
            MainGame::fadeInNode(homeBtn, 1.2f);
            MainGame::fadeInNode(againBtn, 1.2f);
            MainGame::fadeInNode(returnBtn, 1.2f);
        } else if (game.chapterType == 12) {
            MainGame::fadeInNode(returnBtn, 1.2f);
        }
    }

    // 0 means that no power is chosen. Otherwise the choice selects two texts, the description at
    // 10 plus the choice and the title at 60 plus the choice: choice 3 reads entries 13 and 63.
    const int choice = get(keys::particleChoice);
    if (choice != 0) {
        MainGame::showNode(effectPanel, true);
        MainGame::showNode(effectTitle, true);
        pauseLtfChoice(choice + 10);
        pauseTitleChoice(choice + 60);
    }

    struct Slot {
        stage::MenuItemToggle* toggle;
        const BoolKey& owned;
        Vec2 offset;
    };
    // Offsets are from the screen centre, in three columns at -154, 0 and 154. The order of the
    // rows does not matter, as each one carries its own toggle, key and place.
    const Slot slots[] = {
        {smokeToggle, keys::smoke, Vec2(-154, 168)},   {meteorToggle, keys::meteor, Vec2(0, 102)},
        {flowerToggle, keys::flower, Vec2(154, 168)},  {fireToggle, keys::fire, Vec2(154, 357)},
        {galaxyToggle, keys::galaxy, Vec2(-154, 357)}, {sunToggle, keys::sun, Vec2(0, 438)}};
    // Asked for the whole set first, because the two outcomes differ: with at least one power
    // owned, each missing one gets an empty-slot picture; with none owned, a single text replaces
    // all six.
    bool anyOwned = false;
    for (const Slot& slot : slots)
        anyOwned = anyOwned || get(slot.owned);
    const Vec2 center = ScreenAnchors::center();
    if (anyOwned) {
        for (const Slot& slot : slots) {
            if (get(slot.owned)) {
                MainGame::placeNode(slot.toggle, center + slot.offset);
                MainGame::showNode(slot.toggle, true);
            } else {
                auto* none = stage::Sprite::createWithSpriteFrameName(str(hud::effectNoneFrame));
                none->setPosition(center + slot.offset);
                game.addChild(none, 54);
                // These pictures are new at each pause, so they are remembered here for
                // `menuReturnCallback` to remove; otherwise they would pile up.
                effectNoneSprites.emplace_back(none);
            }
        }
    } else {
        MainGame::showNode(noEffectLabel, true);
    }

    // Switched off only now, after the earlier state has been saved above.
    MainGame::showNode(game.energyBtn, false);
    game.energyEnabled = false;
}

// Replaces the description on the effect panel. The old label is removed first, so that repeated
// pauses do not stack texts, and the member is null if the new text cannot be made.
void ChapterHud::pauseLtfChoice(int entry) {
    if (!effectPanel)
        return;
    if (effectTextLabel) {
        effectTextLabel->removeFromParentAndCleanup(true);
        effectTextLabel = nullptr;
    }
    // only the panel itself goes transparent: its description stays readable on the pause panel
    effectPanel->setCascadeOpacityEnabled(false);
    effectPanel->setOpacity(0);
    effectTextLabel = game.summaryCreate(entry);
    if (!effectTextLabel)
        return;
    const stage::Size panel = effectPanel->getContentSize();
    effectTextLabel->setHorizontalAlignment(stage::TextHAlignment::Center);
    // With the 530 by 250 panel from `menuCreate` the text has to fit into 430 by 200, centred at
    // (265, 125).
    effectTextLabel->fitInside(panel.width - 100, panel.height - 50);
    effectTextLabel->setPosition(panel.width / 2, panel.height / 2);
    effectPanel->addChild(effectTextLabel, 1);
}

// Works like `pauseLtfChoice`, but on the title plate. The label is a child of the plate, so
// hiding the plate on resume hides it too.
void ChapterHud::pauseTitleChoice(int entry) {
    if (!effectTitle)
        return;
    if (effectTitleLabel) {
        effectTitleLabel->removeFromParentAndCleanup(true);
        effectTitleLabel = nullptr;
    }
    stage::log("pause title label create no. %02d.", entry);
    effectTitleLabel = game.summaryCreate(entry);
    if (!effectTitleLabel)
        return;
    const stage::Size title = effectTitle->getContentSize();
    // on the plate, as large as its words allow in every language
    effectTitleLabel->setHorizontalAlignment(stage::TextHAlignment::Center);
    // Leaves 20 free at each side and 6 above and below.
    effectTitleLabel->fitInside(title.width - 40, title.height - 12);
    effectTitleLabel->setPosition(title.width / 2, title.height / 2);
    effectTitle->addChild(effectTitleLabel, 1);
}

void ChapterHud::menuReturnCallback(stage::Ref*) {
    // Without an open panel the saved jump state is out of date, and restoring it would overwrite
    // the current one.
    if (!panelOpen)
        return;
    panelOpen = false;
    // Visibility and the enabled flag are restored separately, since either may have been off when
    // the pause began.
    MainGame::showNode(game.energyBtn, pausedEnergyShown);
    game.energyEnabled = pausedEnergyEnabled;
    game.isPaused = false;
    MainGame::fadeInNode(pauseBtn, 1.2f);

    // Hides everything the panel may have shown, whichever chapter type or powers it was opened
    // with, so this list has to grow with `menuPausedCallback`.
    for (stage::Node* node : std::initializer_list<stage::Node*>{
             pauseBG02Sprite, pauseBG03Sprite, effectPanel, effectTitle, homeBtn, againBtn, returnBtn,
             smokeToggle, meteorToggle, fireToggle, galaxyToggle, sunToggle, flowerToggle, noEffectLabel,
             effectTextLabel})
        MainGame::showNode(node, false);
    for (auto& none : effectNoneSprites)
        none->removeFromParentAndCleanup(true);
    // The nodes have left the tree, so the list is emptied to keep the next resume from touching
    // them again.
    effectNoneSprites.clear();
}

// Switches the pause panel: an open one is closed, otherwise one is opened, but only when the
// pause button could be pressed too. `loading` hides and disables that button, so the key does
// nothing under the veil.
bool ChapterHud::onBackKey() {
    if (panelOpen) {
        // The argument is ignored by the callback, so this also works where the return button is
        // not shown.
        menuReturnCallback(returnBtn);
        return true;
    }
    if (!game.isPaused && pauseBtn && pauseBtn->isVisible() && pauseBtn->isEnabled())
        menuPausedCallback(pauseBtn);
    // The chapter keeps the key either way: leaving a chapter is the home button's job.
    return true;
}

void ChapterHud::menuHelperCallback(stage::Ref*) {
    // The stored count is only tested here, not lowered.
    if (get(keys::helpItemNumber) < 1)
        return;
    // Both buttons are put away before the talk starts, so that neither can start a second one
    // over it.
    MainGame::showButton(questionBtn, false, false);
    MainGame::showButton(helperBtn, false, false);
    game.player->stopAllActions();
    game.player->setUncoverEyes();
    // The entry depends on the level: level 1 uses 19, and level 2 and above use 42. `initNpc` has
    // to come first, as it selects what `getTalkDetail` then runs.
    game.npc->initNpc(1, game.level < 2 ? 19 : 42);
    game.npc->getTalkDetail();
    MainGame::showNode(game.energyBtn, false);
    game.energyEnabled = false;
}

// Same steps as the helper button, but the talk comes from the game's current `course`, and no
// item is needed. The jump control is locked before the talk begins.
void ChapterHud::menuQuestionCallback(stage::Ref*) {
    MainGame::showNode(game.energyBtn, false);
    game.energyEnabled = false;
    game.player->stopAllActions();
    game.player->setUncoverEyes();
    game.npc->initNpc(1, game.course);
    game.npc->getTalkDetail();
    MainGame::showButton(questionBtn, false, false);
}

void ChapterHud::menuQuiteCallback(stage::Ref*) {
    if (get(keys::quiteItemNumber) < 1)
        return;
    MainGame::showButton(quiteBtn, false, false);
    set(keys::quite, true);
    // Always entry 18 here. Unlike the helper and question buttons, this one leaves the jump
    // control alone.
    game.npc->initNpc(1, 18);
    game.npc->getTalkDetail();
    if (quiteSign) {
        quiteSign->setVisible(true);
        // One blink takes 2.8 s, and the action has no end of its own: it runs until the sign's
        // actions are stopped or the sign goes away.
        quiteSign->runAction(stage::RepeatForever::create(
            stage::Sequence::create(stage::FadeOut::create(1.4f), stage::FadeIn::create(1.4f))));
    }
}

void ChapterHud::menuHomeCallback(stage::Ref*) {
    stage::Audio::shared().stopBackgroundMusic();
    if (auto* scene = createGameScene(chaptersSceneName))
        stage::Director::getInstance()->replaceScene(
            stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

// Leaves for the title, not for the chapter list as the home button does, and records that all has
// been passed. The flag is written only when it is not yet set.
void ChapterHud::backToHome() {
    if (!get(keys::AllPassed))
        set(keys::AllPassed, true);
    stage::Audio::shared().stopBackgroundMusic();
    // The scene may be null, so the fade is made only around one that exists.
    if (auto* scene = createGameScene(titleSceneName))
        stage::Director::getInstance()->replaceScene(
            stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
}

void ChapterHud::helpPictrueDisplay() {
    // Only one board exists at a time; an earlier one is taken away before the new one is built.
    if (helpPicture) {
        helpPicture->removeFromParent();
        helpPicture = nullptr;
    }
    helpPicture = stage::Sprite::create(str(hud::helpBoardImage));
    helpPicture->setPosition(ScreenAnchors::center());

    // The board shows screen 1 or, from screen 2 on, screen 2: the level file describes two screens.
    const bool first = game.maxJumpScreenNum == 0;
    const std::string& positions = first ? game.displayPlat0 : game.displayPlat1;
    const std::string& directions = first ? game.displayPlat2 : game.displayPlat3;
    const stage::Size board = helpPicture->getContentSize();
    for (int i = 0; i < 4; ++i) {
        // Values sit at every second character, with a separator between them: "3,5,1,7" is read
        // at 0, 2, 4 and 6 and gives 3, 5, 1 and 7.
        const size_t at = static_cast<size_t>(2 * i);
        const int p = digitAt(positions, at);
        const int d = digitAt(directions, at);
        stage::log(first ? "display plat1 posi %d is %d" : "display plat2 posi %d is %d", i, p);
        auto* plat = stage::Sprite::createWithSpriteFrameName(str(hud::helpPlatFrame));
        const stage::Size platSize = plat->getContentSize();
        // The digit counts tenths of the board's width, so 5 is the middle. Rows are 180 apart
        // from the bottom: row 2 stands at 360 plus half a platform's height.
        plat->setPosition(static_cast<float>(p) * board.width / 10,
                          static_cast<float>(i) * 180 + platSize.height / 2);
        helpPicture->addChild(plat);
        stage::log("help plat %d y is %f", i, static_cast<double>(plat->getPositionY()));
        auto* arrow = stage::Sprite::createWithSpriteFrameName(str(hud::helpArrowFrame));
        arrow->setPosition(platSize.width / 2, platSize.height / 2);
        // Direction 0 hides the arrow, 1 mirrors it, and other digits leave it as drawn.
        if (d == 0)
            arrow->setOpacity(0);
        if (d == 1)
            arrow->setFlippedX(true);
        plat->addChild(arrow, 1);
        // The hero stands on the lowest platform only.
        if (i == 0) {
            auto* hero = stage::Sprite::createWithSpriteFrameName(str(hud::helpHeroFrame));
            hero->setPosition(platSize.width / 2, 70);
            plat->addChild(hero, 1);
        }
    }
    if (auto* text = game.summaryCreate(6)) {
        text->setPosition(board.width / 2, 300);
        helpPicture->addChild(text, 2);
    }
    helpPicture->setOpacity(0);
    game.addChild(helpPicture, 101);
    helpPicture->runAction(stage::FadeIn::create(0.4f));
}

// Puts the chapter back to its start after a fall: platforms, jump state and coins are reset
// first, then the layer slides to the lose pictures and the fail talk begins.
void ChapterHud::pauseCallback() {
    // Back to normal speed first, so that the delays and moves started below last as long as
    // written.
    game.scheduler->setTimeScale(1.0f);
    if (game.typeIn(0x0303)) { // 0, 1, 8, 9
        game.platMoving = false;
        game.stabbed = false;
        MainGame::runOn(againBtn,
                        stage::Sequence::create(stage::DelayTime::create(4.0f),
                                                stage::CallFunc::create([this] { game.againBtnFalse(); })));
    }
    // The best screen is taken before the counter is cleared; the other way round this attempt
    // would be lost. With a best of 2 and a current 3, the best becomes 3 and the counter 0.
    game.maxJumpScreenNum = std::max(game.maxJumpScreenNum, game.jumpScreenNum);
    game.jumpScreenNum = 0;

    game.platformRestore();
    if (game.failPlatsPending) {
        // Cleared before the call, so one request leads to one run.
        game.failPlatsPending = false;
        game.failPlats();
    }

    if (game.level == 4) {
        if (game.lastPlat)
            game.lastPlat->setPlatDir(PlayerNone);
        // Counts the platforms to reset, which is all but the last three: 8 give 5. The size test
        // is needed because the subtraction is unsigned and would wrap for a list shorter than 3.
        const size_t keep = game.platforms.size() >= 3 ? game.platforms.size() - 3 : 0;
        for (size_t i = 0; i < keep; ++i) {
            game.platforms[i]->setPlatDir(PlayerNone);
            // There may be more platforms than rows of direction buttons, so the button arrays are
            // read only within their row count.
            if (i < static_cast<size_t>(game.kPlatBtnRows)) {
                if (game.leftPlatBtn[i])
                    game.leftPlatBtn[i]->setSelectedIndex(0);
                if (game.rightPlatBtn[i])
                    game.rightPlatBtn[i]->setSelectedIndex(0);
            }
        }
    }

    if (game.failPlat) {
        // the hero comes back on it where he fell, but whole on the screen and clear of the HUD
        const stage::Rect visible = stage::ScreenAnchors::visibleRect();
        // Capped at half the width so that the lower bound cannot pass the upper one, which
        // `std::clamp` requires. On a view 640 wide starting at 0 the range is 170 to 470, so a
        // hero at 20 puts the platform at 170; at 300 wide both bounds meet at 150.
        const float margin = std::min(170.0f, visible.size.width / 2);
        game.failPlat->setPositionX(
            std::clamp(game.player->getPositionX(), visible.getMinX() + margin, visible.getMaxX() - margin));
        game.currentPlat = game.failPlat;
    }
    MainGame::showNode(loseSprite01, true);
    MainGame::showNode(loseSprite02, true);
    game.player->setFailed();

    // These belong together: a speed, carry or landing count left from the fall would otherwise
    // reach the next jump.
    game.isStand = true;
    game.isJumping = false;
    game.landCount = 0;
    game.carrySpeed = 0;
    game.landTime = 0;
    game.jumpSpeed = 0;
    game.energyEnabled = false;
    MainGame::showNode(game.energyBtn, false);
    // The total and its label are cleared together so that they agree.
    game.coinTotal = 0;
    MainGame::showCount(goldLabel, 0);

    // Old coins leave the tree before `coinsCreate` builds the new set; otherwise both would be on
    // the screen.
    for (auto& coin : game.bkCoins)
        if (coin)
            coin->removeFromParentAndCleanup(true);
    game.diamondTaken = false;
    game.coinsCreate();

    // The move is to a fixed place, not by a distance, so it ends one 1136 screen up wherever the
    // layer was. The talk starts after 0.9 s, when the lose pictures are in view.
    game.playLayer->runAction(
        stage::Sequence::create(stage::MoveTo::create(0.5f, Vec2(0, 1136)), stage::DelayTime::create(0.4f),
                                stage::CallFunc::create([this] { game.failTalking(); })));
    if (goldLabel)
        goldLabel->runAction(
            stage::Sequence::create(stage::ScaleTo::create(0.2f, 2.8f), stage::ScaleTo::create(0.2f, 1.0f)));
}

void ChapterHud::loading() {
    // the victory's end buttons lie under the veil: a tap on them would leave for the next chapter
    // and lose the story the loading screen leads into
    for (stage::MenuItem* button : {homeBtn, againBtn, nextBtn, awardBtn, pauseBtn})
        if (button) {
            // Hiding alone would not be enough for `onBackKey`, which checks both states of the
            // pause button before it opens the panel.
            button->setEnabled(false);
            button->setVisible(false);
        }
    const Vec2 center = ScreenAnchors::center();
    auto* veil = stage::Sprite::create(str(mainGameAssets::fogBackImage));
    veil->setPosition(center);
    veil->setOpacity(0);
    game.addChild(veil, 100);
    // The next level is opened 8.5 s after the start, and the callback receives the veil as its
    // node. This is set up before the chapter types are told apart, so it runs for those without
    // texts as well.
    veil->runAction(
        stage::Sequence::create(stage::FadeIn::create(0.5f), stage::DelayTime::create(8.0f),
                                stage::CallFuncN::create([this](stage::Node* n) { game.jumpNewLevel(n); })));

    auto* nowLoading = stage::Label::createWithSystemFont("now loading", "Arial", 24);
    nowLoading->setTextColor(stage::Color4B(128, 128, 128, 255));
    const stage::Size size = nowLoading->getContentSize();
    // Subtracting a negative height moves the label up: one of 120 by 28 has its centre 120 left
    // of and 56 above the corner.
    nowLoading->setPosition(ScreenAnchors::rightBottom() - Vec2(size.width, -2 * size.height));
    game.addChild(nowLoading, 101);
    nowLoading->runAction(stage::RepeatForever::create(
        stage::Sequence::create(stage::FadeOut::create(0.8f), stage::FadeIn::create(0.8f))));

    // Only types 1 and 9 have texts and particles; the others leave at the `return` below with the
    // veil and the blinking label already running.
    int firstText = 0, secondText = 0;
    std::string_view effect;
    if (game.chapterType == 1) {
        firstText = 2;
        secondText = 1;
        effect = hud::blackHoleParticle;
    } else if (game.chapterType == 9) {
        firstText = 4;
        secondText = 3;
        effect = hud::memoryParticle;
    } else {
        return;
    }
    // The first text fades in during the first second and the second one during the next, so both
    // can be read well before the veil's 8.5 s are over.
    if (auto* first = game.summaryCreate(firstText)) {
        first->setOpacity(0);
        game.addChild(first, 104);
        first->runAction(stage::FadeIn::create(1.0f));
    }
    if (auto* second = game.summaryCreate(secondText)) {
        second->setOpacity(0);
        game.addChild(second, 104);
        second->runAction(
            stage::Sequence::create(stage::DelayTime::create(1.0f), stage::FadeIn::create(1.0f)));
    }
    // The effect may fail to load; the loading screen then goes on without it.
    if (auto* particles = stage::ParticleSystemQuad::create(str(effect))) {
        particles->setPosition(center);
        game.addChild(particles, 101);
    }
}

stage::MenuItemToggle* ChapterHud::toggleOfChoice(int choice) const {
    // The order is that of the stored choice and differs from the slot order of the pause panel: 1
    // is smoke, 3 is fire and 6 is flower. Reordering it would tie saved choices to other toggles.
    const std::array<stage::MenuItemToggle*, 6> toggles{smokeToggle,  meteorToggle, fireToggle,
                                                        galaxyToggle, sunToggle,    flowerToggle};
    // Choices count from 1, so 1 to 6 become indices 0 to 5; 0, meaning none, and anything outside
    // the range give null. An entry can itself be null if its toggle could not be made.
    return choice >= 1 && choice <= 6 ? toggles[static_cast<size_t>(choice - 1)] : nullptr;
}
