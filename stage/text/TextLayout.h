#pragma once

#include "stage/text/FontLibrary.h"
#include "stage/text/Script.h"
#include "stage/text/TextAlignment.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

/// How a block of text is set: font, size in design units and the box it is laid out in.
struct TextStyle {
    std::string fontName = "Arial";
    float fontSize = 12;
    float width = 0;  // wrap width; 0 leaves lines unbroken except at new-line characters
    float height = 0; // box height; 0 makes the box as tall as the text
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
};

/// A piece of a line drawn with one font, one script and one direction. Its text is in logical order;
/// the shaper puts right-to-left runs into visual order when measuring and drawing.
struct TextRun {
    std::string text;
    TTF_Font* font = nullptr;
    Script script = Script::Common;
    bool rightToLeft = false;
    int x = 0; // left edge, from the line's left edge, in pixels
    int width = 0;
};

/// One line of laid-out text. Runs are in visual order, left to right.
struct TextLine {
    std::vector<TextRun> runs;
    int x = 0; // left edge in the box, in pixels
    int y = 0; // top edge in the box, in pixels, downwards
    int width = 0;
    std::size_t firstChar = 0; // index of the line's first character in the text (code points)
    std::size_t charCount = 0; // characters on the line, trailing spaces included
    bool rightToLeft = false;  // direction of the paragraph the line belongs to
    bool cut = false;          // the line ends inside a word that did not fit the width
};

/// Text broken into lines and measured with the real fonts: words wrap at spaces, Chinese, Japanese
/// and Korean also between characters, Arabic is shaped and ordered right to left. The same with
/// and without a window, since it only needs the font files. A layout refers to fonts owned by the
/// font library, which outlive it.
class TextLayout {
  public:
    /// Lays out `text` (UTF-8) in `style`. Fonts come from `fonts` (the shared library by default).
    /// When no font at all can be opened the layout is empty and only the box keeps its size.
    static TextLayout build(std::string_view text, const TextStyle& style,
                            FontLibrary& fonts = FontLibrary::shared());

    /// Size of the box: the style's width and height where set, else the text's own.
    float width() const { return width_; }
    float height() const { return height_; }
    /// Size of the text itself, in pixels.
    int textWidth() const { return textWidth_; }
    int textHeight() const { return textHeight_; }
    /// Distance between two baselines, from the primary font.
    int lineHeight() const { return lineHeight_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    /// True when a word wider than the box had to be cut.
    bool cutsAWord() const;

    /// Draws the text into RGBA pixels (white, straight alpha; rows top first) of the box rounded up
    /// to whole pixels; text outside the box is cut. Sets the pixel size; empty for an empty box.
    std::vector<unsigned char> rasterize(int& pixelWidth, int& pixelHeight) const;

  private:
    std::vector<TextLine> lines_;
    float width_ = 0;
    float height_ = 0;
    int textWidth_ = 0;
    int textHeight_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
};

} // namespace stage
