#pragma once

#include "stage/base/Rect.h"
#include "stage/base/Vec2.h"
#include "stage/data/PropertyList.h"
#include "stage/scene/Layer.h"
#include "stage/util/DeviceLanguage.h"

#include <array>

class Hero;

namespace stage {
class Event;
class Label;
class Menu;
class MenuItemImage;
class MenuItemSprite;
class MenuItemToggle;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace stage

/// The title screen's layer: the valley backdrop with two discs turning in opposite directions, the
/// logo that drops in and lands with a squash, the hero standing on the floor, the start button (to
/// level selection) and the settings button, which opens the language panel.
///
/// The hero answers touches that begin on it: a tap waves, a sideways swipe turns him round, an
/// upward swipe dances and a downward one sits him down; each gesture ends standing again.
///
/// The language panel holds ten buttons, one per game language, each captioned with the language's
/// own name (entry 99 of its summary file). Opening the panel marks the language in use; pressing a
/// button stores that language as the player's choice at once, and the panel stays open until its
/// close button (or the back key) closes it. While it is open the start and settings buttons below
/// it take no touches, and a touch on the panel never reaches the hero behind it.
///
/// The back key closes an open panel; otherwise the layer leaves the key alone and the game quits.
///
/// Missing pictures are logged by the sprites and show nothing; a summary file or entry that is
/// missing is logged with the file and key, and that button goes without its caption. The plain
/// pointers below are into the layer's own children; the layer owns them.
class StartGame : public stage::Layer {
  public:
    /// A new scene named "title" holding one StartGame layer; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static StartGame* create();
    bool init() override;

    /// Opens level selection through a 0.4 s fade through white.
    void menuStartBtnCallback(stage::Ref* sender);
    /// Opens the language panel and marks the language in use; while the player has not chosen one,
    /// the device language is marked and stored (English is marked, and nothing stored, for a device
    /// language the game does not have).
    void menuSetBtnCallback(stage::Ref* sender);
    /// Stores the pressed button's language as the player's choice and marks that button alone.
    void menuLanguageBtnCallback(stage::Ref* sender);
    /// Closes the panel.
    void menuReturnCallback(stage::Ref* sender);

    /// Shows the panel, its close button and the ten language buttons; the buttons below stop
    /// taking touches.
    void languageOpened();
    /// Hides the panel again and gives the start and settings buttons their touches back.
    void languageClosed();
    /// Puts all ten language buttons into their unmarked state.
    void languageClear();
    /// The caption of a language button: entry 99 of the summary file of a device language (English
    /// for a language the game does not have), in "Arial" at the entry's size. Null, with a log line
    /// naming the file and key, when the file has no usable entry 99.
    stage::Label* languageCreate(stage::LanguageType language);

    /// Takes a touch that begins on the hero (not through an open panel) and remembers where.
    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    /// Ends a taken touch with one of the four gestures.
    void onTouchEnded(stage::Touch* touch, stage::Event* event);
    /// Closes an open panel and keeps the key; otherwise leaves it to the game (which quits).
    bool onBackKey();

    bool isLanguageOpen() const;
    stage::MenuItemSprite* getStartBtn() const { return startBtn; }
    stage::MenuItemSprite* getSettingBtn() const { return settingBtn; }
    /// The menu of the start and settings buttons.
    stage::Menu* getTitleMenu() const { return titleMenu; }
    Hero* getPlayer() const { return player; }
    stage::Sprite* getBackground() const { return background; }
    stage::Sprite* getLogo() const { return logo; }
    /// The button of a game language number 1 to 10; null for any other number.
    stage::MenuItemToggle* getLanguageBtn(int number) const;
    stage::MenuItemImage* getCloseBtn() const { return closeBtn; }
    stage::Sprite* getLanguageBG() const { return languageBG; }
    stage::Rect getPlayerRect() const { return playerRect; }

  private:
    void createLanguageButton(int number, float y);
    void mark(int number);

    stage::MenuItemSprite* startBtn = nullptr;
    stage::MenuItemSprite* settingBtn = nullptr;
    stage::Menu* titleMenu = nullptr;
    Hero* player = nullptr;
    stage::Sprite* background = nullptr;
    stage::Sprite* logo = nullptr;
    stage::Vec2 touchStart;
    stage::Rect playerRect;
    /// By game language number - 1.
    std::array<stage::MenuItemToggle*, 10> languageBtn{};
    stage::MenuItemImage* closeBtn = nullptr;
    stage::Sprite* languageBG = nullptr;
    stage::PropertyList summaryList;
};
