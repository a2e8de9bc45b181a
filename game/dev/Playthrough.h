#pragma once

#include "stage/base/RefPtr.h"
#include "stage/base/Vec2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Autoplay;
class MainGame;

namespace stage {
class Node;
class Scene;
} // namespace stage

/// A player for the whole game, built into the runner (`--playthrough`): from the stored state it
/// goes through the loading scene, the tutorial, the title, level selection (the newest unlocked
/// level), chapter selection (the newest chapter, or the hidden-chapter button once it shows), each
/// chapter as the built-in chapter player (`Autoplay`) climbs it, the end buttons (next, award, or
/// home where that is the only one) and the interludes (next). It acts only by touches through the
/// event dispatcher, as a person would; questions in speech bubbles take the answers given, in order
/// (then the first).
///
/// It prints "[playthrough] scene NAME t=S" for every scene it meets, "[playthrough] won level L
/// chapter C t=S" for every chapter won, and ends with "[playthrough] end t=S" when there is nothing
/// further to play or "[playthrough] stuck t=S: REASON".
class Playthrough {
  public:
    /// `answers`: 1 (first button) or 2 (second) per question met, in order; `seed` and
    /// `maxHoldFrames` are handed to the chapter player.
    Playthrough(std::uint64_t seed, std::vector<int> answers, int maxHoldFrames);
    /// Plays the tutorial only (the built-in player's `--autoplay --scene tutorial`): it ends when the
    /// tutorial is passed, printing "[autoplay] won t=S", or stuck when no hold passes it.
    void tutorialOnly() { tutorialOnly_ = true; }
    ~Playthrough();
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    /// One fixed step's worth of touches; call it before the director's step.
    void step();
    bool finished() const { return done_; }
    bool stuck() const { return stuck_; }

  private:
    void onScene(stage::Scene* scene, const std::string& name);
    /// Taps `node` (a button) where it is drawn: a touch down now and up at the next step.
    void tap(stage::Node* node);
    /// A tap at a design point.
    void tapAt(const stage::Vec2& point);
    /// A question's answer buttons, when a speech bubble with buttons is up and they have appeared.
    bool answerQuestion(stage::Node* root);
    void playChapter(MainGame& game);
    /// A person standing still taps the characters around them once (questions such as the
    /// ferryman's or the egg's are asked only that way): taps one untapped character that stands in
    /// view, away from the buttons, when the hero stands ready to jump. True when it tapped.
    bool tapCharacter(MainGame& game);
    /// The black-hole chapter is climbed wearing the meteor, as its star asks, and every other
    /// chapter with no power: the pause panel is opened, the power chosen or taken off and the
    /// panel closed. True while it is at it.
    bool wearMeteor(MainGame& game);
    /// The hero stands ready to jump, no bubble is up and the last tap has had its effect.
    bool readyToJump(const MainGame& game) const;
    /// Remembers a win of the chapter behind a level's hidden button, which is then not taken again.
    void noteHiddenWin(int level, int chapter);
    /// The tutorial: press the control once it shows, hold it, let go; a failure's again button
    /// restarts it and the next hold of the list is tried.
    void playTutorial(stage::Scene* scene);
    void endButtons(MainGame& game);
    void finish(bool stuck, const std::string& reason);
    double now() const;

    std::uint64_t seed_;
    std::vector<int> answers_;
    std::size_t nextAnswer_ = 0;
    int maxHoldFrames_;
    long long frame_ = 0;
    bool done_ = false;
    bool stuck_ = false;

    stage::RefPtr<stage::Scene> scene_;
    std::string sceneName_;
    long long sceneSince_ = 0;
    bool lifting_ = false; // a tap's finger is down and goes up at the next step
    stage::Vec2 liftAt_;
    long long lastTap_ = -1000;

    /// The chapter scene left by an end button: it still runs while the next one fades in.
    /// Held, so that the scene that follows cannot take its address while it is still told apart.
    stage::RefPtr<stage::Scene> leaving_;
    std::unique_ptr<Autoplay> chapterPlayer_;
    /// The chapter player's attempt the taps and answers below belong to: every attempt starts from
    /// the same stored state, so it taps the same characters and meets the same questions again.
    int attemptSeen_ = -1;
    std::size_t chapterAnswers_ = 0; // the next answer when the chapter began
    std::vector<const stage::Node*> tapped_;
    const stage::Node* answered_ = nullptr; // the last bubble answered, and when
    long long answeredAt_ = -1000;
    bool changingPower_ = false; // the pause panel is open to change the power
    const stage::Node* asking_ = nullptr; // the question on screen, and since when
    long long askedAt_ = 0;
    int playingLevel_ = 0;
    int playingChapter_ = 0;
    bool chapterWon_ = false;
    long long wonAt_ = 0;
    int lastWonGlobal_ = -1000;
    std::vector<int> hiddenWon_; // the levels whose hidden chapter has been won
    bool towerAgain_ = false;    // the High Tower was climbed before Starry came home
    int repeatWins_ = 0;

    bool tutorialOnly_ = false;
    enum class TutorialPhase { Waiting, Holding, Released };
    TutorialPhase tutorialPhase_ = TutorialPhase::Waiting;
    stage::Scene* tutorialScene_ = nullptr;
    std::size_t tutorialTry_ = 0;
    int holdLeft_ = 0;
    stage::Vec2 holdAt_;
};
