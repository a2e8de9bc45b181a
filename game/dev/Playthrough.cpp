#include "game/dev/Playthrough.h"

#include "game/actors/Npc.h"
#include "game/actors/PopupLayer.h"
#include "game/dev/Autoplay.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "game/menus/Level.h"
#include "game/menus/LevelsGame.h"
#include "game/menus/StartGame.h"
#include "game/tutorial/FirstPlay.h"
#include "stage/base/Rect.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/MenuItem.h"
#include "stage/menus/MenuItemImage.h"
#include "stage/menus/MenuItemSprite.h"
#include "stage/menus/MenuItemToggle.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kStep = 1.0 / 60;
// A person looks before tapping: a screen is read for a moment, a button waits to be seen.
constexpr int kLookFrames = 45;
constexpr int kBetweenTaps = 20;
// A question's buttons show within this many frames, or never.
constexpr long long kButtonsPatience = 12 * 60;
// An answered bubble is gone well within this many frames.
constexpr long long kAnswerClosing = 120;
// Nothing to press for this long on a menu screen: the player has nothing further to do there.
constexpr int kMenuPatience = 60 * 30;
// The tutorial's holds, tried in this order until one passes it: after the press the hero speaks,
// charges and says "Now!" at about 4.8 s; a person lets go a moment later.
constexpr int kTutorialHolds[] = {360, 330, 400, 300, 450, 270, 500, 560, 620};
// The end of the victory: its buttons fade in over 1.2 s after the animation.
constexpr int kVictoryPatience = 60 * 20;

bool shownOnScreen(const stage::Node* node) {
    for (const stage::Node* n = node; n; n = n->getParent())
        if (!n->isVisible())
            return false;
    return node->getDisplayedOpacity() == 255;
}

stage::Vec2 worldCentre(const stage::Node* node) {
    const stage::Size size = node->getContentSize();
    const stage::Vec2 anchor = node->getAnchorPoint();
    const stage::Vec2 local(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    const stage::Vec2 inParent = node->getPosition() + local;
    return node->getParent() ? node->getParent()->convertToWorldSpace(inParent) : inParent;
}

void walk(stage::Node* node, const std::function<void(stage::Node*)>& visit) {
    visit(node);
    for (const auto& child : node->getChildren())
        walk(child.get(), visit);
}

template <class T> T* findIn(stage::Scene* scene) {
    for (const auto& child : scene->getChildren())
        if (auto* found = dynamic_cast<T*>(child.get()))
            return found;
    return nullptr;
}

std::vector<stage::MenuItem*> buttonsShown(stage::Node* root) {
    std::vector<stage::MenuItem*> shown;
    walk(root, [&shown](stage::Node* n) {
        if (auto* item = dynamic_cast<stage::MenuItem*>(n); item && item->isEnabled() && shownOnScreen(item))
            shown.push_back(item);
    });
    return shown;
}

} // namespace

Playthrough::Playthrough(std::uint64_t seed, std::vector<int> answers, int maxHoldFrames)
    : seed_(seed), answers_(std::move(answers)), maxHoldFrames_(maxHoldFrames) {}

Playthrough::~Playthrough() = default;

double Playthrough::now() const {
    return static_cast<double>(frame_) * kStep;
}

void Playthrough::finish(bool stuck, const std::string& reason) {
    done_ = true;
    stuck_ = stuck;
    if (stuck)
        std::printf("[playthrough] stuck t=%.2f: %s\n", now(), reason.c_str());
    else
        std::printf("[playthrough] end t=%.2f\n", now());
    std::fflush(stdout);
}

void Playthrough::tapAt(const stage::Vec2& point) {
    stage::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(point);
    lifting_ = true;
    liftAt_ = point;
    lastTap_ = frame_;
}

void Playthrough::tap(stage::Node* node) {
    if (node)
        tapAt(worldCentre(node));
}

