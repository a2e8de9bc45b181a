#pragma once

#include "game/chapter/ChapterEffects.h"
#include "game/chapter/ChapterHud.h"
#include "stage/base/RefPtr.h"
#include "stage/base/Size.h"
#include "stage/base/Vec2.h"
#include "stage/data/PropertyList.h"
#include "stage/menus/MenuItemToggle.h" // held by RefPtr: its release must be seen wherever MainGame is
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/Layer.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class Hero;
class Npc;
class Platformer;

namespace stage {
class ShaderProgram;
class Action;
class PlistRow;
class Event;
class Label;
class MenuItem;
class Menu;
class NinePatchSprite;
class Node;
class ProgressBar;
class Ref;
class Scene;
class Scheduler;
class Sprite;
class Touch;
class TouchListener;
struct Acceleration;
} // namespace stage

/// The particle powers the hero can carry (the pause panel's toggles 1 to 6 choose them).
enum class Particle : int {
    Smoke = 2,
    Flower = 3,
    Fire = 4,
    Meteor = 5,
    Galaxy = 6,
    Sun = 7,
};

/// The performance a story chapter plays; only stored and handed back by the scene.
enum Performance : int {
    PerformNone = 0,
};

/// The chapter scene's layer: one chapter of one level, from its level description entry to the
/// victory or the fall. It holds the whole state of the running chapter; every rule of chapter play
/// is one of its member functions, spread over one file per concern in this folder.
///
/// Set-up (`init`) reads the level description, builds backdrop, hero, opening character, HUD,
/// platforms and the rest in a fixed order, decides the opening dialogue, unlocks the next level on
/// entering chapter 10 of the newest level and schedules `tick` (and, in story chapter types,
/// `mainLineUpdate`) every 1/60 s. Input only starts jumps; everything else happens in `tick`.
///
/// Ownership: every node member is a plain pointer into the layer's own tree (the layer owns it);
/// the lists hold counted references. Each chapter entry builds a new scene: nothing is reused.
/// HUD nodes may be absent (null) until the HUD is built; the rules touch them only through the
/// guarded helpers below.
class MainGame : public stage::Layer {
  public:
    /// A new scene named "chapter" holding one MainGame for the stored "CurrentLevels" and
    /// "CurrentChapter"; null when the layer cannot be built.
    static stage::Scene* createScene();
    /// Two-phase factory: null when `init` fails.
    static MainGame* create();
    /// Lets go of the lists; the nodes themselves go with the layer's tree.
    ~MainGame() override;
    /// Takes back the HUD buttons lent to the speech bubbles' layout.
    void onExit() override;
    bool init() override;
    /// Also stops the animations of the coins that wait outside the tree to be laid.
    void cleanup() override;

    virtual bool getblockCrush() { return blockCrush; }
    virtual void setblockCrush(bool crush) { blockCrush = crush; }
    virtual Performance getcgPerform() { return cgPerform; }
    virtual void setcgPerform(Performance perform) { cgPerform = perform; }

    // --- set-up and level description (setup.cpp) ------------------------------------------------
    /// Reads the chapter's entry of "levelsGame/levels/level%02d.xml", builds the backdrop, starts
    /// the music and copies the entry's values into the members.
    void initLevel();
    /// Continues the backdrop pictures over a screen of another shape than the design's.
    void fillScreenShape(float backdropSway);
    /// Gives the chapter-play state its start values; time scale 1.0.
    void initDate();
    /// Call-back step: takes `node` off its parent and stops its actions.
    void remove(stage::Node* node);
    /// Keeps the x of the latest accelerometer reading in `tiltX`.
    void onAcceleration(const stage::Acceleration& acceleration, stage::Event* event);

