/*
 * Runs the scripted story of a chapter by polling. Dialogues leave a number on a character, and
 * mainLineUpdate looks at these keys each frame, passing them to runNpcStep for the characters in
 * npcs and to runMainStep for the speaker npc. A step clears the key, then starts actions, further
 * dialogues or stored flags. Steps are linked through shared state: effects.flameParticle,
 * starryNpc, nodes found by tag, and the escort flags that escortChecks and levelThreeMeeting
 * watch. Characters are addressed by their index in npcs, so that order is part of the script.
 */
#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/core/Scenes.h"
#include "game/chapter/EffectFrames.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/Director.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/director/TransitionFade.h"
#include "stage/menus/MenuItem.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"
#include "stage/util/Random.h"

#include <algorithm>
#include <string>
#include <vector>

using stage::ScreenAnchors;
using stage::Vec2;
namespace storyArt = mainGameAssets::story;

namespace {

// The tags let a later step find a node that an earlier one added: step 96 removes the sign hung
// up by step 42, and steps 54 and 60 look up the figure made by fearAppears.
constexpr int kStopSignTag = 10;
constexpr int kFearTag = 15;
constexpr int kFearReleaseTag = 16;

stage::ParticleSystemQuad* particle(std::string_view file) {
    return stage::ParticleSystemQuad::create(std::string(file));
}

/// Takes a node off its parent with clean-up; a node already off (or none) is left alone.
void detach(stage::Node* node) {
    if (node && node->getParent())
        node->removeFromParentAndCleanup(true);
}

/// Fade-out 0.5 s, wait `hold`, fade-in 0.5 s.
stage::Action* dimFor(float hold) {
    // The whole run takes hold + 1 seconds, so dimFor(3.5f) brings the scenery back after 4.5
    // seconds.
    return stage::Sequence::create(stage::FadeOut::create(0.5f), stage::DelayTime::create(hold), stage::FadeIn::create(0.5f));
}

// Holds the latest choice made in a dialogue, so a step has to read it before another question
// replaces it.
bool answer() {
    return get(keys::TalkingButtonChoice);
}

} // namespace

// Callers have to expect null for an index that the chapter does not have. Each miss writes a log
// line, which is why the per-frame checks in escortChecks test the size themselves for the later
// characters.
Npc* MainGame::npcAt(size_t index) const {
    if (index < npcs.size())
        return npcs[index].get();
    stage::log("story: character #%d is missing (the chapter has %d)", static_cast<int>(index), static_cast<int>(npcs.size()));
    return nullptr;
}

// The new character starts at the hero's position, so the jump given by the caller looks like
// leaping out of him. It is not added to npcs, so mainLineUpdate does not poll it and the indexes
// of the others do not shift.
Npc* MainGame::storyNpc(int number, int dialog) {
    Npc* made = Npc::create();
    if (!made)
        return nullptr;
    made->initNpc(number, dialog);
    made->setPosition(player->getPosition());
    addTo(playLayer, made, 22);
    return made;
}

void MainGame::mainLineUpdate(float) {
    // The copy holds a reference to each character, so one that its own step takes off the layer
    // stays alive until the loop is over, and a change to npcs cannot upset the iteration.
    const std::vector<stage::RefPtr<Npc>> characters = npcs; // steps may remove characters
    for (Npc* who : characters)
        runNpcStep(who, who->getNpcKeys()); // also for key 0: the level 3 chapter 6 check runs inside
    if (npc) {
        const int key = npc->getNpcKeys();
        if (key != 0)
            runMainStep(key);
    }
    if (chapter == -15)
        escortChecks();
}

