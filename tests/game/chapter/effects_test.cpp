#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/core/Keys.h"
#include "game/chapter/MainGame.h"
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/render/ShaderProgram.h"
#include "stage/scene/ClippingNode.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/scene/DrawNode.h"
#include "stage/scene/Sprite.h"
#include "stage/util/LogCapture.h"
#include "tests/game/chapter/ChapterFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class EffectsTest : public chaptertest::ChapterFixture {};

// The charm's quiet mode: the press darkens the world and lowers the music, the release brings
// both back; in level 1 the far and near scenery darken too.
TEST_F(EffectsTest, QuietModeDarkensTheWorldWhileThePressLasts) {
    set(keys::quiteStart, true);
    set(keys::quiteItemNumber, 1);
    MainGame* game = open(1, 1);
    set(keys::quite, true);
    press(game);
    EXPECT_TRUE(game->effects.quiteOn);
    EXPECT_FLOAT_EQ(stage::Audio::shared().getBackgroundMusicVolume(), 0.2f);
    wait(1.6f);
    for (stage::Node* scenery : {static_cast<stage::Node*>(game->background), static_cast<stage::Node*>(game->scene2),
                                 static_cast<stage::Node*>(game->sceneFar), static_cast<stage::Node*>(game->sceneNear)})
        if (scenery) {
            EXPECT_EQ(scenery->getOpacity(), 144);
        }
    EXPECT_EQ(game->effects.signLine->getOpacity(), 255);

    game->effects.restoreColor();
    EXPECT_FALSE(game->effects.quiteOn);
    EXPECT_FLOAT_EQ(stage::Audio::shared().getBackgroundMusicVolume(), 1.0f);
    wait(2.1f);
    EXPECT_EQ(game->background->getOpacity(), 255);
    EXPECT_EQ(game->effects.signLine->getOpacity(), 0);
}

// A level-3 story chapter starts in the dark: the fog and the two light clips are in the play
// layer, the torch is out and the hero's lights have no size; only the king's light cuts the fog.
TEST_F(EffectsTest, Level3StoryChapterStartsWithoutTheHerosLight) {
    stage::LogCapture log;
    MainGame* game = open(3, 2);
    ASSERT_NE(game->effects.fogClip, nullptr);
    EXPECT_EQ(game->effects.fogClip->getParent(), game->getPlayLayer());
    EXPECT_EQ(game->effects.fogClip->getLocalZOrder(), 25);
    EXPECT_EQ(game->effects.heroLightClip->getLocalZOrder(), 24);
    EXPECT_EQ(game->effects.otherLightClip->getLocalZOrder(), 24);
    EXPECT_TRUE(static_cast<stage::ClippingNode*>(game->effects.fogClip)->isInverted());
    EXPECT_EQ(game->effects.fogClip->getChildren().size(), 10u); // level 3 climbs ten screens of fog
    EXPECT_EQ(log.count("non-first enter."), 1);
    EXPECT_EQ(game->effects.torch->getOpacity(), 0);
    for (stage::Node* light : {static_cast<stage::Node*>(game->effects.heroLight),
                               static_cast<stage::Node*>(game->effects.heroStencil),
                               static_cast<stage::Node*>(game->effects.heroStencilOuter)})
        EXPECT_FLOAT_EQ(light->getScale(), 0);
    ASSERT_FALSE(game->effects.npcLights.empty());
    EXPECT_NE(game->effects.npcLights[0], nullptr);
    EXPECT_TRUE(get(keys::fire)); // the torch's fire is owned from the first fog chapter on
}

// In the chapter whose characters and blocks carry lights, each gets its hole, glow and cut, and
// the hero keeps his light at the fire range.
TEST_F(EffectsTest, CharactersAndBlocksCarryTheirOwnLights) {
    set(keys::particleFireRange, 0.8f);
    MainGame* game = open(3, -28);
    EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), 0.8f);
    const size_t holes = game->effects.fogStencil->getChildren().size();
    addCharacter(game, 2, 1, stage::Vec2(100, 300));
    addCharacter(game, 3, 1, stage::Vec2(300, 500));
    game->effects.npcLights.clear();
    game->effects.fogSprite();
    EXPECT_EQ(game->effects.fogStencil->getChildren().size(),
              holes + game->npcs.size() + game->crushBlocks.size());
    ASSERT_GE(game->effects.npcLights.size(), 2u);
    EXPECT_EQ(game->effects.npcLights[1]->getParent(), game->effects.otherLightClip);
    EXPECT_EQ(game->effects.npcLightStencils[1]->getParent(), game->effects.lightStencil);

    // the lights go where their owners go
    game->npcs[1]->setPosition(stage::Vec2(250, 900));
    game->crushUpdate(0);
    for (const auto* list :
         {&game->effects.npcLights, &game->effects.npcLightStencils, &game->effects.npcFogStencils})
        EXPECT_EQ((*list)[1]->getPosition(), stage::Vec2(250, 900));
}

