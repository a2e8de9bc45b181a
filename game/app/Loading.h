#pragma once

#include "stage/scene/Layer.h"

namespace stage {
class Label;
class Scene;
class Sprite;
} // namespace stage

/// The loading scene's layer: while it is initialised it loads every sprite sheet of the game, lays
/// out the black screen, the blinking "now loading" label and the three logos, starts the 17 s logo
/// timeline and stores the device language. At the end of the timeline it hands over to the title
/// screen, or on a first run (no "FirstPlay") to the tutorial. A tap or the back key during the
/// timeline skips to that hand-over at once (the sheets are loaded by then), so a returning player
/// need not sit through the logos at every start.
///
/// The four node members are plain pointers into the layer's own children; the layer owns them.
class Loading : public stage::Layer {
  public:
    /// A new scene named "loading" holding one Loading layer; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static Loading* create();
    bool init() override;

    /// Stores the device's language as "currentLanguage" unless the player has chosen one
    /// ("choicedLanguage"); a language the game does not have leaves the stored number alone.
    static void setLanguage();
    /// End of the logo timeline: the title screen for a returning player, else the first-run
    /// farewell of the logos and then `firstPlay`. Runs once; later calls do nothing.
    void enterScene();
    /// Cuts the logo timeline short: the logos show as they do at its end, and `enterScene` runs now.
    /// Nothing once the hand-over has begun.
    void skipLogos();
    /// Replaces the running scene with the tutorial through a 0.6 s horizontal flip.
    void firstPlay();

    stage::Label* getLoadingLabel() const { return loadingLabel; }
    stage::Sprite* getWordsSprite() const { return wordsSprite; }
    stage::Sprite* getWordcasSprite() const { return wordcasSprite; }
    stage::Sprite* getStudioSprite() const { return studioSprite; }

  private:
    stage::Label* loadingLabel = nullptr;
    stage::Sprite* wordsSprite = nullptr;
    stage::Sprite* wordcasSprite = nullptr;
    stage::Sprite* studioSprite = nullptr;
    bool handedOver = false;
};