// The per-character steps, in the order in which the poll compares them. Steps 92 and 59 frame the
// meeting check of level 3 chapter 6, which runs for every character whose key matched none before 59.
bool MainGame::runNpcStep(Npc* who, int key) {
    const Vec2 center = ScreenAnchors::center();
    const Vec2 bottom = ScreenAnchors::bottom();
    // Each step calls this before anything else. A key left in place would start the step again in
    // the next frame, and clearing it at the end could wipe a new key posted while the step was
    // running.
    const auto consume = [who] { who->setNpcKeys(0); };
    const auto logPosition = [who] {
        stage::log("set npc Posi x is %.f,y is %.f", who->getPositionX(), who->getPositionY());
    };
    // A dialog of 0 keeps the dialogue that the speaker already has, as step 4 does. A null
    // speaker is skipped, so the result of npcAt can be passed straight in.
    const auto talk = [this](Npc* speaker, int dialog) {
        if (!speaker)
            return;
        if (dialog > 0)
            speaker->setDialog(dialog);
        speaker->setnpcTalkLayer(playLayer);
        speaker->getTalkDetail();
    };
    const auto moveTo = [](stage::Node* node, float duration, Vec2 to) {
        runOn(node, stage::MoveTo::create(std::max(0.0f, duration), to));
    };

    switch (key) {
    case 21:
        consume();
        stage::log("n_meteor");
        runOn(hud.pauseBtn, stage::Blink::create(1.8f, 3));
        set(keys::meteor, true);
        set(keys::EnteredBlackHole, true);
        return true;
    case 25: {
        consume();
        stage::log("n_meteorStart");
        for (stage::Node* scenery : {static_cast<stage::Node*>(background), static_cast<stage::Node*>(sceneFar),
                                     static_cast<stage::Node*>(sceneNear)})
            runOn(scenery, dimFor(3.5f));
        auto* start = particle(storyArt::meteorStartParticle);
        start->setPosition(ScreenAnchors::rightTop());
        addChild(start, 2);
        // The target lies 800 below the lower left corner, so the particles cross the whole screen
        // and leave it.
        start->runAction(stage::MoveTo::create(4.6f, ScreenAnchors::leftBottom() - Vec2(0, 800)));
        set(keys::DogThreeAndPeter, true);
        return true;
    }
    case 26:
        consume();
        stage::log("little girl join your team.");
        // Just the picture fades. The character stays in npcs, so the indexes used with npcAt keep
        // their meaning.
        runOn(who->GetSprite(), stage::FadeOut::create(1.0f));
        set(keys::highTower, true);
        set(keys::flower, true);
        return true;
    case 28:
        consume();
        stage::log("dog Three join your team.");
        runOn(who->GetSprite(), stage::FadeOut::create(1.0f));
        // The wait runs on the character and not on its sprite, and it lasts as long as the fade,
        // so the victory begins when the picture is gone.
        who->runAction(stage::Sequence::create(stage::DelayTime::create(1.0f),
                                               stage::CallFunc::create([this] { congratulations(); })));
        set(keys::findDogThree, true);
        return true;
    case 29:
        consume();
        stage::log("dog jump out and it meet Peter.");
        logPosition();
        if (Npc* dog = storyNpc(5, 1)) {
            dog->setNpcAct02();
            dog->runAction(stage::JumpTo::create(0.8f, who->getPosition() + Vec2(90, -128), 300, 1));
        }
        return true;
    case 31:
        consume();
        stage::log("Peter lost dot Three.");
        detach(who);
        set(keys::LostDogThree, true);
        set(keys::DogThreeAndPeter, false);
        return true;
    case 32:
    case 36: {
        consume();
        stage::log(key == 32 ? "Stary jump out and she meet the Soldier." : "Starry meet her mother.");
        // An earlier figure is taken away first, so at most one made by these steps is on the
        // layer. The new one is kept in starryNpc because steps 33, 35 and 37 have to reach her
        // later.
        detach(starryNpc.get());
        starryNpc = storyNpc(7, 2);
        logPosition();
        const Vec2 to = key == 32 ? Vec2(center.x - 180, 6272) : Vec2(center.x + 39, 16728);
        runOn(starryNpc.get(), stage::JumpTo::create(0.8f, to, 100, 1));
        return true;
    }
    case 33:
        consume();
        stage::log("Stary fade out.");
        detach(starryNpc.get());
        set(keys::willMeetMaddy, true);
        return true;
    case 37:
        consume();
        stage::log("Starry jump to her mother.");
        runOn(starryNpc.get(), stage::JumpTo::create(0.8f, who->getPosition() + Vec2(10, 0), 100, 1));
        return true;
    case 34:
        consume();
        stage::log("metoer rain is coming.");
        set(keys::StarryWillComeBack, true);
        return true;
    case 35: {
        consume();
        detach(starryNpc.get()); // the chapter that posts this key may never have made her
        for (stage::Node* scenery : {static_cast<stage::Node*>(backgroundTop), static_cast<stage::Node*>(background),
                                     static_cast<stage::Node*>(sceneFar), static_cast<stage::Node*>(sceneNear)})
            runOn(scenery, dimFor(33.5f));
        const Vec2 rightTop = ScreenAnchors::rightTop();
        // Each meteor starts after at most 5 seconds, flies for 4 and then removes itself. The
        // last one is therefore gone after about 9 seconds, just before the victory that is timed
        // at 10.
        for (int i = 0; i < 15; ++i) {
            stage::log("metoer main line is over.");
            auto* meteor = particle(storyArt::meteorParticle);
            meteor->setPosition(rightTop + Vec2(static_cast<float>(stage::randomInt(-300, 300)),
                                                static_cast<float>(stage::randomInt(-100, 100))));
            addChild(meteor);
            meteor->runAction(stage::Sequence::create(
                stage::DelayTime::create(static_cast<float>(stage::randomReal(0.1, 5.0))),
                stage::MoveBy::create(4.0f, Vec2(-980, -1400)),
                stage::CallFuncN::create([this](stage::Node* self) { remove(self); })));
        }
        runAction(stage::Sequence::create(stage::DelayTime::create(10.0f),
                                          stage::CallFunc::create([this] { congratulations(); })));
        return true;
    }
    case 97:
        consume();
        stage::log("hero choice fire 1/2");
        // The character is set up anew with the dialogue that fits the choice: 2 for yes, 3 for
        // no.
        who->initNpc(13, answer() ? 2 : 3);
        who->getTalkDetail();
        return true;
    case 39: {
        consume();
        stage::log("glow worm has borned");
        auto* born = particle(storyArt::glowwormBornParticle);
        born->setPosition(Vec2(0, 0));
        who->addChild(born, 25);
        // The light and its two stencils shrink to slightly different sizes and at different
        // speeds. They belong together, so change them as a set.
        runOn(effects.heroLight, stage::ScaleTo::create(1.0f, 0.72f));
        runOn(effects.heroStencilOuter, stage::ScaleTo::create(0.6f, 0.65f));
        runOn(effects.heroStencil, stage::ScaleTo::create(0.5f, 0.62f));
        set(keys::fireScale, true);
        set(keys::glowWormBabyBorned, true);
        return true;
    }
    case 40:
        consume();
        stage::log("glow worm has borned");
        who->runAction(stage::MoveBy::create(4.0f, Vec2(100, 3000)));
        npc->initNpc(1, 307);
        npc->getTalkDetail();
        set(keys::fireScale, false);
        set(keys::sun, true);
        return true;
    case 42:
        consume();
        stage::log("general stop Vemo to move on");
        if (energyBtn)
            if (auto* stop = stage::Sprite::createWithSpriteFrameName(std::string(storyArt::stopFrame))) {
                // A child is placed in its parent's own coordinates, so half the button's size
                // puts the sign at its centre whatever side of the screen the button is on.
                const stage::Size size = energyBtn->getContentSize();
                stop->setPosition(size.width / 2, size.height / 2);
                energyBtn->addChild(stop, 1, kStopSignTag);
                stop->runAction(stage::RepeatForever::create(
                    stage::Sequence::create(stage::FadeOut::create(1.0f), stage::FadeIn::create(1.0f))));
            }
        // The jump control stays off until the player answers the question handled by step 96. The
        // point number stored next tells checkMainPointUpdate which meeting to look for once that
        // step schedules it.
        energyEnabled = false;
        set(keys::npcMainPoint, 1);
        return true;
    case 96:
        consume();
        stage::log("will Vemo go on?");
        // Refusing ends the memory and reloads the game scene with chapter 6. The two keys are
        // written before createGameScene because initLevel reads them while the new scene is being
        // built.
        if (!answer()) {
            set(keys::VemoMemory, false);
            set(keys::CurrentChapter, 6);
            stage::Audio::shared().stopBackgroundMusic();
            if (auto* scene = createGameScene(chapterSceneName))
                stage::Director::getInstance()->replaceScene(stage::TransitionFade::create(0.4f, scene, stage::Color3B::WHITE));
        } else {
            if (energyBtn)
                energyBtn->removeChildByTag(kStopSignTag);
            energyEnabled = true;
            // checkMainPointUpdate takes itself off the schedule when it has done its test, so it
            // has to be scheduled again for each meeting, here and in step 47.
            schedule(&MainGame::checkMainPointUpdate, 1.0f / 60);
        }
        return true;
    case 43:
        consume();
        stage::log("Vemo choice break in glowworm's kingdom.");
        moveTo(npcAt(1), 1.0f, bottom + Vec2(130, 1690));
        return true;
    case 44:
        consume();
        stage::log("princess left.");
        moveTo(npcAt(1), 12.0f, bottom + Vec2(-120, 13504));
        moveTo(who, 10.0f, bottom + Vec2(-130, 18898));
        return true;
    case 45:
        consume();
        stage::log("king left.");
        moveTo(npcAt(6), 4.0f, bottom + Vec2(0, 25754));
        return true;
    case 46:
        consume();
        stage::log("princess left again.");
        // The three characters gather at height 25604, which is 150 below the place where step 45
        // sends character 6.
        for (size_t i : {1u, 2u, 3u})
            moveTo(npcAt(i), 4.0f, bottom + Vec2(0, 25604));
        return true;
    case 47:
        consume();
        stage::log("king talk to Vemo.");
        schedule(&MainGame::checkMainPointUpdate, 1.0f / 60);
        set(keys::npcMainPoint, 2);
        set(keys::FlyWar, true);
        return true;
    case 76:
        consume();
        stage::log("momery is over.");
        runAction(stage::Sequence::create(stage::DelayTime::create(10.0f),
                                          stage::CallFunc::create([this] { congratulations(); })));
        return true;
    case 49:
        consume();
        stage::log("Vemo send fire to her.");
        moveTo(effects.flameParticle, 1.0f, who->getPosition());
        return true;
    case 50:
        consume();
        stage::log("princess move to higher place.");
        heroTalkOn = false;
        // The flag is set during the climb so that the escort counts as under way; the callback
        // after two seconds releases it.
        escortActive = true;
        escortHalted = false;
        // once up there she waits for the hero as the follower rule says: left switched on, the
        // escort would never set off again (its walk starts only while it is off)
        who->runAction(stage::Sequence::create(stage::MoveBy::create(2.0f, Vec2(0, 480)),
                                               stage::CallFunc::create([this] { escortActive = false; })));
        showNode(energyBtn, true);
        energyEnabled = true;
        return true;
    case 52:
        consume();
        stage::log("princess meet her mother.");
        // With the flag off, escortChecks stops placing character 1 below character 0 in each
        // frame and no longer tests for the meeting with character 2.
        followPrincess = false;
        if (Npc* mother = npcAt(2))
            moveTo(who, 1.0f, Vec2(who->getPositionX() + 100, mother->getPositionY() - 20));
        return true;
    case 53: {
        consume();
        stage::log("soldier save princess.");
        Npc* mother = npcAt(2);
        if (!mother)
            return true;
        // The position is stored before the character is taken away, as the soldier's target and
        // the spot for the apparition both need it. She stays in npcs without a parent, and
        // escortChecks tests for exactly that.
        const Vec2 at = mother->getPosition();
        moveTo(npcAt(1), 0.15f, at);
        // The delay of 0.16 seconds is just longer than the other character's move of 0.15, so
        // this one is thrown back after the arrival and not before it.
        who->runAction(stage::Sequence::create(stage::DelayTime::create(0.16f),
                                               stage::MoveTo::create(0.4f, who->getPosition() + Vec2(-180, 120))));
        mother->stopAllActions();
        detach(mother);
        fearAppears(at, true, stage::FadeIn::create(0.5f));
        return true;
    }
    case 54: {
        consume();
        stage::log("soldier sacrificed.");
        // The figure made in step 53 is found by its tag. It turns 2880 degrees, eight full turns,
        // in 4 seconds and then shrinks away in 0.6.
        if (playLayer)
            runOn(playLayer->getChildByTag(kFearTag),
                  stage::Sequence::create(stage::EaseOut::create(stage::RotateBy::create(4.0f, 2880), 2.2f),
                                          stage::ScaleTo::create(0.6f, 0)));
        if (Npc* soldier = npcAt(1)) {
            // Fall and spin are two separate actions so that they run at the same time. Both wait
            // 4 seconds, until the figure above has finished turning.
            soldier->runAction(stage::Sequence::create(stage::DelayTime::create(4.0f),
                                                       stage::MoveTo::create(4.0f, soldier->getPosition() - Vec2(0, 3000))));
            soldier->runAction(stage::Sequence::create(stage::DelayTime::create(4.0f), stage::RotateTo::create(4.0f, 2160)));
        }
        return true;
    }
    case 55:
        consume();
        stage::log("go on...");
        escortHalted = false;
        // The hero's height is read when the step starts, so the target is 140 above where he is
        // now, even if he moves during that second. The follow-up starts when the move is over.
        who->runAction(stage::Sequence::create(
            stage::MoveTo::create(1.0f, Vec2(who->getPositionX(), player->getPositionY() + 140)),
            stage::CallFunc::create([this] { willBeWithYou(); })));
        return true;
    case 56:
        consume();
        stage::log("flame readied explode.");
        // The old flame leaves the layer before the member is pointed at the new one; after that
        // nothing here could reach it. Later steps use effects.flameParticle and so work with the
        // replacement.
        detach(effects.flameParticle);
        effects.flameParticle = particle(storyArt::flameReadyParticle);
        addTo(playLayer, effects.flameParticle, 30);
        if (!effects.npcFogStencils.empty())
            runOn(effects.npcFogStencils[0].get(), stage::ScaleTo::create(0.6f, 2.2f));
        if (!effects.npcLights.empty())
            runOn(effects.npcLights[0].get(), stage::ScaleTo::create(0.6f, 2.56f));
        if (!effects.npcLightStencils.empty())
            runOn(effects.npcLightStencils[0].get(), stage::ScaleTo::create(0.6f, 2.78f));
        return true;
    case 57:
        consume();
        stage::log("devil run.");
        runOn(npcAt(3), stage::MoveBy::create(1.0f, Vec2(0, 1014)));
        // Character 3 takes 1 second for its climb, and this one follows after 1.6 over the same
        // 1014, so both end up as far apart as they began.
        who->runAction(stage::Sequence::create(stage::DelayTime::create(1.6f), stage::MoveBy::create(1.0f, Vec2(0, 1014))));
        who->setNpcDialog(16);
        return true;
    case 95:
        consume();
        stage::log("princess boom.");
        // boom runs on arrival. The target is the devil's position at this moment, and without a
        // devil the step does nothing more.
        if (Npc* devil = npcAt(3))
            who->runAction(stage::Sequence::create(stage::MoveTo::create(0.3f, devil->getPosition()),
                                                   stage::CallFunc::create([this] { boom(); })));
        return true;
    case 92:
        consume();
        stage::log("Vemo saving princess.");
        detach(npcAt(3));
        detach(who);
        player->setFfkStand();
        // timed on the chapter, not on the hero: a landing's animation stops the hero's actions, and
        // with them the victory
        runAction(stage::Sequence::create(stage::DelayTime::create(3.0f),
                                          stage::CallFunc::create([this] { congratulations(); })));
        showNode(energyBtn, false);
        energyEnabled = false;
        return true;
    default:
        break;
    }

    // Placed between the two switches on purpose: a key handled above has already returned, while
    // key 0 and the keys below still reach the check.
    levelThreeMeeting();

    switch (key) {
    case 59: {
        consume();
        stage::log("general release fear.");
        const Vec2 at(center.x, 1700);
        moveTo(who, 0.45f, at);
        // The callback comes after 0.5 + 2.0 seconds, by which time the character has long
        // finished its own move of 0.45 to the same spot.
        fearAppears(at, false,
                    stage::Sequence::create(stage::FadeIn::create(0.5f), stage::RotateBy::create(2.0f, 1440),
                                            stage::CallFunc::create([this] { generalDead(); })));
        return true;
    }
    case 60: {
        consume();
        stage::log("king last talk.");
        // Removal waits for the end of the spin. The fall started next also lasts 4 seconds, so a
        // change to one duration needs the same change to the other, or the character vanishes
        // early or lingers.
        who->runAction(stage::Sequence::create(stage::RotateBy::create(4.0f, 2800),
                                               stage::CallFuncN::create([this](stage::Node* self) { remove(self); })));
        who->runAction(stage::MoveBy::create(4.0f, Vec2(0, -3000)));
        if (playLayer)
            playLayer->removeChildByTag(kFearTag);
        auto* release = particle(storyArt::fearReleaseParticle);
        release->setPosition(center.x, 1700);
        if (playLayer)
            playLayer->addChild(release, 21, kFearReleaseTag);
        // Kept so that step 61 can speed up these particles when the king gives himself up.
        fearRelease = release;
        talk(npcAt(0), 4);
        return true;
    }
    case 62:
        consume();
        stage::log("Princess be a King.");
        queenCrowned = true;
        set(keys::QueenMona, true);
        return true;
    case 61: {
        consume();
        stage::log("the king Sacrifice.");
        // Ends the lock that levelThreeMeeting puts on the jump control. The control comes back
        // only while the hero stands and no ending is running; otherwise it would appear in the
        // middle of a jump or a victory.
        if (meetingRunning) {
            meetingRunning = false;
            if (isStand && !levelEnding)
                showJumpControl();
        }
        Npc* king = npcAt(0);
        moveTo(king, 0.8f, Vec2(center.x, 1820));
        if (auto* release = dynamic_cast<stage::ParticleSystem*>(fearRelease.get()))
            release->setSpeed(186);
        if (Npc* queen = npcAt(1)) {
            // The time for the last climb comes from its length at 340 units a second. With
            // topPlatY 3000 and the king at 1980 it is (3680 - 1980) / 340 = 5 seconds. A king
            // already higher than the goal would give a negative time, hence the lower limit of 0.
            // If he is missing, the queen's own height is used.
            const float kingY = king ? king->getPositionY() : queen->getPositionY();
            const float rise = std::max(0.0f, (topPlatY + 680 - kingY) / 340);
            queen->runAction(stage::Sequence::create(
                stage::MoveTo::create(1.6f, Vec2(center.x, player->getPositionY() + 200)), stage::DelayTime::create(2.6f),
                stage::MoveTo::create(rise, Vec2(center.x, topPlatY + 680))));
        }
        return true;
    }
    case 93:
        consume();
        stage::log("Vemo meet Jack.");
        set(keys::firstPayForJack, answer());
        talk(who, answer() ? 2 : 3);
        return true;
    case 94:
        consume();
        stage::log("Vemo meet Jack again.");
        // Without the meteor the choice does not matter and dialogue 7 follows. With it, no leads
        // to dialogue 6 and keeps the meteor, while yes leads to dialogue 5 and uses it up.
        if (!get(keys::meteor)) {
            set(keys::secondPayForJack, false);
            talk(who, 7);
        } else if (!answer()) {
            set(keys::secondPayForJack, false);
            talk(who, 6);
        } else {
            set(keys::secondPayForJack, true);
            set(keys::meteor, false);
            talk(who, 5);
        }
        return true;
    case 4:
        consume();
        talk(npcAt(1), 0);
        return true;
    case 5:
        consume();
        if (flameWithHero) {
            // the flame that came to the hero in the dark goes back to its carrier before she flies up
            if (Npc* carrier = npcAt(0))
                runOn(effects.flameParticle,
                      stage::Sequence::create(stage::MoveTo::create(0.8f, carrier->getPosition()),
                                              stage::CallFunc::create([this] { flameWithHero = false; })));
            else
                flameWithHero = false;
        }
        moveTo(npcAt(0), 3.5f, Vec2(center.x + 75, 4580));
        moveTo(npcAt(1), 3.5f, Vec2(center.x - 23, 4501));
        player->setCoverEyes();
        fadeInNode(energyBtn, 1.0f);
        energyEnabled = true;
        showButton(hud.questionBtn, true, true);
        return true;
    case 66:
        consume();
        runOn(npcAt(0), stage::RepeatForever::create(stage::Sequence::create(
                            stage::MoveBy::create(6.6f, Vec2(0, 440)), stage::MoveBy::create(3.6f, Vec2(0, -440)))));
        // The waits are drawn separately, so the six bursts come scattered between 1 and 4.5
        // seconds instead of all together.
        for (int i = 0; i < 6; ++i)
            runAction(stage::Sequence::create(stage::DelayTime::create(static_cast<float>(stage::randomReal(1.0, 4.5))),
                                              stage::CallFunc::create([this] { fireWork(); })));
        player->setCoverEyes();
        showNode(energyBtn, true);
        energyEnabled = true;
        return true;
    case 70:
        consume();
        player->setCoverEyes();
        return true;
    case 71:
        consume();
        for (int i = 0; i < 8; ++i)
            runAction(stage::Sequence::create(stage::DelayTime::create(static_cast<float>(stage::randomReal(1.4, 4.4))),
                                              stage::CallFunc::create([this] { fireWork(); })));
        return true;
    case 72:
        consume();
        set(keys::meteor, true);
        // the first grant of relives must find this one and add to it instead of starting anew
        set(keys::reliveItemNumber, (get(keys::relive) ? get(keys::reliveItemNumber) : 0) + 2);
        set(keys::relive, true);
        return true;
    default:
        return false;
    }
}

