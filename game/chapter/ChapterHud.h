#pragma once

#include "stage/base/RefPtr.h"

#include <vector>

class MainGame;

namespace stage {
class Label;
class Menu;
class MenuItem;
class MenuItemToggle;
class NinePatchSprite;
class ProgressBar;
class Ref;
class Sprite;
} // namespace stage

/// The chapter's head-up display and in-game menus: the item buttons and their counters, the gold
/// counter, the pause button and panel with the power toggles, the end buttons, the fall and
/// victory pictures, the help picture, the fall sequence and the loading screen before a hidden
/// chapter.
///
/// `MainGame` owns one and calls the steps below; the HUD reads and writes the chapter's state
/// (jump control, hero, platforms, the pause) through the game it belongs to, and the presses
/// whose effect is a game rule (again, next, award, relive, the powers) go to the game's own
/// handlers. Every node member is a plain pointer into the chapter layer's tree (the layer owns
/// it) and is null until `menuCreate` has built it; the rules touch them only through the game's
/// guarded helpers.
class ChapterHud {
  public:
    explicit ChapterHud(MainGame& game);
    ~ChapterHud();
    ChapterHud(const ChapterHud&) = delete;
    ChapterHud& operator=(const ChapterHud&) = delete;

    /// Builds every HUD node once; the end buttons, toggles and panels start hidden.
    void menuCreate();
    void menuPausedCallback(stage::Ref* sender);
    void menuReturnCallback(stage::Ref* sender);
    /// (Re)builds the chosen power's description (`effectTextLabel`) and title (`effectTitleLabel`).
    void pauseLtfChoice(int entry);
    void pauseTitleChoice(int entry);
    void menuHelperCallback(stage::Ref* sender);
    void menuQuestionCallback(stage::Ref* sender);
    void menuQuiteCallback(stage::Ref* sender);
    /// Back to chapter selection.
    void menuHomeCallback(stage::Ref* sender);
    /// Back to the title at the end of the game, with "AllPassed" stored.
    void backToHome();
    /// The chapter's help picture: where the stones of one screen stand and which way they go.
    void helpPictrueDisplay();
    /// The fall sequence: the view drops to the fail platforms and `failTalking` follows.
    void pauseCallback();
    /// The loading screen before a hidden chapter (types 1 and 9); ends in `jumpNewLevel`.
    void loading();
    /// The back key (Escape): closes the pause panel, or opens it where the pause button is shown.
    /// Always handled inside a chapter.
    bool onBackKey();
    /// The pause panel's toggle of power `choice` (1 smoke … 6 flower); null for any other.
    stage::MenuItemToggle* toggleOfChoice(int choice) const;

    stage::Menu* platBtnMenu = nullptr;
    stage::MenuItem* questionBtn = nullptr;
    stage::MenuItem* helperBtn = nullptr;
    stage::MenuItem* quiteBtn = nullptr;
    stage::MenuItem* reliveBtn = nullptr;
    stage::MenuItem* homeBtn = nullptr;
    stage::MenuItem* againBtn = nullptr;
    stage::MenuItem* nextBtn = nullptr;
    stage::MenuItem* returnBtn = nullptr;
    stage::MenuItem* awardBtn = nullptr;
    stage::MenuItem* pauseBtn = nullptr;
    stage::MenuItemToggle* smokeToggle = nullptr;
    stage::MenuItemToggle* meteorToggle = nullptr;
    stage::MenuItemToggle* fireToggle = nullptr;
    stage::MenuItemToggle* galaxyToggle = nullptr;
    stage::MenuItemToggle* sunToggle = nullptr;
    stage::MenuItemToggle* flowerToggle = nullptr;
    stage::Sprite* gravitySign = nullptr;
    stage::Sprite* pauseBG02Sprite = nullptr;
    stage::Sprite* pauseBG03Sprite = nullptr;
    stage::NinePatchSprite* effectPanel = nullptr;
    stage::Sprite* effectTitle = nullptr;
    stage::Label* effectTextLabel = nullptr;
    stage::Label* effectTitleLabel = nullptr;
    stage::Label* noEffectLabel = nullptr;
    std::vector<stage::RefPtr<stage::Sprite>> effectNoneSprites;
    stage::Sprite* loseSprite01 = nullptr;
    stage::Sprite* loseSprite02 = nullptr;
    stage::Sprite* successSprite = nullptr;
    stage::ProgressBar* reliveBar = nullptr;
    int reliveBarValue = 0;
    int reliveItemNumber = 0;
    /// The pause panel is open (the game's `isPaused` is also set by the game over and the victory).
    bool panelOpen = false;
    /// The jump control as it was when the pause panel opened; resuming gives it back.
    bool pausedEnergyEnabled = false;
    bool pausedEnergyShown = false;
    stage::Label* helperLabel = nullptr;
    stage::Label* quiteLabel = nullptr;
    stage::Label* reliveLabel = nullptr;
    stage::Sprite* goldIcon = nullptr;
    stage::Sprite* goldLabelBg = nullptr;
    stage::Label* goldLabel = nullptr;
    stage::Sprite* helpPicture = nullptr;
    stage::Sprite* quiteSign = nullptr;

  private:
    /// Puts a badge and a counter label ("%d" of `count`) on an item button.
    stage::MenuItem* counterButton(stage::MenuItem* button, stage::Label*& counter, int count, int tag);
    /// The right-to-left HUD: the left column moves to the right edge, the pause button to the left.
    void mirrorHud();

    MainGame& game;
};