    // --- platform layout (layout.cpp) ------------------------------------------------------------
    /// y of floor `floor`: floor x the play height / 3.36 + 58.
    float floorHeight(int floor) const;
    /// The height the climb is laid out on: the design height, whatever the screen shows.
    static float playHeight();
    void initPlats();
    /// Platforms from "levelsGame/levels/Chapter%02d.xml" (10 x level + chapter).
    void createPlats();
    /// A random column of `maxFloor` platforms from `randomName` frames (types 2 and 12).
    void createRandomPlats();
    /// The goal flag on a goal platform.
    void addTerminus(Platformer* plat);

    // --- touch input and jumps (input.cpp) -------------------------------------------------------
    bool onTouchBegan(stage::Touch* touch, stage::Event* event);
    void onTouchMoved(stage::Touch* touch, stage::Event* event);
    void onTouchEnded(stage::Touch* touch, stage::Event* event);
    /// The automatic jump from a spring platform.
    void comboJump();
    /// The take-off puff and the shrinking shadow.
    void shadowAndJumpEffect();
    /// Level 4: the left/right toggle pair for platform row `number` (rows 0 to 19).
    void createPlatBtn(int number);
    void menuPlatBtnCallback(stage::Ref* sender, int index);
    /// Level 4: shows or hides every existing left and right platform button, with their log lines.
    void showPlatButtons(bool visible);
    /// Shows the item buttons and the gold counter as the stored item state says.
    void btnDisplay();
    /// Clears the landing-margin guides of every platform.
    void cleanLine();

    // --- frame update (frame.cpp) ----------------------------------------------------------------
    void tick(float dt);
    void playUpdate(float dt);
    void platformUpdate(float dt);
    /// The screen change after the third landing of a screen.
    void nextLevel();
    /// Acts on the keys the characters post when their bubbles close.
    void playerUpdate(float dt);

    // --- road blocks and characters (blocks.cpp) -------------------------------------------------
    /// Characters, road blocks, coins and fog points from "levelsGame/levels/setting%02d.xml", in
    /// "block" order up to `maxBlock`.
    void createRoadBlock();

    // --- contact rules (collisions.cpp) ---------------------------------------------------------
    /// Spikes, road blocks, coins, the helper's release, lights and the follower, every frame.
    void crushUpdate(float dt);
    /// At take-off: characters whose trigger band holds the hero start their talk.
    void BKnpcCrush();

    // --- captions (captions.cpp) ------------------------------------------------------------------
    /// The label of entry `number` of the current language's summary file, placed and coloured; null
    /// when the file has no such entry. The caller adds it to the scene.
    stage::Label* summaryCreate(int number);

    // --- head-up display and in-game menus (ChapterHud.cpp) ---------------------------------------
    /// The item buttons, the gold counter, the pause panel, the end buttons and the chapter's menus.
    ChapterHud hud{*this};

    // --- failure and relive (failure.cpp) ---------------------------------------------------------
    /// The three grey platforms below the world, built on the first fall.
    void failPlats();
    /// Every platform back to its first place and direction.
    void platformRestore();
    /// What the hero's voice says after a fall: a relive question, a tip, or the game over.
    void failTalking();
    /// Game over: the frame update stops and the home (and again) buttons show.
    void failCallback();
    void reliveSchedule(int points);
    void getReliveNumber();
    void generalDead();
    void againBtnFalse();
    /// Adds a particle effect at a point of the screen into the play layer, under the bubbles.
    void addUnderBubbles(stage::Node* effect, stage::Vec2 screenPoint);
    /// The energy button dimmed while a speech bubble takes the touches, full while it takes a press.
    void showWhetherEnergyTakesPresses();
    /// The card a fall or a game over shows: what happened and which button leads on (summary
    /// entries, each fitted to the card), above the buttons' row and clear of the hero.
    void showLossCard(std::initializer_list<int> entries);
    /// The buttons that lead on after a fall or a game over, centred in a row under the card.
    void placeLossButtons(bool withAgain);
    void menuAgainCallback(stage::Ref* sender);
    void menuReliveCallback(stage::Ref* sender);
    /// Action key 27 (and 78 in the level-3 form): the answer to the relive question.
    void reliveChoice();
    void reliveChoiceLevel3();