// Starts the meeting of characters 0 and 2 and holds the jump control off while it lasts. It runs
// once per polled character and frame, so kingMetGeneral is needed to keep the dialogue from
// starting again.
void MainGame::levelThreeMeeting() {
    // the scene at the General's Rock plays once; until the king's sacrifice ends it the jump control
    // stays off (a press in its pauses skipped the crowning)
    if (meetingRunning) {
        energyEnabled = false;
        showNode(energyBtn, false);
    }
    if (level != 3 || chapter != 6 || !escortActive || kingMetGeneral)
        return;
    stage::log("enter 3-6.");
    Npc* king = npcAt(0);
    Npc* general = npcAt(2);
    // The king has to come within 260 below the general: with the general at 1700 he triggers the
    // scene from 1440 upwards. A king who is already above him counts too, so a fast climb past
    // the limit is not missed.
    if (!king || !general || general->getPositionY() - king->getPositionY() > 260)
        return;
    stage::log("The king meet general.");
    kingMetGeneral = true;
    meetingRunning = true;
    energyEnabled = false;
    showNode(energyBtn, false);
    // Clearing the flag and stopping the king's actions go together, as a walk already running
    // would otherwise carry him on through the dialogue.
    escortActive = false;
    king->stopAllActions();
    general->setnpcTalkLayer(playLayer);
    general->getTalkDetail();
}

