#pragma once

namespace stage {

class Node;
class Scene;

/// The gallery: one scene that shows every drawing facility of the engine on its own, with
/// textures generated in code (no asset files), so a screenshot of it is the first thing to look at
/// after a change to drawing. Registered by the runner as `--scene gallery`.
///
/// Each section is one function that adds its nodes to the layer it is given, inside a cell whose
/// lower-left corner is `origin` (design units); sections for labels, digit labels, particles and
/// menus are marked for the text engineer.
class Gallery {
  public:
    /// A new gallery scene (autoreleased), named "gallery".
    static Scene* createScene();

    /// The cell size of one section, design units.
    static constexpr float kCellWidth = 284;
    static constexpr float kCellHeight = 227;

    static void addSprites(Node* layer, float x, float y);
    static void addEdgeOnSpin(Node* layer, float x, float y);
    static void addClipping(Node* layer, float x, float y);
    static void addProgressBar(Node* layer, float x, float y);
    static void addNinePatch(Node* layer, float x, float y);
    static void addGreyShader(Node* layer, float x, float y);
    static void addLayerColor(Node* layer, float x, float y);
    static void addDrawNode(Node* layer, float x, float y);
    static void addSheetFrames(Node* layer, float x, float y);

    // ---- text engineer's sections (labels, digit labels, particles, menus) ----
    static void addLabels(Node* layer, float x, float y);
    static void addDigitLabel(Node* layer, float x, float y);
    static void addParticles(Node* layer, float x, float y);
    static void addMenuButtons(Node* layer, float x, float y);
};

} // namespace stage