// The landing box's outline stands in the play layer over everything but the HUD; the sign line
// waits, transparent, for quiet mode.
TEST_F(EffectsTest, SignLineAndLandingBoxOutline) {
    MainGame* game = open(1, 1);
    ASSERT_NE(dynamic_cast<stage::DrawNode*>(game->effects.heroShadowNode), nullptr);
    EXPECT_EQ(game->effects.heroShadowNode->getParent(), game->getPlayLayer());
    EXPECT_EQ(game->effects.heroShadowNode->getLocalZOrder(), 100);
    EXPECT_EQ(game->effects.signLine->getParent(), game);
    EXPECT_EQ(game->effects.signLine->getOpacity(), 0);
    EXPECT_EQ(game->effects.fogClip, nullptr); // level 1 is played in daylight
}

// A level-2 chapter: four screens of fog around the start, the hero's torch in his hand and his
// light at the fire range cutting the fog; the fire power is owned from here on.
TEST_F(EffectsTest, Level2ChapterLaysItsFogAroundTheHerosTorch) {
    set(keys::particleFireRange, 0.9f);
    MainGame* game = open(2, 1);
    ASSERT_NE(game->effects.fogClip, nullptr);
    EXPECT_EQ(game->effects.fogClip->getChildren().size(), 4u);
    EXPECT_EQ(game->effects.fogBG->getPosition(), stage::ScreenAnchors::center());
    ASSERT_NE(game->effects.torch, nullptr);
    EXPECT_EQ(game->effects.torch->getParent(), game->player);
    EXPECT_EQ(game->effects.torch->getOpacity(), 255);
    EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(game->effects.heroStencil->getScale(), 0.9f);
    EXPECT_EQ(game->effects.heroStencil->getParent(), game->effects.fogStencil);
    EXPECT_TRUE(get(keys::fire));
}

// The hero's light opens at the stored fire range (0.5 when none is stored), smaller when the glow
// worm has lent its fire; with the sun power in level 2 it grows while the control is held and
// settles at 1.0 when the touch ends.
TEST_F(EffectsTest, HerosLightScalesByTheFireRangeAndThePower) {
    struct Case {
        float storedRange;
        bool fireScale;
        float light, outer, stencil;
    };
    for (const Case c : {Case{0, false, 0.5f, 0.5f, 0.5f}, Case{1.5f, false, 1.5f, 1.5f, 1.5f},
                         Case{0.8f, true, 0.6f, 0.62f, 0.62f}}) {
        SCOPED_TRACE(testing::Message() << "range " << c.storedRange << (c.fireScale ? ", fire scale" : ""));
        stage::Settings::shared().clear();
        set(keys::particleFireRange, c.storedRange);
        set(keys::fireScale, c.fireScale);
        MainGame* game = open(2, 1);
        EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), c.light);
        EXPECT_FLOAT_EQ(game->effects.heroStencilOuter->getScale(), c.outer);
        EXPECT_FLOAT_EQ(game->effects.heroStencil->getScale(), c.stencil);
    }

    struct Power {
        int choice;
        float light, outer, stencil; // while the control is held
    };
    for (const Power p : {Power{5, 2.0f, 1.9f, 1.2f}, Power{3, 0.5f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "power " << p.choice);
        stage::Settings::shared().clear();
        set(keys::particleChoice, p.choice);
        set(keys::sun, true);
        set(keys::fire, true);
        MainGame* game = open(2, 1);
        ASSERT_TRUE(game->energyEnabled);
        press(game);
        wait(3.1f);
        EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), p.light);
        EXPECT_FLOAT_EQ(game->effects.heroStencilOuter->getScale(), p.outer);
        EXPECT_FLOAT_EQ(game->effects.heroStencil->getScale(), p.stencil);
        dispatcher()->dispatchTouchEnded(energyPoint(game) + stage::Vec2(0, 400)); // let go off the control
        wait(0.6f);
        EXPECT_FLOAT_EQ(game->effects.heroLight->getScale(), p.choice == 5 ? 1.0f : 0.5f);
    }
}

// The memory look: in the memory chapters the backdrop, the platforms and the hero are drawn with
// one grey program; anywhere else the stored look is dropped and nothing is grey.
TEST_F(EffectsTest, MemoryLookIsGreyOnlyInTheMemoryChapters) {
    // the game's own grey shaders, alone in a root of their own so that no fixture is shadowed
    const std::filesystem::path shaders = std::filesystem::path(testing::TempDir()) / "grey-shaders";
    std::filesystem::create_directories(shaders);
    for (const char* file : {"gray.vsh", "gray.fsh"})
        std::filesystem::copy_file(std::filesystem::path(BRINDLEWICK_SOURCE_DIR "/assets/data") / file, shaders / file,
                                   std::filesystem::copy_options::overwrite_existing);
    stage::Assets::shared().addOverrideRoot(shaders.string());
    set(keys::VemoMemory, true);
    MainGame* memory = open(2, -15);
    ASSERT_NE(memory->effects.grayProgram, nullptr);
    const stage::ShaderProgram* grey = memory->effects.grayProgram.get();
    for (stage::Sprite* sprite : {memory->background, memory->scene2, memory->player->getSprite()})
        EXPECT_EQ(sprite->getShaderProgram(), grey);
    ASSERT_FALSE(memory->getPlatforms().empty());
    for (const auto& plat : memory->getPlatforms())
        EXPECT_EQ(plat->getShaderProgram(), grey);

    set(keys::VemoMemory, true);
    MainGame* plain = open(2, 1);
    EXPECT_FALSE(get(keys::VemoMemory));
    EXPECT_EQ(plain->effects.grayProgram, nullptr);
}

} // namespace
