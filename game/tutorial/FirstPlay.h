#pragma once

#include "game/tutorial/TutorialTexts.h"
#include "stage/actions/Animate.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/scene/Layer.h"

#include <vector>

class Hero;
class Npc;
class Platformer;

namespace stage {
class ClippingNode;
class Event;
class Label;
class Menu;
class MenuItemImage;
class Node;
class PlistRow;
class Ref;
class Scene;
class Sprite;
class Touch;
class TouchListener;
} // namespace stage

/// The first-play tutorial's layer: the scene a player sees on every start until it has been passed
/// once. It teaches the one gesture of the game on a short fixed course — press the jump control,
/// hold it while the hero speaks, let go when he says so — and gives the player exactly one jump;
/// platforms that throw the hero on carry him to the goal.
///
/// Timeline: the two opening texts turn away over the cover picture; then the instructions come, the
/// arrow points at the jump control and, once it shows, a hole in the cover peeks from below. The
/// press sweeps the hole up over the course while the hero speaks twice; lifting the finger before
/// the first speech fails at once ("too early"), lifting it later jumps. The goal platform ends in
/// the success, which stores the first progress and offers the way into the first chapter; a fall
/// offers a restart.
///
/// Its frame rules are its own (`tick`, every 1/60 s): they follow chapter play's scheme with the
/// tutorial's constants (a launch of 1400, gravity 2412), without coins, items or pause menu.
///
/// Ownership: every node member is a plain pointer into the layer's own tree (the layer owns it);
/// the lists hold counted references. The members are public like a plain record: the steps of every
/// concern (FirstPlay*.cpp) read and write them, and the tests set up situations through them.
class FirstPlay : public stage::Layer {
  public:
    /// A new scene named "tutorial" holding one FirstPlay; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static FirstPlay* create();
    /// Lets go of the lists; the nodes themselves go with the layer's tree.
    ~FirstPlay() override;
    bool init() override;

    // --- set-up and the course (FirstPlay.cpp, FirstPlayCourse.cpp) -------------------------------
    /// The four platforms, floors 0 to 3, from "levelsGame/levels/Chapter00.xml".
    void createPlats();
    /// Decorations and characters from "levelsGame/levels/setting00.xml", blocks 0 to 19.
    void createSetting();
    /// y of floor `floor`: floor x visible height / 3.36 + 58.
    float floorHeight(int floor) const;

    // --- texts and the steps run by actions (FirstPlay.cpp) ---------------------------------------
    /// Texts 1 and 2; text 2 ends in `labelPlay2`.
    void openingTexts();
    /// The instructions: texts 3 to 9, the backdrop, the goal floor, the control's pulse, the arrow.
    void labelPlay2();
    /// The jump control shows and takes touches; the hole in the cover starts peeking.
    void jumpBtnDisplay();
    /// 1.6 s after the press: the first speech (dialog 1 of the hero's speech file).
    void playKey();
    /// 0.5 s after the first speech: the hero charges and says his second line.
    void startJump();
    /// 3.5 s after `startJump`: the player has waited long enough.
    void setTimeOut();
    /// Call-back step: takes `node` off its parent.
    void remove(stage::Node* node);

    // --- touch input (FirstPlayInput.cpp) ----------------------------------------------------------
    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    void onTouchMoved(stage::Touch* touch, stage::Event* event);
    void onTouchEnded(stage::Touch* touch, stage::Event* event);
    /// Whether a touch point lies on the jump control (its picture, a little larger).
    bool insideControl(const stage::Vec2& point) const;
    /// A jump from the platform under the hero: the player's one jump, or a throwing platform's.
    void jump();
    /// The take-off puff and the shrinking shadow.
    void jumpEffect();
    /// At take-off: characters talk, and those near the hero's height play their second action.
    void npcCheck();

    // --- frame update (FirstPlayFrame.cpp) --------------------------------------------------------
    void tick(float dt);
    /// Hides the bubble of a character the camera has left behind.
    void hideBubblesLeftBehind();
    /// The hero's box on the screen.
    stage::Rect heroOnScreen() const;
    /// Gravity, the flight, landings, the screen wrap, the fall and the camera.
    void platformStep(float dt);
    /// The platforms' own movement and the hero's speech actor.
    void speechStep(float dt);
    /// Braking and trigger decorations.
    void zoneStep(float dt);

