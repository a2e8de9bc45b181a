#pragma once

#include "stage/scene/Layer.h"

#include <array>
#include <vector>

namespace stage {
class Label;
class Event;
class Menu;
class MenuItemImage;
class Ref;
class Scene;
class Sprite;
class Touch;
} // namespace stage

class Npc;

/// The chapter selection's layer for the level stored under "CurrentLevels": the level's picture
/// with its floating character (who speaks when tapped), ten chapter buttons of which those below
/// the stored "Chapter" can be pressed, a marker over the newest chapter, a sign over every unlocked
/// chapter never finished, a back button, and in levels 1 and 2 the hidden-chapter button once the
/// story has opened it. Level 3 offers its ten chapters only after the interlude has set
/// "Level3Hide"; before that it offers one button, to the special chapter -28. For the right-to-left
/// language the grid is mirrored.
///
/// A chapter button stores "CurrentChapter" and fades to the chapter scene; the back button and the
/// back key return to the level selection. Everything shown is derived from the stored settings when
/// the layer is built. The node members point into the layer's own children; the layer owns them.
class LevelsGame : public stage::Layer {
  public:
    /// A new scene named "chapters" holding one LevelsGame layer; null when it cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static LevelsGame* create();
    bool init() override;

    /// Builds `chapterMenu` with the back button, the ten chapter buttons and, in levels 1 and 2,
    /// `hideBtn`, mirrored for the right-to-left language.
    void BtnCreat();
    /// Shows the loading picture over the screen while the scene change runs.
    void loading();

    void menuMainGameCallback00(stage::Ref* sender);
    void menuMainGameCallback01(stage::Ref* sender);
    void menuMainGameCallback02(stage::Ref* sender);
    void menuMainGameCallback03(stage::Ref* sender);
    void menuMainGameCallback04(stage::Ref* sender);
    void menuMainGameCallback05(stage::Ref* sender);
    void menuMainGameCallback06(stage::Ref* sender);
    void menuMainGameCallback07(stage::Ref* sender);
    void menuMainGameCallback08(stage::Ref* sender);
    void menuMainGameCallback09(stage::Ref* sender);
    void menuMainGameCallbackHide(stage::Ref* sender);
    void menuMainGameCallbackLevel3(stage::Ref* sender);
    /// Back to the level selection (no loading picture).
    void menuBackToStartCallback(stage::Ref* sender);

    // Read-outs for the tests.
    stage::Sprite* getBackdrop() const { return backdrop; }
    /// Chapter button n (1 to 10); null where the screen has none.
    stage::MenuItemImage* getChapterBtn(int n) const { return chapterBtn.at(static_cast<size_t>(n - 1)); }
    stage::MenuItemImage* getHideBtn() const { return hideBtn; }
    stage::MenuItemImage* getBackBtn() const { return backBtn; }
    stage::Menu* getChapterMenu() const { return chapterMenu; }
    /// The marker over the newest chapter (opaque once a button took it).
    stage::Sprite* getNewSprite() const { return newSprite; }
    /// The signs over unlocked chapters that were never finished, in button order.
    const std::vector<stage::Sprite*>& getUnclosedSigns() const { return unclosedSigns; }
    stage::Sprite* getLevelPicture() const { return levelPicture; }
    Npc* getCharacter() const { return character; }
    /// The level's name at the top of the screen (summary entry 90 + level); null without one.
    stage::Label* getLevelName() const { return levelName; }

  private:
    /// The level picture and its floating character.
    void levelScene(int level);
    /// Enables the unlocked buttons and marks the newest and the unfinished chapters.
    void markChapters(int level, int newest);
    /// The level's name, white over a soft dark copy, at the top of the visible area.
    void levelNameCreate(int level);
    /// The back button, added to `chapterMenu`.
    void backBtnCreate();
    /// A chapter button: frames by `tenth`, tag n, placed at its offset from the centre.
    stage::MenuItemImage* chapterBtnCreate(int n, bool tenth, void (LevelsGame::*callback)(stage::Ref*));
    /// Puts `sign` 64 above `button`, opaque, on the layer.
    void placeOver(stage::Sprite* sign, stage::MenuItemImage* button);
    /// Stores the chapter and fades to the chapter scene.
    void openChapter(int chapter);
    bool onTouchBegan(stage::Touch* touch, stage::Event* event);

    stage::Sprite* backdrop = nullptr;
    std::array<stage::MenuItemImage*, 10> chapterBtn{};
    stage::MenuItemImage* hideBtn = nullptr;
    stage::MenuItemImage* backBtn = nullptr;
    stage::Menu* chapterMenu = nullptr;
    stage::Sprite* newSprite = nullptr;
    std::vector<stage::Sprite*> unclosedSigns;
    stage::Sprite* levelPicture = nullptr;
    Npc* character = nullptr;
    stage::Label* levelName = nullptr;
};
