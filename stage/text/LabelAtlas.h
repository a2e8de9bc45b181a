#pragma once

#include "stage/scene/Node.h"

#include <memory>
#include <string>

namespace stage {

class Texture;

/// A node that shows text drawn from a character-map image: a grid of equal cells, left to right
/// and top to bottom, the first cell showing `startChar` and each next cell the next character code.
/// Digit counters and chapter numbers use it.
///
/// The content size is (characters × item width, item height) whatever the image holds, so layouts
/// are the same headless. A missing image logs one line (naming the file) and the label draws
/// nothing; a character the map has no cell for is left blank and logged once per label. The label
/// shares the image through the texture cache.
class LabelAtlas : public Node {
  public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);

    /// The same over a character map made in code (the gallery draws its digits itself).
    static LabelAtlas* createWithTexture(const std::string& text, std::shared_ptr<Texture> charMap,
                                         int itemWidth, int itemHeight, int startChar);

    using Node::init;
    /// Second phase of `create`.
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
              int startChar);
    bool init(const std::string& text, std::shared_ptr<Texture> charMap, int itemWidth, int itemHeight,
              int startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMapFile_; }

    /// Cell (column, row) of `ch` in the map, or false when the map has no such cell.
    bool cellFor(unsigned char ch, int& column, int& row) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    void updateSize();

    std::string text_;
    std::string charMapFile_;
    std::shared_ptr<Texture> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startChar_ = 0;
    bool warnedMissingCell_ = false;
};

} // namespace stage
