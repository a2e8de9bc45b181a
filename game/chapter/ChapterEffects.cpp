/*
 * Draws a chapter's fog and lights with three inverted clips: the fog, the hero's glow, and the
 * glow of the other lights. Pictures added to a clip's stencil cut holes in what that clip draws,
 * so one light usually needs a sprite in more than one of them. `fogCreate` builds the clips and
 * then calls `fogSprite`, which fills them through `addLights`; running the second without the
 * first would leave no parents to attach to. `changeColor` and `restoreColor` are a pair that
 * darkens and brightens the same nodes, and `sprAddGray` works independently of the fog.
 */
#include "game/chapter/ChapterEffects.h"

#include "game/actors/Hero.h"
#include "game/actors/Npc.h"
#include "game/chapter/EffectFrames.h"
#include "game/chapter/MainGame.h"
#include "game/chapter/MainGameAssets.h"
#include "game/core/Keys.h"
#include "stage/actions/Actions.h"
#include "stage/audio/Audio.h"
#include "stage/director/ScreenAnchors.h"
#include "stage/particles/ParticleSystemQuad.h"
#include "stage/render/ShaderProgram.h"
#include "stage/scene/ClippingNode.h"
#include "stage/scene/DrawNode.h"
#include "stage/scene/Sprite.h"
#include "stage/util/Log.h"

#include <cstdint>
#include <initializer_list>
#include <string>

using stage::ScreenAnchors;
using stage::Vec2;
namespace fog = mainGameAssets::fog;

namespace {

std::string str(std::string_view text) {
    return std::string(text);
}

// The parent keeps the sprite alive; the returned pointer is for moving and scaling it later.
stage::Sprite* lightSprite(std::string_view image, stage::Node* parent, float scale = 1.0f) {
    auto* sprite = stage::Sprite::create(str(image));
    sprite->setScale(scale);
    parent->addChild(sprite);
    return sprite;
}

stage::ClippingNode* invertedClip(stage::Node* stencil, float threshold) {
    auto* clip = stage::ClippingNode::create(stencil);
    clip->setInverted(true);
    clip->setAlphaThreshold(threshold);
    return clip;
}

// The bob a torch and its light share: down and up again, for ever.
stage::Action* bob() {
    // The two moves cancel out, so the node does not drift however often they repeat.
    return stage::RepeatForever::create(stage::Sequence::create(stage::MoveBy::create(0.8f, Vec2(0, -4)),
                                                                stage::MoveBy::create(0.8f, Vec2(0, 4))));
}

} // namespace

void ChapterEffects::signCreate() {
    auto* line = stage::Sprite::create(str(fog::signLineImage));
    // Stays invisible until `changeColor` fades it in.
    line->setOpacity(0);
    game.addChild(line, 102);
    signLine = line;

    // The mark of where the hero's feet land: a soft warm glow along the landing box's 64 units
    // with four light dashes on it, so it reads as a sign on the platform, not as a box.
    auto* mark = stage::DrawNode::create();
    const float h = game.player->getplayerSize().height;
    const float left = 62.5f, right = 126.5f, y = h / 2 + 4;
    mark->drawSegment(Vec2(left + 4, y), Vec2(right - 4, y), 7, stage::Color4F(1.0f, 0.86f, 0.55f, 0.14f));
    mark->drawSegment(Vec2(left + 8, y), Vec2(right - 8, y), 4, stage::Color4F(1.0f, 0.9f, 0.6f, 0.22f));
    // The four dashes and three gaps fill the box exactly: (64 - 36) / 3 is about 9.33, so the
    // dashes start at 62.5, 80.83, 99.17 and 117.5, and the last one ends at 126.5. Each segment
    // is drawn 1.5 short at both ends to leave room for its thickness.
    const float dash = 9, gap = (right - left - 4 * dash) / 3;
    for (int i = 0; i < 4; ++i) {
        const float from = left + static_cast<float>(i) * (dash + gap);
        mark->drawSegment(Vec2(from + 1.5f, y), Vec2(from + dash - 1.5f, y), 1.6f,
                          stage::Color4F(1.0f, 0.96f, 0.82f, 0.8f));
    }
    game.playLayer->addChild(mark, 100);
    heroShadowNode = mark;
}