    // --- steps of the rules built later (one file per concern; empty for now) --------------------
    // --- coins (coins.cpp) ------------------------------------------------------------------------
    /// Lays the chapter's coins: all of them, fresh, on the newest chapter (and in type 3), else
    /// those still to be collected. Never in chapter 10.
    void coinsCreate();
    /// Puts coin `index` on the stage with its animation.
    void layCoin(size_t index);
    /// A coin touched by the hero is collected: its value counts once the chapter is won.
    void coinPickup();

    // --- fog, light and colour (ChapterEffects.cpp) ----------------------------------------------
    /// The fog, its lights, the quiet mode and the grey drawing of the memories.
    ChapterEffects effects{*this};
    // --- powers and gifts (items.cpp) --------------------------------------------------------------
    /// Handler of the six power toggles: switches a power on (the others off) or off.
    void menuParticleCallback(stage::Ref* sender);
    /// Restores the stored power at the chapter start.
    void particleCreate();
    /// The particle effect of a power on the hero (or on the torch in the fog chapters).
    void particleSet(Particle kind);
    /// A closed gift box over the end buttons; several stack, each keeping its own kind and count.
    void giftBox(int kind, int count);
    void menuGiftBtnCallback(stage::Ref* sender);
    /// Shows one veil for the stacked gifts (see items.cpp).
    void stackGiftDims();
    void menuCloseGiftBtnCallback(stage::Ref* sender, stage::NinePatchButton::EventType event);
    // --- story main line (story.cpp) --------------------------------------------------------------
    /// One poll of the characters' keys: the per-character story steps, the speech actor's, the
    /// escort checks of chapter -15.
    void mainLineUpdate(float dt);
    /// The position-triggered talks of the memory chapters; checks once and unschedules itself.
    void checkMainPointUpdate(float dt);
    /// The hero's talk that follows the black hole (type 1 only).
    void mainLinkTalking();
    // --- victory and score (victory.cpp) ---------------------------------------------------------
    /// The victory: progress stored, the run's coins made permanent, the victory animation.
    void congratulations();
    /// End of the victory animation: the scene pauses, the end buttons and the score bar come.
    void winCallback(stage::Ref* sender);
    /// The level's coin-value bar with its four reward markers, and the rewards passed.
    void score();
    void playerWinAct();
    void fireWork();
    /// The closing fireworks, then back to the title.
    void finalFantasy();
    void menuNextCallback(stage::Ref* sender);
    void menuAwardBtnCallback(stage::Ref* sender);
    /// Into the story chapter the loading screen announced (-2 after the black hole, -14 after the
    /// memory).
    void jumpNewLevel(stage::Node* veil);

    // --- story set pieces (setpieces.cpp) ----------------------------------------------------------
    /// The captioned opening of hidden chapter -15 (only while the opening talk runs).
    void littleCG();
    void littleCGEnd();
    /// The flight of a flying chapter, every frame instead of the platform update.
    void flyUpdate(float dt);
    /// To the level interlude (levels 1 to 3) or the closing captions of the game (level 4).
    void performanceLoading();
    /// The character is swallowed, the screen shakes and darkens, then `mainLinkTalking`.
    void blackHole();
    void willBeWithYou();
    void devilFluting();
    void devilCome();
    void boom();

    // --- read-outs for tests and tools ----------------------------------------------------------
    int getLevel() const { return level; }
    int getChapter() const { return chapter; }
    int getChapterType() const { return chapterType; }
    Hero* getPlayer() const { return player; }
    Npc* getNpc() const { return npc; }
    stage::Node* getPlayLayer() const { return playLayer; }
    stage::Sprite* getEnergyBtn() const { return energyBtn; }
    const std::vector<stage::RefPtr<Platformer>>& getPlatforms() const { return platforms; }
    Platformer* getCurrentPlat() const { return currentPlat; }
    Platformer* getLastPlat() const { return lastPlat; }

