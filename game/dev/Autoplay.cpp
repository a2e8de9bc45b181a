#include "game/dev/Autoplay.h"

#include "game/actors/Npc.h"

#include "game/actors/Hero.h"
#include "game/actors/Platformer.h"
#include "game/actors/PopupLayer.h"
#include "game/dev/JumpForecast.h"
#include "game/core/Scenes.h"
#include "game/chapter/MainGame.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/input/EventDispatcher.h"
#include "stage/menus/NinePatchButton.h"
#include "stage/scene/Scene.h"
#include "stage/scene/Sprite.h"
#include "stage/base/Rect.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool bubbleShown(const Npc* character) {
    return character && (character->getIsTalking() || character->getTalkPopup());
}

constexpr double kStep = 1.0 / 60.0;
// A press that cannot be made for this long will never be made (no jump control comes back).
constexpr long long kWaitLimit = 20 * 60;
// A hero that stands this long after a launch without reaching the next screen has nothing to carry
// it on: the jump control stays off until the screen changes.
constexpr long long kStandLimit = 60;
// No flight of this chapter lasts longer.
constexpr long long kFlightLimit = 30 * 60;
// A question is read this long before it is answered.
constexpr long long kReadQuestion = 2 * 60;

bool sameSettings(const std::vector<stage::Settings::Entry>& a,
                  const std::vector<stage::Settings::Entry>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].value != b[i].value)
            return false;
    return true;
}

bool onGoal(const MainGame& game) {
    // a story may win the chapter before its goal (a rescue, a meteor shower): the victory has begun
    if (game.levelEnding && !game.fallStarted)
        return true;
    // a flight never lands: the flying chapter is won at its height, not on its ledge
    return game.chapterType != 10 && game.isStand && game.currentPlat && game.currentPlat->getHeroIsJump() == JumpTerminus;
}

} // namespace

Autoplay::Autoplay(std::uint64_t seed, std::vector<int> givenHolds, int maxHoldFrames, bool coarseOnly)
    : seed_(seed), maxHoldOverride_(maxHoldFrames / kStride * kStride), coarseOnly_(coarseOnly),
      given_(givenHolds.size()) {
    for (int frames : givenHolds)
        known_.push_back({frames, 0, 0});
}

Autoplay::~Autoplay() = default;

int Autoplay::maxHold(int chapterType) {
    return onePressPerScreen(chapterType) ? kMaxHoldFrames : kMaxWaitFrames;
}

int Autoplay::holdOfTry(int index, int maxHold) {
    // coarse to fine: every tenth of a second first, then the frames between
    const int coarse = maxHold / kStride + 1;
    if (index < coarse)
        return index * kStride;
    index -= coarse;
    const int perOffset = maxHold / kStride;
    const int offset = 1 + index / perOffset;
    return std::min(maxHold, offset + (index % perOffset) * kStride);
}

bool Autoplay::onePressPerScreen(int chapterType) {
    return chapterType >= 0 && chapterType <= 12 && ((0x1B1Bu >> chapterType) & 1u) != 0;
}

float Autoplay::helperTime(int frames) {
    return static_cast<float>((frames + 0.5) * kStep);
}