void Playthrough::step() {
    if (done_)
        return;
    ++frame_;
    if (lifting_) {
        lifting_ = false;
        stage::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(liftAt_);
        return;
    }
    stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    if (!scene)
        return;
    const std::string name = scene->getName();
    if (!name.empty() && name != chapterSceneName && chapterPlayer_) {
        // a performance may take the chapter's place before its victory shows any button
        if (!chapterWon_ && chapterPlayer_->reachedGoal()) {
            std::printf("[playthrough] won level %d chapter %d t=%.2f\n", playingLevel_, playingChapter_, now());
            std::fflush(stdout);
            noteHiddenWin(playingLevel_, playingChapter_);
        }
        chapterPlayer_.reset();
        chapterWon_ = false;
    }
    if (name != sceneName_) {
        sceneName_ = name;
        sceneSince_ = frame_;
        if (!name.empty()) {
            std::printf("[playthrough] scene %s t=%.2f\n", name.c_str(), now());
            std::fflush(stdout);
        }
    }
    scene_ = scene;
    if (name.empty())
        return; // a transition between scenes
    onScene(scene, name);
}

bool Playthrough::answerQuestion(stage::Node* root) {
    PopupLayer* question = nullptr;
    walk(root, [&question](stage::Node* n) {
        if (auto* popup = dynamic_cast<PopupLayer*>(n); popup && popup->getHasButton() && shownOnScreen(popup))
            question = popup;
    });
    if (!question) {
        asking_ = nullptr; // a later bubble may take the same address: it is a new question
        return false;
    }
    // a bubble already answered stays up while it closes: it takes no second answer
    if (question == answered_ && frame_ - answeredAt_ < kAnswerClosing)
        return true;
    std::vector<stage::NinePatchButton*> buttons;
    walk(question, [&buttons](stage::Node* n) {
        if (auto* button = dynamic_cast<stage::NinePatchButton*>(n); button && shownOnScreen(button))
            buttons.push_back(button);
    });
    if (question != asking_) {
        asking_ = question;
        askedAt_ = frame_;
    }
    if (frame_ - lastTap_ < kBetweenTaps)
        return true;
    if (buttons.empty()) {
        // the buttons are still appearing; a question whose buttons never show (drawn under a fading
        // layer) is answered by a touch on the bubble, which takes it as the first answer
        if (frame_ - askedAt_ < kButtonsPatience)
            return true;
        answered_ = question;
        answeredAt_ = frame_;
        std::printf("[playthrough] answer 1 (no buttons showed) t=%.2f\n", now());
        tap(question);
        return true;
    }
    const int answer = nextAnswer_ < answers_.size() ? answers_[nextAnswer_] : 1;
    ++nextAnswer_;
    stage::NinePatchButton* first = question->getFirstButton();
    stage::NinePatchButton* chosen = first;
    if (answer == 2)
        for (stage::NinePatchButton* button : buttons)
            if (button != first)
                chosen = button;
    answered_ = question;
    answeredAt_ = frame_;
    std::printf("[playthrough] answer %d t=%.2f\n", chosen == first ? 1 : 2, now());
    tap(chosen ? static_cast<stage::Node*>(chosen) : question);
    return true;
}