    // --- success and failure (FirstPlayEnding.cpp) -------------------------------------------------
    /// The goal: progress stored, the hero uncovers his eyes, the view zooms out, the next button.
    void success();
    /// 1 s after the success: the hero takes the mask off.
    void playerUncover();
    /// 2.5 s after the success: the frame step stops, the hero waves, the congratulation plays.
    void winCallback();
    /// End of the congratulation: the success picture and the next button.
    void toMainGame();
    /// A fall or a release too early: the frame step stops, the lose picture and the again button.
    void failure();
    /// The release before the first speech: the failure with text 6.
    void tooEarlyFailure();
    /// Writes the progress a player who passed the tutorial starts with.
    static void storeFirstProgress();
    /// Restarts the tutorial.
    void menuAgainCallback(stage::Ref* sender);
    /// Into the first chapter.
    void menuNextCallback(stage::Ref* sender);

    /// Plays `node`'s fade-in after `delay` over `duration`, from transparent, making it visible.
    static void fadeInLater(stage::Node* node, float delay, float duration);

    // The tutorial's state, in the order of its set-up.

    stage::Size visibleSize;
    /// 1 idle (and after success), 3 control pressed, 2 first speech started, 4 waited long enough.
    int playState = 1;

    // the cover and its moving hole
    stage::ClippingNode* cgClip = nullptr;
    stage::Sprite* stencil = nullptr;
    stage::Sprite* cgPicture = nullptr;

    // the stage: backdrop and the world layer with everything that moves
    stage::Sprite* backgroundPicture = nullptr;
    stage::Node* worldLayer = nullptr;
    Hero* hero = nullptr;
    Npc* speechNpc = nullptr;

    // the jump control and the ends
    stage::Sprite* energyBtn = nullptr;
    bool jumpBtnEnabled = false;
    /// The touch now down began on the control: only its lift jumps.
    bool pressedInside = false;
    stage::Sprite* arrow = nullptr;
    stage::Sprite* loseSprite = nullptr;
    stage::Sprite* successSprite = nullptr;
    stage::MenuItemImage* againBtn = nullptr;
    stage::MenuItemImage* nextBtn = nullptr;
    stage::Menu* endMenu = nullptr;
    stage::RefPtr<stage::TouchListener> touchListener;
    /// The wait before each peek of the hole, drawn once per run.
    float peekDelay = 0;

    // texts (the labels are null when the texts lack them)
    TutorialTexts texts;
    stage::Label* text1Label = nullptr;
    stage::Label* text2Label = nullptr;
    stage::Label* text3Label = nullptr;
    stage::Label* text4Label = nullptr;
    stage::Label* text5Label = nullptr;
    stage::Label* text6Label = nullptr;
    stage::Label* text7Label = nullptr;
    stage::Label* text8Label = nullptr;
    stage::Label* text9Label = nullptr;

    // the hero's flight
    float landTime = 0;
    int comboCount = 0;
    bool snapToPlatform = true;
    bool isStand = true;
    bool isJumping = false;
    bool isCharging = false;
    bool deadShown = false;
    bool isPaused = false;
    bool platMoving = false;
    float heroSpeedX = 0;
    float jumpSpeed = 0;
    stage::Vec2 jumpStart;
    std::vector<stage::RefPtr<Platformer>> platforms;
    Platformer* currentPlat = nullptr;
    Platformer* firstPlat = nullptr;
    float lastPlatSpeed = 0;
    int landings = 0;
    bool cameraAllowed = true;

    // the setting file's decorations and characters
    std::vector<stage::RefPtr<stage::Sprite>> brakeBlocks;
    std::vector<stage::RefPtr<stage::Sprite>> triggerBlocks;
    std::vector<stage::RefPtr<stage::Animate>> pendingAnimations;
    bool animationPending = false;
    std::vector<stage::RefPtr<Npc>> npcs;

  private:
    void placeDecoration(const stage::PlistRow& row);
    void placeCharacter(const stage::PlistRow& row);
    /// A text label for slot `slot` at z-order `z`, or null when the texts lack it.
    stage::Label* textLabel(int slot, int z);
};