// Handles the keys that the invisible speaker posts after the hero's own dialogues. The numbers
// are separate from those in runNpcStep: 5, for example, means something different in each.
bool MainGame::runMainStep(int key) {
    const auto heroThenLoading = [this] {
        player->runAction(stage::Sequence::create(stage::DelayTime::create(0.4f),
                                                  stage::CallFunc::create([this] { hud.loading(); })));
    };
    const auto letTalk = [this](Npc* speaker) {
        if (!speaker)
            return;
        speaker->setnpcTalkLayer(playLayer);
        speaker->getTalkDetail();
    };
    switch (key) {
    case 24:
        npc->setNpcKeys(0);
        stage::log("npc->setBlackHole");
        if (answer()) {
            stage::log("player enter BlackHole");
            heroThenLoading();
        } else {
            stage::log("player non-enter BlackHole");
            // The type is changed before congratulations is called, so the victory runs as that of
            // a plain chapter and not as the black hole's.
            chapterType = 0;
            // the black hole's victory already began (and marked the chapter ending): staying plays
            // the plain victory, which must not take that mark for a victory already shown
            levelEnding = false;
            congratulations();
        }
        return true;
    case 5:
        npc->setNpcKeys(0);
        stage::log("performanc is starting.");
        // Who speaks next depends on the level. In level 4 the first character talks only if its
        // number is 21; otherwise the hero is released with setCoverEyes. Level 3 does nothing
        // here.
        if (level == 1) {
            letTalk(npcAt(0));
        } else if (level == 2) {
            letTalk(npcAt(1));
        } else if (level == 4) {
            Npc* first = npcAt(0);
            if (first && first->getNpcNumber() == 21)
                letTalk(first);
            else
                player->setCoverEyes();
        }
        return true;
    case 22:
        npc->setNpcKeys(0);
        stage::log("npc->setRelive");
        // The first grant sets the count to 3 and later ones add 3. After step 72 has granted 2
        // and switched relives on, this step makes 5.
        if (!get(keys::relive)) {
            set(keys::relive, true);
            set(keys::reliveItemNumber, 3);
        } else {
            set(keys::reliveItemNumber, get(keys::reliveItemNumber) + 3);
        }
        getReliveNumber();
        return true;
    case 48:
        npc->setNpcKeys(0);
        stage::log("Vemo first enter the The devil's cave.");
        // The timing keeps the order: the lights close in 0.8 seconds, restoreDark follows, and
        // the flame sets off at 1.0 and arrives 160 above the hero at 4.0, when restoreLight runs.
        runOn(effects.heroLight, stage::ScaleTo::create(0.8f, 0));
        runOn(effects.heroStencilOuter, stage::ScaleTo::create(0.8f, 0));
        runOn(effects.heroStencil,
              stage::Sequence::create(stage::ScaleTo::create(0.8f, 0),
                                      stage::CallFunc::create([this] { effects.restoreDark(); })));
        // in level 3 the follower rule keeps the flame on character #0 every frame: hold it off until
        // step 5, so the flame can rise to the hero as the set piece shows
        flameWithHero = level == 3 && effects.flameParticle != nullptr;
        runOn(effects.flameParticle,
              stage::Sequence::create(stage::DelayTime::create(1.0f),
                                      stage::MoveTo::create(3.0f, player->getPosition() + Vec2(0, 160)),
                                      stage::CallFunc::create([this] { effects.restoreLight(); })));
        return true;
    case 77:
        npc->setNpcKeys(0);
        stage::log("vemo get a sun fire.");
        set(keys::galaxy, true);
        return true;
    case 41:
        npc->setNpcKeys(0);
        stage::log("vemo's memory is beginning.");
        stage::log("npc->setWingsCurse");
        // The lights go out whatever the answer is. After a no, the chapter becomes type 0 and
        // dialogue 308 follows; after a yes, the loading screen comes up 0.4 seconds later.
        for (stage::Node* light : {static_cast<stage::Node*>(effects.heroLight),
                                   static_cast<stage::Node*>(effects.heroStencilOuter),
                                   static_cast<stage::Node*>(effects.heroStencil)})
            runOn(light, stage::ScaleTo::create(1.5f, 0));
        if (!answer()) {
            stage::log("player non-enter WingsCurse");
            chapterType = 0;
            npc->initNpc(1, 308);
            npc->getTalkDetail();
        } else {
            stage::log("player enter WingsCurse");
            heroThenLoading();
            set(keys::VemoMemory, true);
        }
        return true;
    default:
        return false;
    }
}