    // The chapter's state. Public like a plain record: the rules of every concern read and write
    // it, and the tests set up situations through it.

    // level description (set-up)
    int level = 0;
    int chapter = 0;
    int signLevel = 0;
    int chapterType = 0; // -1: the stored level or chapter was refused and the chapter is empty
    int maxFloor = 0;
    int maxBlock = 0;
    int heroTalk = 0;
    float firstTime = 0;
    float secondTime = 0;
    int letItGo = 0;
    int timeOut = 0;
    int victory = 0;
    int course = 0;
    std::string displayPlat0, displayPlat1, displayPlat2, displayPlat3;
    std::string randomName;
    int winNumber = 0;
    int levelMP = 0;
    stage::Size visibleSize;

    // scene nodes (set-up)
    stage::Node* playLayer = nullptr;
    stage::Sprite* background = nullptr;
    stage::Sprite* backgroundTop = nullptr;
    stage::Sprite* sceneFar = nullptr;
    stage::Sprite* sceneNear = nullptr;
    stage::Sprite* scene2 = nullptr;
    Hero* player = nullptr;
    Npc* npc = nullptr;
    stage::Sprite* energyBtn = nullptr;
    bool energyEnabled = false;
    bool heroTalkOn = false;
    /// A hidden chapter's opening is playing for the first time: it counts as seen (its
    /// "hideLevel..." key is stored) once it has played and the jump control is back, so a restart
    /// in the middle of it plays it again.
    bool hiddenOpeningPending = false;
    stage::RefPtr<stage::TouchListener> touchListener;
    float tiltX = 0;
    stage::RefPtr<stage::Scheduler> scheduler;
    bool blockCrush = false;
    Performance cgPerform = PerformNone;

    // start values of the other rules
    bool failPlatsPending = false;
    bool escortDone = false;
    float particleSpeed = 0;
    float particleParameter = 0;
    float particleJump = 0;
    float particleFireRange = 0;
    bool fireScale = false;

    // platform layout
    static constexpr std::size_t kMaxPlatforms = 200;
    // the numbers a chapter can have: levels 1..4, chapters -99..99 within their level
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 4;
    static constexpr int kChapterBound = 99;
    static constexpr int kPlatBtnRows = 20;
    static constexpr int kMaxStabsPerPlat = 10;
    std::vector<stage::RefPtr<Platformer>> platforms;
    std::array<stage::Vec2, kMaxPlatforms> platPoint{};
    std::array<int, kMaxPlatforms> platStartDir{};
    int floorCount = 0;
    std::vector<stage::RefPtr<stage::Sprite>> stabs;
    std::vector<int> stabOffset;
    float topPlatY = 0;
    Platformer* currentPlat = nullptr;
    Platformer* screenPlat = nullptr;
    Platformer* lastPlat = nullptr;
    Platformer* firstPlat = nullptr;
    int helpPictureSet = 0;

    // road blocks, characters, coins, fog points (filled by the setting file)
    std::vector<stage::RefPtr<Npc>> npcs;
    std::vector<stage::RefPtr<Npc>> crushNpcs;
    std::vector<stage::RefPtr<stage::Sprite>> blocks;
    std::vector<stage::RefPtr<stage::Sprite>> crushBlocks;
    std::vector<stage::RefPtr<stage::Sprite>> waitBlocks;
    std::vector<stage::RefPtr<stage::Action>> waitBlockActions;
    std::vector<stage::RefPtr<stage::Action>> waitNpcActions;
    bool blocksWaiting = false;
    std::vector<stage::RefPtr<stage::Sprite>> bkCoins;
    std::vector<int> coinValue;
    std::vector<stage::RefPtr<stage::Action>> coinActions;
    std::array<stage::Vec2, 10> fogPoint{};

