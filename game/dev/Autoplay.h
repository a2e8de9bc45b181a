#pragma once

#include "stage/base/RefPtr.h"
#include "stage/base/Vec2.h"
#include "stage/storage/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

class MainGame;

namespace stage {
class Scene;
} // namespace stage

/// The built-in player of `--autoplay`: climbs the chapter of the stored "CurrentLevels" and
/// "CurrentChapter" with nothing but the touches a person makes on the energy button.
///
/// A player's only skill here is how long the button is held: while it is held the platforms move,
/// and the release launches the jump. The player learns a chapter as a person does, by retrying:
/// each attempt rebuilds the chapter scene from the same stored settings and the same random seed,
/// replays the hold times already found, then tries the next candidate hold for the press it is
/// learning (first every tenth of a second, 0, 6, 12, ... frames; only if that whole pass finds no
/// climb, every frame). A candidate that clears its press is kept; one that fails starts the next
/// attempt; when no candidate clears a press, the player goes back to the press before and tries
/// its next hold. Which presses there are follows from the chapter type: in the types that switch
/// the jump control off after a launch there is one press per screen (spring platforms carry the
/// chain, the third landing changes the screen); elsewhere the hero jumps from every landing. In a
/// random column of type 12 every platform but the first throws the hero on and the jump control
/// never comes back: the first press carries the whole climb, so only the goal clears it.
///
/// The flying chapter (type 10) has no landings: after the launch every release flaps. There the
/// player taps whenever the hero sinks and a flap would rise clear of every cloud of fear, judged
/// from where the clouds are and how fast they drift (a person watching them); a flight that still
/// ends in a fall is flown again with the next of `kFlightStyles` (a wider berth, a later flap).
///
/// It prints "[autoplay] goal t=SECONDS" when the hero stands on the goal platform, or
/// "[autoplay] stuck t=SECONDS" when no hold clears a press; then `finished` turns true. Either way it
/// prints the "firsttime" and "secondtime" values for the chapter's entry in the level description.
///
/// It never moves the hero or a platform itself: touches go through the director's event
/// dispatcher, and it only reads the chapter's public state. It owns nothing of the scene but a
/// reference to the attempt it is playing. Call `begin` once the stored settings are in place and
/// before any scene runs, then `step` before every fixed step of the director.
class Autoplay {
  public:
    /// In the chapters of one press per screen the platforms move only while the button is held:
    /// holds are tried up to this many frames (15 s).
    static constexpr int kMaxHoldFrames = 900;
    /// Elsewhere the platforms never stop, and a looping platform comes round in up to about 20 s:
    /// holds are tried up to this many frames (40 s).
    static constexpr int kMaxWaitFrames = 2400;
    /// Holds are tried every this many frames first (a whole pass, going back where needed), then, if
    /// that finds no climb, every frame.
    static constexpr int kStride = 6;
    static_assert(kMaxHoldFrames % kStride == 0 && kMaxWaitFrames % kStride == 0);
    /// A chapter that takes more attempts than this is given up as stuck.
    static constexpr int kMaxAttempts = 100000;

    /// `seed` is given to the random numbers at the start of every attempt. `givenHolds` are the
    /// first presses' holds in frames, played as they are and never tried again (a chapter's author
    /// tuning one screen at a time); `maxHoldFrames` above 0 caps every hold tried (rounded down to
    /// a tenth of a second); `coarseOnly` tries the tenths of a second alone.
    explicit Autoplay(std::uint64_t seed, std::vector<int> givenHolds = {}, int maxHoldFrames = 0,
                      bool coarseOnly = false);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// With tracing on, every attempt prints "[autoplay] attempt" and then the hero's position in
    /// the play layer every third step ("[autoplay] hero x=X y=Y"): authors place coins on a climb
    /// with it (scripts/place-coins).
    void setTraceHero(bool trace) { traceHero_ = trace; }
    /// Remembers the stored settings every attempt starts from.
    void begin();
    /// Plays one fixed step's worth of touches; call it before the director's step.
    void step();
    /// True once the goal is reached or the player is stuck.
    bool finished() const { return outcome_ != Outcome::Playing; }
    /// True when the player gave up on a press.
    bool stuck() const { return outcome_ == Outcome::Stuck; }
    /// The hero has reached the goal (the victory may still be playing).
    bool reachedGoal() const { return phase_ == Phase::Celebrating || outcome_ == Outcome::Goal; }
    /// The hold of every press cleared so far, in frames of 1/60 s.
    std::vector<int> holds() const;
    /// Attempts started so far.
    int attempts() const { return attempts_; }