void MainGame::escortChecks() {
    Npc* princess = npcAt(0);
    if (!princess)
        return;
    // Character 1 is set 100 below the princess in each frame while the flag is on, so a vertical
    // move given to it would be overwritten.
    if (followPrincess)
        if (Npc* soldier = npcAt(1))
            soldier->setPositionY(princess->getPositionY() - 100);
    Npc* mother = npcs.size() > 2 ? npcs[2].get() : nullptr;
    // The parent test leaves out a mother whom step 53 has taken off the layer, since she remains
    // in npcs. With the mother at 5000 the halt comes once the princess reaches 4600. Clearing
    // escortActive makes it happen once per walk.
    if (mother && mother->getParent() && mother->getPositionY() - princess->getPositionY() <= 400 && escortActive &&
        followPrincess) {
        stage::log("princess fall in the trip.");
        escortActive = false;
        escortHalted = true;
        princess->stopAllActions();
        princess->setDialog(9);
        princess->setnpcTalkLayer(playLayer);
        princess->getTalkDetail();
    }
    Npc* devil = npcs.size() > 3 ? npcs[3].get() : nullptr;
    // The same halt for character 3, at a distance of 300. It is checked after the mother's, which
    // clears escortActive, so both cannot start in one frame.
    if (devil && devil->getPositionY() - princess->getPositionY() <= 300 && escortActive) {
        stage::log("princess meet the devil.");
        escortActive = false;
        escortHalted = true;
        devil->setNpcAct01();
        devil->runAction(stage::Sequence::create(stage::DelayTime::create(1.4f),
                                                 stage::CallFunc::create([this] { devilFluting(); })));
        if (auto* bat = stage::Sprite::createWithSpriteFrameName(std::string(storyArt::batFrame))) {
            // The bat starts 1800 below the devil and rises 2600, ending 800 above him. With the
            // wait of 2.8 seconds, the flight of 1.0 and the fade of 0.4, devilCome follows after
            // 4.2 seconds.
            bat->setPosition(devil->getPosition() - Vec2(0, 1800));
            addTo(playLayer, bat, 21);
            bat->runAction(stage::Sequence::create(stage::DelayTime::create(2.8f), stage::MoveBy::create(1.0f, Vec2(0, 2600)),
                                                   stage::FadeOut::create(0.4f),
                                                   stage::CallFunc::create([this] { devilCome(); })));
        }
        princess->stopAllActions();
    }
}