void Playthrough::onScene(stage::Scene* scene, const std::string& name) {
    const long long onScreen = frame_ - sceneSince_;
    if (answerQuestion(scene))
        return;
    if (frame_ - lastTap_ < kBetweenTaps)
        return;

    if (name == chapterSceneName) {
        if (scene == leaving_.get())
            return;
        leaving_ = nullptr; // the next chapter runs
        if (auto* game = findIn<MainGame>(scene))
            playChapter(*game);
        return;
    }
    if (onScreen < kLookFrames)
        return;

    if (name == loadingSceneName) {
        tapAt(stage::ScreenAnchors::center()); // skips the logos
        return;
    }
    if (name == titleSceneName) {
        if (auto* title = findIn<StartGame>(scene); title && title->getStartBtn())
            tap(title->getStartBtn());
        return;
    }
    if (name == levelsSceneName) {
        if (auto* levels = findIn<Level>(scene)) {
            for (int level = std::clamp(get(keys::Levels), 1, 4); level >= 1; --level) {
                stage::MenuItem* button = levels->getLevelBtn(level);
                if (button && button->isEnabled() && shownOnScreen(button)) {
                    tap(button);
                    return;
                }
            }
            if (onScreen > kMenuPatience)
                finish(true, "level selection offers no level");
        }
        return;
    }
    if (name == chaptersSceneName) {
        auto* chapters = findIn<LevelsGame>(scene);
        if (!chapters)
            return;
        const int level = get(keys::CurrentLevels);
        if (towerAgain_ && get(keys::StarryWillComeBack)) {
            towerAgain_ = false;
            hiddenWon_.erase(std::remove(hiddenWon_.begin(), hiddenWon_.end(), 1), hiddenWon_.end());
        }
        // a level's hidden chapter is played once; after it the newest chapter again
        if (stage::MenuItem* hidden = chapters->getHideBtn();
            hidden && hidden->isEnabled() && shownOnScreen(hidden) &&
            std::find(hiddenWon_.begin(), hiddenWon_.end(), level) == hiddenWon_.end()) {
            tap(hidden);
            return;
        }
        const int newest = std::clamp(get(keys::Chapter) - 10 * (level - 1), 1, 10);
        for (int n = newest; n >= 1; --n) {
            stage::MenuItem* button = chapters->getChapterBtn(n);
            if (button && button->isEnabled() && shownOnScreen(button)) {
                tap(button);
                return;
            }
        }
        // level 3's story screen has one button of its own
        const std::vector<stage::MenuItem*> shown = buttonsShown(scene);
        for (stage::MenuItem* button : shown)
            if (button != chapters->getBackBtn()) {
                tap(button);
                return;
            }
        if (onScreen > kMenuPatience)
            finish(true, "chapter selection offers no chapter");
        return;
    }
    if (name == tutorialSceneName) {
        playTutorial(scene);
        return;
    }
    // the interlude and any other screen: its one button leads on
    const std::vector<stage::MenuItem*> shown = buttonsShown(scene);
    if (!shown.empty()) {
        tap(shown.back());
        return;
    }
    if (onScreen > kMenuPatience)
        finish(true, "nothing to press in the scene \"" + name + "\"");
}

void Playthrough::playTutorial(stage::Scene* scene) {
    auto* tutorial = findIn<FirstPlay>(scene);
    if (!tutorial)
        return;
    if (scene != tutorialScene_) { // a new tutorial, or the same one started again
        tutorialScene_ = scene;
        tutorialPhase_ = TutorialPhase::Waiting;
    }
    auto* dispatcher = stage::Director::getInstance()->getEventDispatcher();
    switch (tutorialPhase_) {
    case TutorialPhase::Waiting:
        if (tutorial->jumpBtnEnabled && tutorial->energyBtn && shownOnScreen(tutorial->energyBtn)) {
            holdAt_ = worldCentre(tutorial->energyBtn);
            holdLeft_ = kTutorialHolds[tutorialTry_ % std::size(kTutorialHolds)];
            dispatcher->dispatchTouchBegan(holdAt_);
            lastTap_ = frame_;
            tutorialPhase_ = TutorialPhase::Holding;
        } else if (frame_ - sceneSince_ > kMenuPatience) {
            finish(true, "the tutorial's jump control never came");
        }
        return;
    case TutorialPhase::Holding:
        if (--holdLeft_ <= 0) {
            dispatcher->dispatchTouchEnded(holdAt_);
            lastTap_ = frame_;
            tutorialPhase_ = TutorialPhase::Released;
        }
        return;
    case TutorialPhase::Released:
        break;
    }
    if (tutorial->nextBtn && tutorial->nextBtn->isEnabled() && shownOnScreen(tutorial->nextBtn)) {
        if (tutorialOnly_) {
            done_ = true;
            std::printf("[autoplay] won t=%.2f\n", now());
            std::printf("[autoplay] tutorial hold %d frames\n", kTutorialHolds[tutorialTry_ % std::size(kTutorialHolds)]);
            std::fflush(stdout);
            return;
        }
        tap(tutorial->nextBtn);
        return;
    }
    if (tutorial->againBtn && tutorial->againBtn->isEnabled() && shownOnScreen(tutorial->againBtn)) {
        if (++tutorialTry_ >= std::size(kTutorialHolds)) {
            finish(true, "no hold passes the tutorial");
            return;
        }
        tap(tutorial->againBtn);
    }
}

