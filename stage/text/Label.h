#pragma once

#include "stage/base/Color.h"
#include "stage/base/Size.h"
#include "stage/scene/Node.h"
#include "stage/text/TextAlignment.h"
#include "stage/text/TextLayout.h"

#include <memory>
#include <string>

namespace stage {

class Texture;

/// A node that shows text in a system font ("Arial" finds Liberation Sans on Debian), with per-script
/// fallbacks so Chinese, Japanese, Korean, Russian and Arabic (shaped, right to left) show too.
///
/// The text is laid out at once whenever the text, font, size, dimensions or alignment change, so
/// `getContentSize()` is always the measured size: the text's own, or the dimensions where set (a
/// dimension of 0 follows the text). The layout is the same with and without a window. The pixels
/// are made lazily, the first time the label is drawn after such a change, and never again until the
/// next change: moving, tinting or fading a label costs no new texture.
///
/// The text colour (`setTextColor`, white by default) multiplies with the node colour and opacity,
/// so tint and fade actions work on labels as on sprites. The label owns its texture.
class Label : public Node {
  public:
    /// Two-phase factory in the usual style; null only when the node cannot be made.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    /// An empty label in "Arial" at size 12.
    static Label* create();

    using Node::init;
    /// Second phase of `createWithSystemFont`.
    bool init(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Length of the text in characters (UTF-8 code points), not bytes.
    int getStringLength() const;

    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }

    /// Box the text is wrapped and aligned in; 0 leaves that side to the text.
    void setDimensions(float width, float height);
    void setDimensions(const Size& dimensions) { setDimensions(dimensions.width, dimensions.height); }
    Size getDimensions() const { return {style_.width, style_.height}; }

    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, style_.vAlign); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(style_.hAlign, vAlign); }
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }

    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return style_.fontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return style_.fontSize; }

    /// Makes the text fit a box `width` wide and at most `height` high (0: any height): wraps it in
    /// that width and, while it is taller than the box or has to cut a word, sets it smaller, down to
    /// `minFontSize`. The label's dimensions become (width, the text's height), so it can be stacked.
    void fitInside(float width, float height, float minFontSize = 14);

    /// The current layout (lines, runs, sizes).
    const TextLayout& getLayout() const { return layout_; }
    /// How many times the text was laid out, and how many times its pixels were made (tests check
    /// that nothing is redone without a change).
    int getLayoutCount() const { return layoutCount_; }
    int getRenderCount() const { return renderCount_; }

    /// The texture with the current text, made now if it is stale; null for an empty box.
    Texture* getTexture();

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

  private:
    void relayout();

    std::string text_;
    TextStyle style_;
    TextLayout layout_;
    Color4B textColor_ = Color4B::WHITE;
    std::shared_ptr<Texture> texture_;
    bool textureDirty_ = true;
    int layoutCount_ = 0;
    int renderCount_ = 0;
};

} // namespace stage