void MainGame::checkMainPointUpdate(float) {
    // Waits, frame by frame, until the hero has left his stand while the memory mode is on. The
    // test below is then made a single time, because the method unschedules itself first.
    if (isStand || !get(keys::VemoMemory))
        return;
    unschedule(&MainGame::checkMainPointUpdate);
    const float heroY = player->getPositionY();
    // The hero is near from half the character's height plus the reach below it up to its
    // position. For a character at 2000 with height 200 and reach 300, that is 1600 to 2000; a
    // hero above it no longer counts.
    const auto near = [heroY](const Npc* who, float reach) {
        const float h = who->getContentSize().height;
        return heroY >= who->getPositionY() - h / 2 - reach && heroY <= who->getPositionY();
    };
    const int point = get(keys::npcMainPoint);
    if (point == 1) {
        stage::log("npcMainPoint is 1");
        Npc* general = npcAt(0);
        if (general && near(general, 300)) {
            stage::log("general stop Vemo..");
            general->setDialog(2);
            general->getTalkDetail();
        }
    } else if (point == 2) {
        stage::log("npcMainPoint is 2");
        Npc* king = npcAt(7);
        if (!king)
            return;
        stage::log("npc posi y is %f", king->getPositionY());
        if (near(king, 500)) {
            stage::log("king talk to Vemo..");
            king->setDialog(3);
            king->setnpcTalkLayer(playLayer);
            king->getTalkDetail();
        }
    }
}