// Needs the hero and the play layer in place. Each stencil is made before its clip, and all three
// clips before the closing `fogSprite` call, which adds lights to them.
void ChapterEffects::fogCreate() {
    stage::log("torch create");
    set(keys::fire, true);

    auto* torchSprite = stage::Sprite::createWithSpriteFrameName(str(fog::torchFrame));
    torchSprite->setPosition(24, 100);
    // As a child of the hero the torch follows him without further code; -1 puts it behind him.
    game.player->addChild(torchSprite, -1);
    stage::Animation* flicker = effectFrames(fog::torchFrames, 1, 2, FrameSource::Sheet, "torch");
    flicker->setRestoreOriginalFrame(true);
    torchSprite->runAction(stage::RepeatForever::create(stage::Animate::create(flicker)));
    torch = torchSprite;

    const Vec2 center = ScreenAnchors::center();
    fogStencil = stage::Node::create();
    heroStencil = lightSprite(fog::heroStencilImage, fogStencil, game.particleFireRange);
    auto* clip = invertedClip(fogStencil, 0.1f);
    // The tiles stand 1136 apart around the screen centre: one below, the centre one and two
    // above. Level 3 adds multiples 3 to 8, from 3408 up to 9088, which makes ten tiles in all.
    std::vector<float> offsets{0, 1136, -1136, 2272};
    if (game.level == 3)
        for (int k = 3; k <= 8; ++k)
            offsets.push_back(static_cast<float>(k) * 1136);
    for (float dy : offsets) {
        auto* tile = stage::Sprite::create(str(mainGameAssets::fogBackImage));
        tile->setPosition(center + Vec2(0, dy));
        clip->addChild(tile);
        // The comparison is exact because the offset is the literal 0 from the list; the centre
        // tile is the one kept in `fogBG`.
        if (dy == 0)
            fogBG = tile;
    }
    game.playLayer->addChild(clip, 25);
    fogClip = clip;

    // The hero's glow is cut by the other lights' stencils, and further down their glows are cut
    // by his outer stencil, so overlapping lights do not add up to a brighter patch.
    lightStencil = stage::Node::create();
    heroLightClip = invertedClip(lightStencil, 0.4f);
    heroLight = lightSprite(fog::heroLightImage, heroLightClip, game.particleFireRange);
    game.playLayer->addChild(heroLightClip, 24);
    // The torch and its light each get an action of their own, since one action object can drive
    // only one node.
    torch->runAction(bob());
    heroLight->runAction(bob());

    otherLightStencil = stage::Node::create();
    heroStencilOuter = lightSprite(fog::npcStencilImage, otherLightStencil, game.particleFireRange);
    otherLightClip = invertedClip(otherLightStencil, 0.4f);
    game.playLayer->addChild(otherLightClip, 24);

    // Replaces the `particleFireRange` scale given at creation with fixed smaller sizes.
    if (game.fireScale) {
        heroLight->setScale(0.6f);
        heroStencilOuter->setScale(0.62f);
        heroStencil->setScale(0.62f);
    }
    fogSprite();
}

void ChapterEffects::addLights(size_t index, std::string_view stencil, std::string_view light,
                               std::vector<stage::RefPtr<stage::Node>>& fogStencils,
                               std::vector<stage::RefPtr<stage::Node>>& lights,
                               std::vector<stage::RefPtr<stage::Node>>& lightStencils) {
    // Indices 0 to 17 are accepted; 18 and above are logged and get no light.
    if (index >= kMaxLights) {
        stage::log("fog: only %zu lights of each kind; light %zu is left out", kMaxLights, index);
        return;
    }
    // The lists only grow. A skipped index stays as a null entry: if character 0 is missing and
    // character 1 is lit, the size is 2 and slot 0 is null, so readers have to test each entry.
    for (auto* list : {&fogStencils, &lights, &lightStencils})
        if (list->size() <= index)
            list->resize(index + 1);
    // The stencil picture is loaded twice because a node can have only one parent, and it is
    // needed in two stencils.
    fogStencils[index] = lightSprite(stencil, fogStencil);
    lights[index] = lightSprite(light, otherLightClip);
    lightStencils[index] = lightSprite(stencil, lightStencil);
}

bool ChapterEffects::ownLights() const {
    return (game.level == 2 && game.chapter != -15) || (game.level == 3 && game.chapter == -28);
}

void ChapterEffects::fogSprite() {
    if (ownLights()) {
        for (size_t i = 0; i < game.npcs.size(); ++i) {
            if (!game.npcs[i])
                continue;
            // Character number 18 gets the king's larger set of pictures in place of the common
            // one.
            const bool king = game.npcs[i]->getNpcNumber() == 18;
            addLights(i, king ? fog::kingStencilImage : fog::npcStencilImage,
                      king ? fog::kingLightImage : fog::npcLightImage, npcFogStencils, npcLights,
                      npcLightStencils);
        }
        // Blocks fill lists of their own, so the limit of `addLights` applies to them separately
        // from the characters.
        for (size_t i = 0; i < game.crushBlocks.size(); ++i)
            addLights(i, fog::blockStencilImage, fog::blockLightImage, blockFogStencils, blockLights,
                      blockLightStencils);
        return;
    }

    // Without lights of their own the characters share slot 0, which always uses the king's
    // pictures.
    addLights(0, fog::kingStencilImage, fog::kingLightImage, npcFogStencils, npcLights, npcLightStencils);
    if (auto* flame = stage::ParticleSystemQuad::create(
            str(game.chapter == -15 ? fog::flameEssence : fog::fireCircle))) {
        game.playLayer->addChild(flame, 6);
        flameParticle = flame;
    }
    // In chapter -15 with the hero's talk on, the flame waits 1500 units below him and the early
    // return leaves his torch burning. In the other cases the torch and his lights go out at once.
    if (game.chapter == -15 && game.heroTalkOn) {
        stage::log("first enter.");
        MainGame::placeNode(flameParticle, game.player->getPosition() - Vec2(0, 1500));
        return;
    }
    stage::log("non-first enter.");
    restoreDark();
}

