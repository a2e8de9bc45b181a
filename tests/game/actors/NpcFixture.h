#pragma once

// What the NPC tests share: the actor stage (headless director, frames made in code, silent sound)
// with the NPC fixture tables in front of the search path, an empty settings store, English as the
// device language and a fixed random seed.

#include "game/actors/Npc.h"
#include "stage/data/Assets.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/Random.h"
#include "tests/game/actors/ActorFixture.h"

#include <string>

namespace npctest {

inline constexpr float kStep = actortest::kStep;

class NpcFixture : public actortest::ActorFixture {
  protected:
    void SetUp() override {
        ActorFixture::SetUp();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/actors/fixtures/npc");
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        stage::Random::seed(7);
        for (const char* base : {"hero", "herotalk", "five", "seven", "seventalk", "sevenact", "eight"})
            for (int k = 1; k <= 2; ++k)
                addFrame(base + std::string("0") + std::to_string(k) + ".png", 100, 200);
        addFrame("shadow01.png", 60, 20);
        for (int k = 1; k <= 8; ++k)
            addFrame("mainGame/talksign0" + std::to_string(k) + ".png", 30, 30);
        for (const char* name : {"mainGame/dialog01.png", "mainGame/dialog02.png", "mainGame/dialog03.png",
                                 "mainGame/talkBtn001.png", "mainGame/talkBtn002.png",
                                 "mainGame/talk2Btn001.png", "mainGame/talk2Btn002.png"})
            addFrame(name, 90, 90);
        addFrame("pics/wide.png", 400, 100);
    }
    void TearDown() override {
        stage::Settings::shared().clear();
        stage::DeviceLanguage::clearOverride();
        ActorFixture::TearDown();
    }

    /// An NPC set up as the scenes do it, placed at `at` with its figure's size, in the running scene.
    Npc* makeNpc(int number, int dialog, stage::Vec2 at = {400, 500}) {
        Npc* npc = Npc::create();
        npc->initNpc(number, dialog);
        npc->setPosition(at);
        if (npc->GetSprite())
            npc->setContentSize(npc->GetSprite()->getContentSize());
        scene->addChild(npc);
        return npc;
    }
    static void wait(float seconds) { step(static_cast<int>(seconds / kStep + 0.5f)); }
};

} // namespace npctest