void MainGame::mainLinkTalking() {
    if (chapterType != 1)
        return;
    // Dialogues of type 1 chapters are numbered 300 + chapter, so chapter 7 plays 307.
    npc->initNpc(1, chapter + 300);
    npc->getTalkDetail();
}

// Shows a looping vanish animation at the spot and a second figure on top of it that plays the
// given action. That figure starts fully transparent, so the action has to begin with a fade-in,
// as both callers' do.
void MainGame::fearAppears(const Vec2& at, bool grey, stage::Action* fearAction) {
    if (auto* vanish = stage::Sprite::createWithSpriteFrameName(std::string(storyArt::skeletonVanishFrame))) {
        if (grey)
            effects.sprAddGray(vanish);
        vanish->setPosition(at);
        addTo(playLayer, vanish, 20);
        vanish->runAction(stage::RepeatForever::create(
            stage::Animate::create(effectFrames(storyArt::skeletonVanishFrames, 1, 2, FrameSource::Sheet, "story"))));
    }
    if (auto* fear = stage::Sprite::createWithSpriteFrameName(std::string(storyArt::fearAttackFrame))) {
        fear->setPosition(at);
        fear->setOpacity(0);
        // The tag is what steps 54 and 60 use to find this figure again; the looping sprite above
        // gets none.
        if (playLayer)
            playLayer->addChild(fear, 20, kFearTag);
        fear->runAction(fearAction);
    }
}