std::string Autoplay::formatSeconds(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

std::vector<int> Autoplay::holds() const {
    std::vector<int> frames;
    for (const Press& p : known_)
        frames.push_back(p.frames);
    return frames;
}

void Autoplay::begin() {
    startSettings_ = stage::Settings::shared().keys();
}

void Autoplay::restoreSettings() {
    stage::Settings& settings = stage::Settings::shared();
    if (sameSettings(settings.keys(), startSettings_))
        return;
    settings.clear();
    for (const auto& e : startSettings_) {
        switch (e.type) {
        case stage::Settings::Type::Bool:
            settings.setBool(e.key, e.value == "true");
            break;
        case stage::Settings::Type::Int:
            settings.setInt(e.key, std::atoi(e.value.c_str()));
            break;
        case stage::Settings::Type::Float:
            settings.setFloat(e.key, std::strtof(e.value.c_str(), nullptr));
            break;
        }
    }
}

void Autoplay::startAttempt() {
    ++attempts_;
    restoreSettings();
    stage::Random::seed(seed_);
    stage::Scene* scene = createGameScene(chapterSceneName);
    if (!scene) {
        std::printf("[autoplay] the chapter scene could not be built\n");
        finish(Outcome::Stuck);
        return;
    }
    scene_ = scene;
    stage::Director::getInstance()->replaceScene(scene);
    phase_ = Phase::Starting;
    frame_ = 0;
    movingFrames_ = 0;
    pressIndex_ = 0;
    standingSince_ = -1;
}

MainGame* Autoplay::runningGame() const {
    if (!scene_ || stage::Director::getInstance()->getRunningScene() != scene_.get())
        return nullptr;
    for (const auto& child : scene_->getChildren())
        if (auto* game = dynamic_cast<MainGame*>(child.get()))
            return game;
    return nullptr;
}

void Autoplay::step() {
    if (finished())
        return;
    if (!scene_) {
        startAttempt();
        return;
    }
    MainGame* game = runningGame();
    if (phase_ == Phase::Celebrating) {
        ++frame_;
        celebrate(game);
        return;
    }
    if (!game) {
        if (phase_ != Phase::Starting) {
            // something else replaced the chapter (a menu, a story scene): nothing left to climb
            std::printf("[autoplay] the chapter scene was left\n");
            finish(Outcome::Stuck);
        }
        return;
    }
    if (game->platMoving)
        ++movingFrames_;
    if (phase_ == Phase::Starting) {
        phase_ = Phase::Waiting;
        waitingSince_ = 0;
        if (traceHero_)
            std::printf("[autoplay] attempt\n");
    }
    ++frame_;
    if (traceHero_ && game->player && frame_ % 3 == 0)
        std::printf("[autoplay] hero x=%.1f y=%.1f\n", static_cast<double>(game->player->getPositionX()),
                    static_cast<double>(game->player->getPositionY()));

    switch (phase_) {
    case Phase::Starting:
    case Phase::Waiting:
        if (onGoal(*game)) {
            finish(Outcome::Goal);
        } else if (canPress(*game)) {
            press(*game);
        } else if (talking(*game)) {
            waitingSince_ = frame_; // a long conversation is read out, however long it lasts
            answerQuestion(*game);
        } else if (frame_ - waitingSince_ > kWaitLimit) {
            std::printf("[autoplay] the jump control did not come back\n");
            finish(Outcome::Stuck);
        }
        break;
    case Phase::Holding:
        if (holdLeft_-- <= 0)
            release(*game);
        break;
    case Phase::Flying:
        if (game->chapterType == 10)
            fly(*game);
        else
            follow(*game);
        break;
    case Phase::Celebrating:
        break;
    }
}

void Autoplay::answerQuestion(const MainGame& game) {
    // a question takes any touch outside its buttons as its first answer: once it has been read,
    // touch beside it (the whole-game player answers questions itself before this player's turn)
    const auto asking = [](const Npc* who) {
        const PopupLayer* popup = who ? who->getTalkPopup() : nullptr;
        return popup && popup->getHasButton() && popup->getFirstButton() && popup->getFirstButton()->isVisible();
    };
    bool asked = asking(game.npc);
    for (const auto& character : game.npcs)
        asked = asked || asking(character.get());
    if (!asked) {
        questionSince_ = -1;
        return;
    }
    if (questionSince_ < 0)
        questionSince_ = frame_;
    if (frame_ - questionSince_ < kReadQuestion)
        return;
    questionSince_ = -1;
    const stage::Vec2 corner = stage::ScreenAnchors::leftBottom() + stage::Vec2(10, 10);
    stage::EventDispatcher* events = stage::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(corner);
    events->dispatchTouchEnded(corner);
}

bool Autoplay::talking(const MainGame& game) {
    if (bubbleShown(game.npc))
        return true;
    for (const auto& character : game.npcs)
        if (bubbleShown(character.get()))
            return true;
    return false;
}

bool Autoplay::canPress(const MainGame& game) const {
    if (!game.energyEnabled || !game.energyBtn || !game.energyBtn->isVisible() || !game.isStand ||
        game.isPressing || game.isPaused || game.levelEnding || !game.player)
        return false;
    // A person waits until the button has faded in and the hero stands or has landed: a press during
    // the opening pose is undone by the pose's own return to standing, and the jump then takes off
    // without its animation (no side jumps). Where the platforms wait for the press, the player also
    // lets a landing play out, since a press during a landing at a platform's edge jumps off
    // sideways; elsewhere the platforms never stop, and a press during the landing makes a combo.
    // A speech bubble takes every touch until it closes: a person reads it out first.
    if (talking(game))
        return false;
    const int state = game.player->getheroState();
    if (onePressPerScreen(game.chapterType))
        return game.energyBtn->getOpacity() == 255 && state == 1;
    return game.energyBtn->getOpacity() == 255 && (state == 1 || state == 6);
}

void Autoplay::press(MainGame& game) {
    if (pressIndex_ < known_.size()) {
        holdFrames_ = known_[pressIndex_].frames;
        known_[pressIndex_].screen = game.jumpScreenNum;
        known_[pressIndex_].travel = travelBeforePress(game);
    } else {
        maxHold_ = maxHoldOverride_ > 0 ? maxHoldOverride_ : maxHold(game.chapterType);
        holdFrames_ = holdOfTry(forecastTry(game, candidate_), maxHold_);
    }
    holdLeft_ = holdFrames_;
    screenAtPress_ = game.jumpScreenNum;
    travelAtPress_ = travelBeforePress(game);
    const stage::Vec2 at =
        game.energyBtn->getParent()
            ? game.energyBtn->getParent()->convertToWorldSpace(game.energyBtn->getPosition())
            : game.energyBtn->getPosition();
    stage::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(at);
    phase_ = Phase::Holding;
    // a hold of no frames lifts the finger before the step that follows the press
    if (holdLeft_-- <= 0)
        release(game);
}

void Autoplay::release(MainGame& game) {
    const stage::Vec2 at =
        game.energyBtn->getParent()
            ? game.energyBtn->getParent()->convertToWorldSpace(game.energyBtn->getPosition())
            : game.energyBtn->getPosition();
    stage::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(at);
    phase_ = Phase::Flying;
    releasedAt_ = frame_;
    standingSince_ = -1;
    landedAt_ = 1;
    launched_ = false;
}

bool Autoplay::failed(const MainGame& game) const {
    if (game.fallStarted || game.stabbed || game.isPaused)
        return true;
    // The landing test needs the hero above its take-off height + 50 and falling: once it is below
    // that while falling, this flight can land nowhere.
    if (!game.isStand && game.chapterType != 10 && game.jumpSpeed < 0 &&
        game.player->getPositionY() <= game.jumpStart.y + 50)
        return true;
    if (standingSince_ >= 0 && frame_ - standingSince_ > kStandLimit)
        return true;
    return frame_ - releasedAt_ > kFlightLimit;
}

bool Autoplay::progressed(const MainGame& game) const {
    // a random column of type 12 throws the hero on to the goal: a fall anywhere on the way is the
    // first press's, so no screen change clears it
    if (game.chapterType == 12)
        return false;
    if (onePressPerScreen(game.chapterType))
        return game.jumpScreenNum > screenAtPress_;
    // every landing is followed by the next press: a landing is the press cleared
    return launched_ && game.isStand && game.currentPlat != nullptr;
}

void Autoplay::follow(MainGame& game) {
    if (game.isStand) {
        if (standingSince_ < 0) {
            standingSince_ = frame_;
            landedAt_ = game.player->getheroLocation();
        }
    } else {
        standingSince_ = -1;
        launched_ = true;
    }
    // the goal counts before any other rule: a goal reached on the third landing still changes the
    // screen, and the chapter is won all the same
    if (onGoal(game) && !game.fallStarted) {
        keepPress();
        finish(Outcome::Goal);
        return;
    }
    if (progressed(game)) {
        keepPress();
        ++pressIndex_;
        phase_ = Phase::Waiting;
        waitingSince_ = frame_;
        return;
    }
    if (failed(game))
        pressFailed();
}

bool Autoplay::flapIsClear(float x, float y, float launch, float gravity, const std::vector<Cloud>& clouds,
                           float margin) {
    if (launch <= 0 || gravity <= 0)
        return true;
    const float rising = launch / gravity;
    for (float t = 0; t <= rising + static_cast<float>(kStep) / 2; t += static_cast<float>(kStep)) {
        const float heroY = y + launch * t - gravity * t * t / 2;
        for (const Cloud& c : clouds) {
            const float dx = c.driftX * t, dy = c.driftY * t;
            if (x >= c.minX + dx - margin && x <= c.maxX + dx + margin && heroY >= c.minY + dy - margin &&
                heroY <= c.maxY + dy + margin)
                return false;
        }
    }
    return true;
}

std::vector<Autoplay::Cloud> Autoplay::cloudsOf(const MainGame& game) {
    std::vector<Cloud> clouds;
    std::vector<stage::Vec2> now;
    for (const auto& block : game.crushBlocks) {
        const stage::Rect box = block->getBoundingBox();
        const stage::Vec2 at = block->getPosition();
        const std::size_t i = now.size();
        const stage::Vec2 drift = i < cloudsBefore_.size() ? (at - cloudsBefore_[i]) * static_cast<float>(1 / kStep)
                                                           : stage::Vec2();
        clouds.push_back({box.getMinX(), box.getMaxX(), box.getMinY(), box.getMaxY(), drift.x, drift.y});
        now.push_back(at);
    }
    cloudsBefore_ = now;
    return clouds;
}

void Autoplay::fly(MainGame& game) {
    const std::vector<Cloud> clouds = cloudsOf(game);
    if (game.levelEnding || game.player->getPositionY() >= static_cast<float>(game.winNumber)) {
        keepPress();
        finish(Outcome::Goal);
        return;
    }
    // a flight that is knocked back, falls out of the sky or drags on is flown again
    if (game.flyCrushed || game.gameOver || game.fallStarted || game.isPaused || frame_ - releasedAt_ > kFlightLimit * 4) {
        cloudsBefore_.clear();
        if (++flightStyle_ < kFlightStyles) {
            startAttempt();
            return;
        }
        flightStyle_ = 0;
        pressFailed();
        return;
    }
    if (!game.energyEnabled || !game.energyBtn || !game.energyBtn->isVisible())
        return;
    // the styles: a berth of 20 to 110 around the clouds, flapping at the top of each rise or a
    // little after it
    const float margin = 20.0f + 30.0f * static_cast<float>(flightStyle_ % 4);
    const float flapBelow = flightStyle_ < 4 ? 0.0f : -250.0f;
    if (game.jumpSpeed > flapBelow)
        return;
    const float gravity = game.particleSpeed * 2800;
    const float launch = game.particleParameter * 960;
    if (!flapIsClear(game.player->getPositionX(), game.player->getPositionY(), launch, gravity, clouds, margin))
        return;
    const stage::Vec2 at =
        game.energyBtn->getParent()
            ? game.energyBtn->getParent()->convertToWorldSpace(game.energyBtn->getPosition())
            : game.energyBtn->getPosition();
    stage::EventDispatcher* events = stage::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(at);
    events->dispatchTouchEnded(at);
}

int Autoplay::travelBeforePress(const MainGame& game) const {
    // level 4's platforms move from the chapter's start until the first screen change, whether
    // the button is held or not: the frames they have moved before this press
    if (game.level != 4 || !onePressPerScreen(game.chapterType))
        return 0;
    return static_cast<int>(movingFrames_);
}

int Autoplay::forecastTry(const MainGame& game, int index) {
    // where the platforms wait for the press, the hold sets up a chain of throws: no forecast
    if (onePressPerScreen(game.chapterType) || game.chapterType == 10 || !game.currentPlat || !game.player ||
        index > maxHold_ / kStride)
        return index;
    // the state at this press is the same in every attempt that replays the same holds before it
    if (forecastPress_ != pressIndex_ || forecastKnown_ != known_.size() || forecastOrder_.empty()) {
        forecastPress_ = pressIndex_;
        forecastKnown_ = known_.size();
        const float centre = stage::ScreenAnchors::center().x;
        const auto track = [centre](const Platformer& p) {
            jumpforecast::Track t;
            t.x = p.getPositionX();
            t.y = p.getPositionY();
            t.width = p.getPlatWidth();
            t.height = p.getPlatHeight();
            const EventPlat kind = p.getEplat();
            t.speed = kind >= PlatMove && kind <= PlatOpacity && kind != PlatFloat ? p.getSpeed() : 0;
            t.minX = centre - 320 + t.width / 2;
            t.maxX = centre + 320 - t.width / 2;
            t.wraps = kind == PlatLoop;
            t.wrapFrom = t.speed < 0 ? centre - 320 - t.width / 2 : centre + 320 + t.width / 2;
            t.wrapTo = t.speed < 0 ? centre + 320 + t.width / 2 : centre - 320 - t.width / 2;
            return t;
        };
        jumpforecast::Jump jump;
        jump.heroX = game.player->getPositionX();
        jump.heroY = game.player->getPositionY();
        jump.ride = track(*game.currentPlat);
        for (const auto& plat : game.platforms)
            if (plat && plat.get() != game.currentPlat && plat->getPositionY() > jump.heroY - 200 &&
                plat->getPositionY() < jump.heroY + 600)
                jump.above.push_back(track(*plat));
        jump.launch = game.particleParameter * 1400;
        jump.gravity = 2412 * game.particleSpeed;
        jump.combo = game.comboCount;
        jump.landTime = game.landTime;
        if (game.level == 4) {
            const playerDirection arrow = game.currentPlat->getPlatDir();
            jump.push = arrow == PlayerLeft ? -160.0f : arrow == PlayerRight ? 160.0f : 0.0f;
        }
        forecastOrder_ = jumpforecast::tryOrder(jump, maxHold_, kStride);
    }
    return index < static_cast<int>(forecastOrder_.size()) ? forecastOrder_[static_cast<std::size_t>(index)] : index;
}

void Autoplay::keepPress() {
    if (pressIndex_ < known_.size())
        return;
    known_.push_back({holdFrames_, screenAtPress_, 0, travelAtPress_});
    // where on the platform the hero came down last: off the middle, the next jump goes sideways
    const char* landing = landedAt_ == 2 ? "left edge" : landedAt_ == 3 ? "right edge" : "middle";
    std::printf("[autoplay] press %zu on screen %d: hold %d frames (%s s) after %d tries, landed %s\n",
                known_.size(), screenAtPress_ + 1, holdFrames_, formatSeconds(holdFrames_ * kStep).c_str(),
                candidate_ + 1, landing);
    known_.back().tryIndex = candidate_;
    std::fflush(stdout);
    candidate_ = 0;
}

void Autoplay::pressFailed() {
    if (pressIndex_ < known_.size()) {
        // a replay must repeat what it replays; a chapter that does not is not deterministic
        std::printf("[autoplay] press %zu did not repeat its earlier climb\n", pressIndex_ + 1);
        finish(Outcome::Stuck);
        return;
    }
    if (attempts_ >= kMaxAttempts) {
        std::printf("[autoplay] gave up after %d tries\n", attempts_);
        finish(Outcome::Stuck);
        return;
    }
    // No hold clears this press from where the presses before it left the hero: go back and try the
    // next hold of the press before, as a person who sees that an earlier jump set up a hopeless
    // screen.
    // The first pass tries the tenths of a second alone, which is where nearly every climb is found;
    // only when it finds none does a second pass try every frame.
    const bool tenths = coarseOnly_ || !everyFrame_;
    while (++candidate_ > (tenths ? maxHold_ / kStride : maxHold_)) {
        if (known_.size() <= given_) {
            if (!tenths || coarseOnly_) {
                finish(Outcome::Stuck);
                return;
            }
            std::printf("[autoplay] no climb in tenths of a second: trying every frame\n");
            everyFrame_ = true;
            candidate_ = 0;
            break;
        }
        candidate_ = known_.back().tryIndex;
        known_.pop_back();
        std::printf("[autoplay] back to press %zu\n", known_.size() + 1);
    }
    startAttempt();
}

void Autoplay::celebrate(const MainGame* game) {
    // a performance may replace the chapter with its own scene: the victory has run by then
    if (!game || game->endButtonsShown || game->performanceDone) {
        outcome_ = Outcome::Goal;
        std::printf("[autoplay] won t=%s\n", formatSeconds(static_cast<double>(frame_) * kStep).c_str());
        std::fflush(stdout);
        return;
    }
    if (frame_ - celebratingSince_ > kMaxCelebrationFrames) {
        outcome_ = Outcome::Stuck;
        std::printf("[autoplay] stuck t=%s: the victory showed no end buttons\n",
                    formatSeconds(static_cast<double>(frame_) * kStep).c_str());
        std::fflush(stdout);
    }
}

void Autoplay::finish(Outcome outcome) {
    outcome_ = outcome;
    if (outcome == Outcome::Goal) {
        outcome_ = Outcome::Playing;
        phase_ = Phase::Celebrating;
        celebratingSince_ = frame_;
    }
    const double t = static_cast<double>(frame_) * kStep;
    std::printf("[autoplay] %s t=%s\n", outcome == Outcome::Goal ? "goal" : "stuck",
                formatSeconds(t).c_str());
    // the helper's hold times for the chapter's entry: the first press of screens 1 and 2
    float first = 0, second = 0;
    bool haveFirst = false, haveSecond = false;
    for (const Press& p : known_) {
        // the helper puts the platforms back where the file has them and then holds: where they
        // never wait for a press, its hold also covers their travel before the press
        if (p.screen == 0 && !haveFirst) {
            first = helperTime(p.frames + p.travel);
            haveFirst = true;
        } else if (p.screen == 1 && !haveSecond) {
            second = helperTime(p.frames + p.travel);
            haveSecond = true;
        }
    }
    std::string list;
    for (const Press& p : known_) {
        if (!list.empty())
            list += ',';
        list += std::to_string(p.frames);
    }
    std::printf("[autoplay] holds=%s\n", list.c_str());
    std::printf("[autoplay] firsttime=%.3f secondtime=%.3f tries=%d\n", static_cast<double>(first),
                static_cast<double>(second), attempts_);
    std::fflush(stdout);
}