void Playthrough::playChapter(MainGame& game) {
    // a victory may lead straight into another chapter (the black hole, the end of a memory)
    if (chapterWon_ && (game.level != playingLevel_ || game.chapter != playingChapter_)) {
        chapterPlayer_.reset();
        chapterWon_ = false;
    }
    if (chapterWon_) {
        endButtons(game);
        return;
    }
    if (!chapterPlayer_) {
        chapterPlayer_ = std::make_unique<Autoplay>(seed_, std::vector<int>{}, maxHoldFrames_, false);
        chapterPlayer_->begin();
        chapterAnswers_ = nextAnswer_;
        attemptSeen_ = -1;
        playingLevel_ = game.level;
        playingChapter_ = game.chapter;
    }
    if (chapterPlayer_->attempts() != attemptSeen_) {
        attemptSeen_ = chapterPlayer_->attempts();
        tapped_.clear();
        nextAnswer_ = chapterAnswers_;
    }
    if (wearMeteor(game) || tapCharacter(game))
        return;
    chapterPlayer_->step();
    if (!chapterPlayer_->finished())
        return;
    if (chapterPlayer_->stuck()) {
        finish(true, "level " + std::to_string(playingLevel_) + " chapter " + std::to_string(playingChapter_) +
                         " not climbed");
        return;
    }
    std::printf("[playthrough] won level %d chapter %d t=%.2f\n", playingLevel_, playingChapter_, now());
    std::fflush(stdout);
    noteHiddenWin(playingLevel_, playingChapter_);
    const int global = 10 * (playingLevel_ - 1) + playingChapter_;
    repeatWins_ = global == lastWonGlobal_ ? repeatWins_ + 1 : 0;
    lastWonGlobal_ = global;
    if (repeatWins_ > 0) {
        finish(false, "");
        return;
    }
    // a victory that restarts the scene as another chapter (the end of the memory of the gate) is
    // played on from there; any other waits for its end buttons
    if (game.level != playingLevel_ || game.chapter != playingChapter_) {
        chapterPlayer_.reset();
        return;
    }
    chapterWon_ = true;
    wonAt_ = frame_;
}

bool Playthrough::wearMeteor(MainGame& game) {
    constexpr int kMeteor = 2; // the meteor's place among the powers of the pause panel
    // worn for the black hole only: the other chapters are climbed as they were tuned, with no power
    const int wanted = game.chapterType == 1 && get(keys::meteor) ? kMeteor : 0;
    const int worn = get(keys::particleChoice);
    if (!game.isPaused)
        changingPower_ = false;
    // a pause this player did not open for the power (a gift, the fall) is none of its business
    if (game.levelEnding || (!game.isPaused && worn == wanted) || (game.isPaused && !changingPower_))
        return false;
    if (!game.isPaused) {
        if (!readyToJump(game) || !game.hud.pauseBtn || !shownOnScreen(game.hud.pauseBtn))
            return false;
        std::printf("[playthrough] %s t=%.2f\n", wanted ? "wear the meteor" : "take the power off", now());
        tap(game.hud.pauseBtn);
        changingPower_ = true;
        return true;
    }
    if (frame_ - lastTap_ < kBetweenTaps)
        return true;
    if (worn != wanted) {
        // choosing the meteor, or touching the power worn again to take it off
        stage::MenuItemToggle* toggle = game.hud.toggleOfChoice(wanted ? wanted : worn);
        if (toggle && shownOnScreen(toggle)) {
            tap(toggle);
            return true;
        }
    }
    if (game.hud.returnBtn && shownOnScreen(game.hud.returnBtn))
        tap(game.hud.returnBtn);
    return true;
}

bool Playthrough::readyToJump(const MainGame& game) const {
    if (!game.energyEnabled || !game.energyBtn || !shownOnScreen(game.energyBtn) || !game.isStand ||
        game.isPressing || game.isPaused || game.levelEnding || !game.player || frame_ - lastTap_ < kBetweenTaps)
        return false;
    return !Autoplay::talking(game);
}

void Playthrough::noteHiddenWin(int level, int chapter) {
    // the chapters behind each level's hidden button (level 3's is its story button without the war);
    // the High Tower is climbed again once Starry has come home, for its meteor shower
    if (level == 1 && chapter == -3 && !get(keys::StarryWillComeBack))
        towerAgain_ = true;
    if ((level == 1 && chapter == -3) || (level == 2 && chapter == -15) || (level == 3 && chapter == -28))
        hiddenWon_.push_back(level);
}