// The torch and lights are hidden by opacity and scale but stay in the tree, so the member
// pointers remain valid for code that moves them. A stencil scaled to 0 cuts no hole. The hero's
// particle is really removed, and its pointer is cleared with it.
void ChapterEffects::restoreDark() {
    if (torch) {
        torch->stopAllActions();
        torch->setOpacity(0);
    }
    if (game.heroParticle) {
        game.heroParticle->removeFromParentAndCleanup(true);
        game.heroParticle = nullptr;
    }
    for (stage::Node* light : std::initializer_list<stage::Node*>{heroLight, heroStencilOuter, heroStencil})
        if (light)
            light->setScale(0);
}

// Turns no light back on: it gives character 0 the play layer to talk on and then starts its talk,
// in that order.
void ChapterEffects::restoreLight() {
    if (game.npcs.empty() || !game.npcs[0])
        return;
    game.npcs[0]->setnpcTalkLayer(game.playLayer);
    game.npcs[0]->getTalkDetail();
}

// Depends on the level alone, so switching quiet mode on and off reaches the same nodes.
std::vector<stage::Node*> ChapterEffects::quietScenery() const {
    std::vector<stage::Node*> scenery{game.background, game.backgroundTop, game.scene2};
    if (game.level == 1 || game.level == 4) {
        scenery.push_back(game.sceneFar);
        scenery.push_back(game.sceneNear);
    }
    return scenery;
}

void ChapterEffects::fadeFog(const char* logLine, std::uint8_t opacity) {
    if ((game.level != 2 && game.level != 3) || !fogClip)
        return;
    stage::log("%s", logLine);
    for (const auto& tile : fogClip->getChildren()) {
        // A fade still running from the last switch would fight the new one over the opacity.
        tile->stopAllActions();
        tile->runAction(stage::FadeTo::create(1.5f, opacity));
    }
}

void ChapterEffects::changeColor() {
    const float time = 1.5f;
    // Opacities are out of 255: the fog drops to 180, about 71 percent, the blocks to 149 and the
    // scenery to 144.
    fadeFog("fog bg fade out", 180);
    for (auto& block : game.blocks)
        block->runAction(
            stage::Spawn::create(stage::TintTo::create(time, 0, 0, 0), stage::FadeTo::create(time, 149)));
    for (auto& character : game.npcs)
        character->setColor1();
    for (stage::Node* node : quietScenery())
        MainGame::runOn(node, stage::FadeTo::create(time, 144));
    stage::Audio::shared().setBackgroundMusicVolume(0.2f);
    MainGame::runOn(signLine, stage::FadeIn::create(0.5f));
    quiteOn = true;
}

void ChapterEffects::restoreColor() {
    const float time = 1.5f;
    fadeFog("fog bg fade in", 255);
    for (auto& block : game.blocks)
        block->runAction(
            stage::Spawn::create(stage::TintTo::create(time, 255, 255, 255), stage::FadeIn::create(time)));
    for (auto& character : game.npcs)
        character->setColor2();
    for (stage::Node* node : quietScenery())
        MainGame::runOn(node, stage::FadeIn::create(time));
    // The line is cleaned up only after its 2 s fade, so it does not vanish at once.
    MainGame::runOn(signLine, stage::Sequence::create(stage::FadeOut::create(2.0f),
                                                      stage::CallFunc::create([this] { game.cleanLine(); })));
    stage::Audio::shared().setBackgroundMusicVolume(1.0f);
    // The flag changes immediately, while the fades above are still running.
    quiteOn = false;
}

void ChapterEffects::sprAddGray(stage::Sprite* sprite) {
    if (!sprite)
        return;
    // one program for the whole memory: every platform, character and block of it is drawn grey, and
    // compiling it for each of them cost a link apiece
    if (!grayProgram) {
        grayProgram = stage::ShaderProgram::createWithFilenames(
            std::string(mainGameAssets::grayVertexShader), std::string(mainGameAssets::grayFragmentShader));
        // On failure the sprite keeps its normal drawing, and the next call tries again because
        // the program is still null.
        if (!grayProgram)
            return;
        grayProgram->link();
    }
    sprite->setShaderProgram(grayProgram);
}