    // touch and jump
    bool isPressing = false;
    float pressTime = 0;
    float landTime = 0;
    int comboCount = 0;
    bool isStand = false;
    bool isJumping = false;
    bool isCharging = false;
    bool onStartPlat = false;
    bool platMoving = false;
    bool freeX = false;
    bool slowDone = false;
    float jumpSpeed = 0;
    stage::Vec2 jumpStart;
    float carrySpeed = 0;
    std::array<stage::RefPtr<stage::MenuItemToggle>, kPlatBtnRows> leftPlatBtn{};
    std::array<stage::RefPtr<stage::MenuItemToggle>, kPlatBtnRows> rightPlatBtn{};

    // frame update
    bool isPaused = false;
    bool helpLock = false;
    float lmove = 0;
    float heroSpeedX = 0;
    int landCount = 0;
    int jumpScreenNum = 0;
    int maxJumpScreenNum = 0;
    float slowTime = 0;
    int reliveCount = 0;
    bool reliveArmed = false;
    bool fallStarted = false;
    bool stabbed = false;
    bool levelEnding = false;

    // contact rules
    bool flyCrushed = false;
    bool escortActive = false;
    bool escortHalted = false;
    bool queenCrowned = false;
    /// Level 3 chapter 6: the king has met the general (it happens once), and the scene that follows
    /// runs until the king's sacrifice.
    bool kingMetGeneral = false;
    bool meetingRunning = false;
    /// Chapter -15: character #1 keeps 100 below character #0.
    bool followPrincess = true;
    /// The character steps 32 and 36 make; null until then.
    stage::RefPtr<Npc> starryNpc;
    /// The fear's release of step 60; null until then.
    stage::RefPtr<stage::Node> fearRelease;
    /// The flying chapter's failure has been started (it starts once).
    bool flyFailed = false;
    /// Level 3 (the devil's cave): step 48 has taken the flame to the hero, so the follower rule
    /// leaves it there until step 5 hands it back to character #0.
    bool flameWithHero = false;

    // failure
    Platformer* failPlat = nullptr;
    /// The game-over screen is up.
    bool gameOver = false;
    /// The follower was sent back for the current fall (once per fall).
    bool followerSentBack = false;

    // coins of the current attempt (a chapter holds at most ten coins)
    static constexpr std::size_t kMaxCoins = 10;
    std::array<bool, kMaxCoins> coinOnStage{};
    std::array<int, kMaxCoins> coinGot{};
    int coinGotCount = 0;
    int coinTotal = 0;
    bool diamondTaken = false;

    // captions
    stage::PropertyList summaryList;

    // powers and gifts
    /// The power's effect on the hero or the torch; null without a power.
    stage::Node* heroParticle = nullptr;
    int giftKind = 0;
    int giftCount = 0;
    /// One gift box on screen, from closed box to open panel.
    struct Gift {
        int kind = 0;
        int count = 0;
        stage::Sprite* dim = nullptr;
        stage::Menu* boxMenu = nullptr;
        stage::MenuItem* box = nullptr;
        stage::Sprite* glow = nullptr;
        stage::Node* panel = nullptr;
        stage::Ref* closeButton = nullptr;
    };
    std::vector<Gift> gifts;

    // victory
    int storedChapter = 0;
    stage::ProgressBar* scoreBar = nullptr;
    /// The end buttons of the victory are shown (the built-in player's "won").
    bool endButtonsShown = false;
    /// A performance or the black hole took over from the victory.
    bool performanceDone = false;

    // the card a fall or a game over shows; null until then
    stage::Node* lossCard = nullptr;
    float lossRowY = 0; // height of the buttons' row under the loss card; 0 before a loss

