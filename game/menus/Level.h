#pragma once

#include "stage/scene/Layer.h"

#include <array>

namespace stage {
class Menu;
class MenuItemImage;
class Ref;
class Scene;
} // namespace stage

/// The level selection's layer: four level buttons stacked from the bottom up just above the back
/// button, the unlocked ones (up to the stored "Levels") pressable, each carrying a star per
/// finished chapter of its level ("Fnish%02d"). On the first visit of a fresh game (no "FirstPlay")
/// it writes the starting progress. A level button stores "CurrentLevels" and opens that level's
/// chapter selection; the back button and the back key return to the title screen.
///
/// The scene is rebuilt on every visit, so the buttons show the stored settings of that moment. The
/// node members point into the layer's own children; the layer owns them.
class Level : public stage::Layer {
  public:
    /// A new scene named "levels" holding one Level layer; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static Level* create();
    bool init() override;

    /// Creates the four level buttons with their images and call-backs and stacks them in `levelMenu`.
    void levelBtnCreate();
    /// Puts a star on the button of every finished chapter 1 to 40; hidden chapters have none.
    void starCreate();

    void menuLevel01Callback(stage::Ref* sender);
    void menuLevel02Callback(stage::Ref* sender);
    void menuLevel03Callback(stage::Ref* sender);
    void menuLevel04Callback(stage::Ref* sender);
    /// Back to the title screen.
    void menuBackBtnCallback(stage::Ref* sender);

    stage::Menu* getLevelMenu() const { return levelMenu; }
    /// The button of level n (1 to 4).
    stage::MenuItemImage* getLevelBtn(int level) const { return levelBtn.at(static_cast<size_t>(level - 1)); }
    stage::MenuItemImage* getBackBtn() const { return backBtn; }

  private:
    /// Stores the level and fades to its chapter selection.
    void openLevel(int level);
    /// Writes the starting progress once, without taking back progress already stored.
    static void firstVisitDefaults();

    stage::Menu* levelMenu = nullptr;
    std::array<stage::MenuItemImage*, 4> levelBtn{};
    stage::MenuItemImage* backBtn = nullptr;
};