bool Playthrough::tapCharacter(MainGame& game) {
    // the memories are watched, not talked to: a tap restarts their talks (the escort of the night
    // begins again when its princess is tapped)
    if (game.chapter == -14 || game.chapter == -15 || !readyToJump(game))
        return false;
    // a touch is matched to the characters as if the view stood still at its screen: not while the
    // view still scrolls to it
    if (game.getPlayLayer() && game.getPlayLayer()->getNumberOfRunningActions() > 0)
        return false;
    const stage::Vec2 low = stage::ScreenAnchors::leftBottom(), high = stage::ScreenAnchors::rightTop();
    for (const auto& who : game.npcs) {
        const Npc* character = who.get();
        if (!character || !character->getParent() || !character->GetSprite() || !shownOnScreen(character->GetSprite()))
            continue;
        // characters that speak by themselves at a take-off are never tapped
        if (std::find(game.crushNpcs.begin(), game.crushNpcs.end(), who) != game.crushNpcs.end())
            continue;
        if (std::find(tapped_.begin(), tapped_.end(), character) != tapped_.end())
            continue;
        // a point of the figure clear of every button of the head-up display (its left column of
        // items reaches low over the start platform, where the short characters stand)
        const stage::Vec2 centre = character->getParent()->convertToWorldSpace(character->getPosition());
        const stage::Size size = character->GetSprite()->getContentSize();
        std::vector<stage::Rect> buttons;
        for (const stage::Node* button : {static_cast<const stage::Node*>(game.energyBtn),
                                          static_cast<const stage::Node*>(game.hud.pauseBtn),
                                          static_cast<const stage::Node*>(game.hud.questionBtn),
                                          static_cast<const stage::Node*>(game.hud.helperBtn),
                                          static_cast<const stage::Node*>(game.hud.quiteBtn),
                                          static_cast<const stage::Node*>(game.hud.reliveBtn)}) {
            if (!button || !button->isVisible())
                continue;
            const stage::Vec2 at = worldCentre(button);
            const stage::Size box = button->getContentSize();
            buttons.emplace_back(at.x - box.width / 2 - 20, at.y - box.height / 2 - 20, box.width + 40,
                                 box.height + 40);
        }
        stage::Vec2 at;
        bool clear = false;
        for (const stage::Vec2 offset : {stage::Vec2(0, 0.3f), stage::Vec2(0, 0), stage::Vec2(-0.3f, 0),
                                         stage::Vec2(0.3f, 0), stage::Vec2(0, -0.3f)}) {
            const stage::Vec2 point = centre + stage::Vec2(offset.x * size.width, offset.y * size.height);
            clear = point.x >= low.x + 20 && point.x <= high.x - 20 && point.y >= low.y + 20 && point.y <= high.y - 20;
            for (const stage::Rect& box : buttons)
                clear = clear && !box.containsPoint(point);
            if (clear) {
                at = point;
                break;
            }
        }
        if (!clear)
            continue;
        tapped_.push_back(character);
        std::printf("[playthrough] tap character %d t=%.2f\n", character->getNpcNumber(), now());
        std::fflush(stdout);
        tapAt(at);
        return true;
    }
    return false;
}

void Playthrough::endButtons(MainGame& game) {
    // the gift boxes of the rewards come first: open the top one, then close its panel
    if (!game.gifts.empty()) {
        const MainGame::Gift& gift = game.gifts.back();
        if (gift.box && shownOnScreen(gift.box))
            tap(gift.box);
        else if (auto* close = dynamic_cast<stage::Node*>(gift.closeButton); close && shownOnScreen(close))
            tap(close);
        return;
    }
    for (stage::MenuItem* button : {game.hud.nextBtn, game.hud.awardBtn, game.hud.homeBtn})
        if (button && button->isEnabled() && shownOnScreen(button)) {
            chapterPlayer_.reset();
            chapterWon_ = false;
            leaving_ = scene_;
            tap(button);
            return;
        }
    // a performance plays on in its own time (the closing of the last level runs over a minute)
    const long long patience = game.chapterType == 4 ? kVictoryPatience * 10 : kVictoryPatience;
    if (frame_ - wonAt_ > patience)
        finish(true, "level " + std::to_string(game.level) + " chapter " + std::to_string(game.chapter) +
                         ": the victory leads nowhere yet");
}