  private:
    /// True when `chapterType` is one of the types whose bits are set in `mask` (bit n: type n).
    bool typeIn(unsigned mask) const;
    /// The opening dialogue decision of the set-up.
    void openingTalk();
    /// Shows the jump control at the start of a chapter: cover-eyes in the plain types, the control
    /// and the question button, `heroTalkOn` cleared.
    void openingJumpControl();
    /// Fades the jump control in over 1 s and shows the question button.
    void showJumpControl();
    /// Level 1, chapters 1 and 2 hide the gold counter.
    void showGold(bool shown);
    /// Level 2 outside chapter -15 with the sun power chosen: the hero's light grows while pressing.
    bool sunLight() const;
    /// Stops the light's growth and shrinks it back (logging `fireLog` or `plainLog`).
    void shrinkHeroLight(const char* fireLog, const char* plainLog);
    /// The common tail of a release: the quite button and the stored "quite", the light.
    void releaseTail();
    /// A character row of the setting file: created, and placed when its "name" condition holds.
    void placeCharacter(const stage::PlistRow& row);
    /// A block row of the setting file: an obstacle, a parked obstacle, a coin or a decoration.
    void placeBlock(const stage::PlistRow& row);
    /// Builds the move (1) or rotate (2) action of a row; runs it, or parks it in `parked` when the
    /// row's "startact" says it waits for the first press.
    void startOrPark(stage::Node* target, const stage::PlistRow& row, int action,
                     std::vector<stage::RefPtr<stage::Action>>& parked);
    /// The skeleton vanishing at `at` (grey in a memory) and the fear phantom rising there, running
    /// `fearAction`.
    void fearAppears(const stage::Vec2& at, bool grey, stage::Action* fearAction);
    /// Level 4: spikes ride their platforms and hurt the hero.
    void stabRules();
    /// The helper lets go of the jump control at the ideal hold.
    void helperRelease();
    /// The character that flees ahead of the hero (level 3, chapter -15) and the one that rides it.
    void followerRules();
    /// Sets the four jump multipliers, in the members and in the store.
    void storeMultipliers(float speed, float parameter, float jump, float fireRange);
    /// Shows or hides the end buttons the chapter type offers after a victory.
    void showEndButtons(bool shown);
    /// The coin rewards of the level for its new coin value `mp`.
    void grantRewards(int mp, bool& smokeGranted);
    /// A Feather of Return with its gift box.
    void grantRelive();
    /// Only levels 1 and 2 have an award chapter for the diamond.
    bool awardLeadsOn() const;
    /// The gift whose closed box (or, with `byPanel`, whose close button) is `sender`.
    Gift* giftOf(stage::Ref* sender, bool byPanel);
    void handleItemKey(Npc* who);
    void handleScriptedTalk(Npc* who);
    void handleActionKey();
    /// Character #`index`, or null (logged) when the chapter has fewer characters.
    Npc* npcAt(size_t index) const;
    /// One per-character story step for `who`'s key; false when no step names the key.
    bool runNpcStep(Npc* who, int key);
    /// One step of the speech actor's key; false when no step names it.
    bool runMainStep(int key);
    void levelThreeMeeting();
    void escortChecks();
    /// A new story character at the hero's position on the play layer.
    Npc* storyNpc(int number, int dialog);

    // The HUD and the effects build and move their nodes through the same guards.
    friend class ChapterEffects;
    friend class ChapterHud;

    // The one guard for HUD nodes that may not exist yet.
    static void showNode(stage::Node* node, bool shown);
    static void showButton(stage::MenuItem* item, bool shown, bool enabled);
    static void showCount(stage::Label* label, int count);
    static void placeNode(stage::Node* node, const stage::Vec2& at);
    /// Runs `action` on `node`; without the node the action is simply dropped.
    static void runOn(stage::Node* node, stage::Action* action);
    static void stopOn(stage::Node* node);
    /// Opacity 0, shown, then faded in over `duration`.
    static void fadeInNode(stage::Node* node, float duration);
    static void addTo(stage::Node* parent, stage::Node* child, int z);
};
