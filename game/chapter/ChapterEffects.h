#pragma once

#include "stage/base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class MainGame;

namespace stage {
class Node;
class ShaderProgram;
class Sprite;
} // namespace stage

/// The chapter's fog, lights and colour: the fog of levels 2 and 3 with the holes its lights cut,
/// the hero's torch and the story flame, the quiet mode's darkening and sign line, the hero's
/// landing box and the memory's grey drawing.
///
/// `MainGame` owns one and calls the steps below; the effects read the chapter's state (level,
/// hero, characters, blocks, scenery) through the game they belong to. Every node member is a
/// plain pointer into the chapter layer's tree (the layer owns it) and is null until the step that
/// builds it has run; the lists hold counted references. The frame update and the story steps move
/// and scale the lights directly through the members.
class ChapterEffects {
  public:
    explicit ChapterEffects(MainGame& game) : game(game) {}
    ChapterEffects(const ChapterEffects&) = delete;
    ChapterEffects& operator=(const ChapterEffects&) = delete;

    /// The quiet mode's sign line and the outline of the hero's landing box.
    void signCreate();
    /// Levels 2 and 3: the fog, the hero's torch and lights, then `fogSprite`.
    void fogCreate();
    /// The fog chapters whose characters and road blocks carry lights of their own, which follow
    /// them every frame (level 2 but the escort, and the lonely canyon -28); elsewhere one flame
    /// lights the way.
    bool ownLights() const;
    /// The lights of the characters, the road blocks, the king and the story flame.
    void fogSprite();
    /// Quiet mode on: the world darkens, the music drops, the sign line shows.
    void changeColor();
    /// Quiet mode off.
    void restoreColor();
    /// The hero's torch and lights go out (the devil's cave); `restoreLight` lets the first
    /// character speak.
    void restoreDark();
    void restoreLight();
    /// Draws `sprite` through the grey shader ("gray.vsh", "gray.fsh"); null is ignored.
    void sprAddGray(stage::Sprite* sprite);

    /// The memory's grey program, made at the first grey sprite.
    std::shared_ptr<stage::ShaderProgram> grayProgram;
    /// The quiet-mode darkening is on.
    bool quiteOn = false;

    /// The light that follows the follower character (fog chapters); null until the fog is built.
    stage::Node* flameParticle = nullptr;
    /// The hero's torch in the fog chapters; null until the fog is built.
    stage::Node* torch = nullptr;
    /// The three fog-light nodes of each road block and each character, by index (at most 18 each).
    static constexpr std::size_t kMaxLights = 18;
    std::vector<stage::RefPtr<stage::Node>> blockLightStencils, blockFogStencils, blockLights;
    std::vector<stage::RefPtr<stage::Node>> npcLightStencils, npcFogStencils, npcLights;

    stage::Sprite* heroLight = nullptr;
    stage::Sprite* heroStencil = nullptr;
    stage::Sprite* heroStencilOuter = nullptr;
    stage::Node* signLine = nullptr;
    stage::Node* heroShadowNode = nullptr;
    stage::Node* fogClip = nullptr;
    stage::Node* fogStencil = nullptr;
    stage::Sprite* fogBG = nullptr;
    stage::Node* lightStencil = nullptr;
    stage::Node* heroLightClip = nullptr;
    stage::Node* otherLightStencil = nullptr;
    stage::Node* otherLightClip = nullptr;

  private:
    /// The scenery quiet mode darkens: the backdrops, and in levels 1 and 4 the far and near layers.
    std::vector<stage::Node*> quietScenery() const;
    /// Levels 2 and 3: every fog tile fades to `opacity` over quiet mode's 1.5 s.
    void fadeFog(const char* logLine, std::uint8_t opacity);
    /// Light `index` of a kind: its hole in the fog, its glow and its cut of the hero's light.
    void addLights(size_t index, std::string_view stencil, std::string_view light,
                   std::vector<stage::RefPtr<stage::Node>>& fogStencils,
                   std::vector<stage::RefPtr<stage::Node>>& lights,
                   std::vector<stage::RefPtr<stage::Node>>& lightStencils);

    MainGame& game;
};
