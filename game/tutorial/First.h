#pragma once

#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/scene/Layer.h"

class Hero;
class Npc;

namespace stage {
class Label;
class Node;
class Ref;
class Scene;
class Sprite;
} // namespace stage

/// The level interlude: the staged performance played after the last chapter of level 1, 2 or 3,
/// chosen by the stored "CurrentLevels" when the layer is initialised. While it runs, a blinking
/// "Loading..." stands at the bottom; `loadingComplete` ends it with a "Completed" flash and a next
/// button that leads to level selection.
///
/// - Level 1, the valley: Sergeant Hobb speaks at once; his last piece leaves key 63 and completes.
/// - Level 2, the kingdom: the hero's line leaves 67. Without "FlyWar" the hero answers alone, the
///   stored "Level3Hide" becomes false and the scene completes. With "FlyWar" he joins the army
///   ("Level3Hide" true, the army music); his line leaves 68, which brings in the armoured king and
///   completes; the king's call leaves 69 and the army flies off.
/// - Level 3, the canyon: the hero and Mona rise out of the canyon; it completes after 8 s.
/// - Any other level has no performance and completes at once, so its next button still leads on.
///
/// The node members are plain pointers into the layer's own tree (null where the level has none);
/// the layer owns them through the scene graph.
class First : public stage::Layer {
  public:
    /// A new scene named "interlude" holding one First layer; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static First* create();
    bool init() override;

    /// The story reactions to the characters' event keys; scheduled every 1/60 s.
    void npcUpdate(float dt);
    /// Ends the performance: the "Loading..." text goes, "Completed" flashes and the next button
    /// fades in. Each call adds its own text and button.
    void loadingComplete();
    /// The next button: the music stops and level selection flips in.
    void menuNextCallback(stage::Ref* sender);

    int getCurrentLevel() const { return currentLevel; }
    stage::Layer* getBackLayer() const { return backLayer; }
    stage::Label* getLoadingLabel() const { return loadingLabel; }
    Hero* getHero() const { return hero; }
    stage::Sprite* getKingdomSprite() const { return kingdomSprite; }
    Npc* getNpc2() const { return npc2; }
    Npc* getNpc10() const { return npc10; }
    Npc* getHeroTalker() const { return heroTalker; }
    /// Null once key 68 has taken the king off the stage.
    Npc* getNpc18() const { return npc18; }
    Npc* getNpc23() const { return npc23; }
    Npc* getNpc14Left() const { return npc14Left; }
    Npc* getNpc14Right() const { return npc14Right; }
    Npc* getNpc20() const { return npc20; }
    Npc* getNpc9() const { return npc9; }

  private:
    void valleyCreate();
    void kingdomCreate();
    void canyonCreate();
    void fogCreate();
    /// A character set up as the performances place them: standing, sized to its figure, anchored at
    /// its lower left, in `parent` at `z`; `talkHere` puts its bubbles in this layer.
    Npc* placeNpc(int number, int dialog, stage::Vec2 at, stage::Node* parent, int z, bool talkHere);
    stage::Vec2 clearSpotForNext(stage::Size size) const;
    void heroSpeaks(int dialog);
    void joinTheArmy();
    void armyTakesOff();

    stage::Layer* backLayer = nullptr;
    int currentLevel = 0;
    stage::Label* loadingLabel = nullptr;
    stage::Node* textPlate = nullptr; // under the loading and completion texts
    Hero* hero = nullptr;
    stage::Sprite* kingdomSprite = nullptr;
    Npc* npc2 = nullptr;
    Npc* npc10 = nullptr;
    Npc* heroTalker = nullptr;
    Npc* npc18 = nullptr;
    Npc* npc23 = nullptr;
    Npc* npc14Left = nullptr;
    Npc* npc14Right = nullptr;
    Npc* npc20 = nullptr;
    Npc* npc9 = nullptr;
};