    /// True in the chapter types whose launch switches the jump control off (0, 1, 3, 4, 8, 9, 11,
    /// 12): one press per screen.
    static bool onePressPerScreen(int chapterType);
    /// The longest hold tried in a chapter type, in frames.
    static int maxHold(int chapterType);
    /// The hold of the `index`-th try of a press (0, 6, 12, ... then 1, 7, 13, ...), every hold from
    /// 0 to `maxHold` exactly once.
    static int holdOfTry(int index, int maxHold);
    /// The value for "firsttime" / "secondtime" that makes the helper item hold for `frames` frames:
    /// the helper releases at the first frame its press time reaches the value, so the value sits
    /// half a frame below the release frame and float sums cannot move it by a frame.
    static float helperTime(int frames);
    /// Seconds as the traces print them: at most two decimals, no trailing zeros.
    static std::string formatSeconds(double seconds);

    /// A cloud of the flying chapter as the player sees it: its box in the play layer and its drift
    /// per second.
    struct Cloud {
        float minX, maxX, minY, maxY;
        float driftX, driftY;
    };
    /// Whether a flap now, from (`x`, `y`) with the launch `launch` against `gravity`, keeps the hero
    /// out of every cloud (each widened by `margin`) for as long as he rises: only a rising hero is
    /// knocked back.
    static bool flapIsClear(float x, float y, float launch, float gravity, const std::vector<Cloud>& clouds,
                            float margin);
    /// The ways of flying tried one after the other before a flight is given up.
    static constexpr int kFlightStyles = 8;

    /// A speech bubble is up (it takes every touch until it closes).
    static bool talking(const MainGame& game);

  private:
    enum class Outcome { Playing, Goal, Stuck };
    enum class Phase { Starting, Waiting, Holding, Flying, Celebrating };

    struct Press {
        int frames = 0;
        int screen = 0;   // screens climbed when the press began
        int tryIndex = 0; // the try that found it
        int travel = 0;   // frames the platforms had moved before the press (where they never wait)
    };
    /// The frames of this attempt the platforms have moved so far.
    long long movingFrames_ = 0;

    void startAttempt();
    void restoreSettings();
    MainGame* runningGame() const;
    bool canPress(const MainGame& game) const;
    void press(MainGame& game);
    void release(MainGame& game);
    void follow(MainGame& game);
    bool failed(const MainGame& game) const;
    bool progressed(const MainGame& game) const;
    /// The press just played cleared its screen or landing: a new one is remembered.
    void keepPress();
    void pressFailed();
    void finish(Outcome outcome);
    /// After the goal: waits for the victory to play out (its end buttons, or the performance that
    /// takes over), so that what the victory stores is written, and prints "won".
    void celebrate(const MainGame* game);
    /// The flying chapter after the launch: taps to flap, and judges the flight.
    void fly(MainGame& game);
    std::vector<Cloud> cloudsOf(const MainGame& game);
    int flightStyle_ = 0;
    std::vector<stage::Vec2> cloudsBefore_; // where the clouds were a step ago
    int celebratingSince_ = 0;
    bool traceHero_ = false;
    /// The longest a victory may take to show its end buttons.
    static constexpr int kMaxCelebrationFrames = 60 * 60;

    std::uint64_t seed_;
    std::vector<stage::Settings::Entry> startSettings_;
    std::vector<Press> known_;
    int candidate_ = 0; // the try of the press being learned
    /// Where the platforms never stop, the tries of a press are ordered by a forecast of where each
    /// hold comes down (the landings first); the order is kept for the press it was made for.
    int forecastTry(const MainGame& game, int index);
    int travelBeforePress(const MainGame& game) const;
    int travelAtPress_ = 0;
    /// A question in a bubble is answered with its first button once it has been read.
    void answerQuestion(const MainGame& game);
    long long questionSince_ = -1;
    std::size_t forecastPress_ = static_cast<std::size_t>(-1);
    std::size_t forecastKnown_ = 0;
    std::vector<int> forecastOrder_;
    int maxHold_ = kMaxHoldFrames;
    int maxHoldOverride_ = 0;
    bool coarseOnly_ = false;
    bool everyFrame_ = false; // the second pass, after the tenths of a second found no climb
    std::size_t given_ = 0;   // presses at the front of known_ that are never tried again
    int attempts_ = 0;
    Outcome outcome_ = Outcome::Playing;

    // the attempt being played
    stage::RefPtr<stage::Scene> scene_;
    Phase phase_ = Phase::Starting;
    long long frame_ = 0; // frames the attempt's scene has run
    std::size_t pressIndex_ = 0;
    int holdLeft_ = 0;
    int holdFrames_ = 0;
    int screenAtPress_ = 0;
    bool launched_ = false;
    long long releasedAt_ = 0;
    long long standingSince_ = -1;
    int landedAt_ = 1; // the hero's location on its platform at the last landing
    long long waitingSince_ = 0;
};
