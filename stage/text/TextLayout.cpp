#include "stage/text/TextLayout.h"

#include "stage/text/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace stage {

namespace {

// One decoded character. `offset` and `size` are bytes in the source text, while the indices used
// throughout `Builder` count characters. The font is borrowed from the `FontLibrary` and not
// closed here.
struct CharInfo {
    char32_t cp = 0;
    std::size_t offset = 0;
    std::size_t size = 0;
    TTF_Font* font = nullptr;
    Script script = Script::Common;
};

// Both measuring and painting call this just before using the font; with other settings the
// painted glyphs could differ from the measured width.
void prepareFont(TTF_Font* font, Script script, bool rightToLeft) {
    // The font object is shared by every run that uses it, so direction and script are set each time.
    TTF_SetFontDirection(font, rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(font, scriptTag(script));
}

// A run without a font, or one that fails to measure, gets width 0, so the rest of the line is
// still laid out.
int measureRun(const TextRun& run) {
    if (run.text.empty() || run.font == nullptr) {
        return 0;
    }
    prepareFont(run.font, run.script, run.rightToLeft);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

// Where a line may break: not at all, only when the line has no better place, or freely.
enum class BreakKind { None, Weak, Normal };

class Builder {
  public:
    Builder(std::string_view text, const TextStyle& style, FontLibrary& fonts)
        : text_(text), style_(style), fonts_(fonts) {}

    void run(int& lineHeight, int& ascent);

    std::vector<TextLine> lines;

  private:
    bool prepare();
    TextLine makeLine(std::size_t begin, std::size_t end, bool rightToLeft) const;
    int advanceOf(std::size_t i) const;
    std::size_t trimEnd(std::size_t begin, std::size_t end) const;
    BreakKind breakBefore(std::size_t i, std::size_t paragraphBegin) const;
    void wrapParagraph(std::size_t begin, std::size_t end);

    std::string_view text_;
    const TextStyle& style_;
    FontLibrary& fonts_;
    std::vector<CharInfo> chars_;
    mutable std::map<std::pair<TTF_Font*, char32_t>, int> advances_;
    int maxWidth_ = 0; // 0: unbounded
};

void Builder::run(int& lineHeight, int& ascent) {
    lineHeight = 0;
    ascent = 0;
    // Rounded to whole pixels and at least 1: 12.5 gives 13 and 0.3 gives 1. `prepare` repeats the
    // same formula, and the two must agree for primary and fallback fonts to match in size.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style_.fontSize)));
    TTF_Font* primary = fonts_.primaryFont(style_.fontName, pixelSize);
    if (primary == nullptr) {
        return;
    }
    lineHeight = TTF_FontLineSkip(primary);
    ascent = TTF_FontAscent(primary);
    maxWidth_ = style_.width > 0 ? static_cast<int>(std::floor(style_.width)) : 0;
    // Empty text gives no lines, but the line height and ascent are already set.
    if (!prepare()) {
        return;
    }
    std::size_t start = 0;
    // Runs one step past the last character so that the final paragraph is flushed without a
    // newline. "a\n" thus gives two paragraphs, the second empty.
    for (std::size_t i = 0; i <= chars_.size(); ++i) {
        if (i == chars_.size() || chars_[i].cp == U'\n') {
            std::size_t end = i;
            // Drops the carriage return of a "\r\n" pair, which would otherwise be drawn as a
            // character.
            if (end > start && chars_[end - 1].cp == U'\r') {
                --end;
            }
            wrapParagraph(start, end);
            start = i + 1;
        }
    }
}

bool Builder::prepare() {
    const std::vector<Utf8Char> decoded = utf8Decode(text_);
    if (decoded.empty()) {
        return false;
    }
    // Chinese, Japanese and Korean share ideograph code points, so the rest of the text decides
    // which font they get. Kana anywhere settles it at once; hangul is only noted, because kana
    // may still follow and overrule it.
    Script han = Script::Han;
    for (const Utf8Char& ch : decoded) {
        const Script s = scriptOf(ch.codePoint);
        if (s == Script::Kana) {
            han = Script::Kana;
            break;
        }
        if (s == Script::Hangul) {
            han = Script::Hangul;
        }
    }
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style_.fontSize)));
    chars_.resize(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        CharInfo& c = chars_[i];
        c.cp = decoded[i].codePoint;
        c.offset = decoded[i].offset;
        c.size = decoded[i].size;
        // Neutrals must stay Common until the passes after this loop, as the font choice below
        // tests for it.
        c.script = scriptOf(c.cp);
        // Neutral characters stay in the font of the text around them when it has them, so that a
        // space between two Arabic words is shaped with those words.
        if (c.script == Script::Common && i > 0 && chars_[i - 1].font != nullptr &&
            TTF_GlyphIsProvided32(chars_[i - 1].font, c.cp) != 0) {
            c.font = chars_[i - 1].font;
        } else {
            c.font = fonts_.fontFor(style_.fontName, pixelSize, c.cp, han);
        }
    }
    // Neutral characters take the script of the nearest strong one before them, else after them.
    Script last = Script::Common;
    for (CharInfo& c : chars_) {
        if (c.script == Script::Common) {
            c.script = last;
        } else {
            last = c.script;
        }
    }
    // Only neutrals before the first strong script are still Common here: in "12 abc" the digits
    // and the space become Latin. Text with no script at all stays Common.
    last = Script::Common;
    for (auto it = chars_.rbegin(); it != chars_.rend(); ++it) {
        if (it->script == Script::Common) {
            it->script = last;
        } else {
            last = it->script;
        }
    }
    return true;
}

std::size_t Builder::trimEnd(std::size_t begin, std::size_t end) const {
    while (end > begin && isBreakingSpace(chars_[end - 1].cp)) {
        --end;
    }
    return end;
}

// Builds a finished line from the characters `begin` to `end`, with `end` excluded: levels first,
// then runs, then visual order, then positions. `charCount` includes trailing spaces, but the runs
// and the width do not.
TextLine Builder::makeLine(std::size_t begin, std::size_t end, bool paragraphRtl) const {
    TextLine line;
    line.rightToLeft = paragraphRtl;
    line.firstChar = begin;
    line.charCount = end - begin;
    const std::size_t visibleEnd = trimEnd(begin, end);
    // An empty or all-space line ends here with width 0; the search for the highest level below
    // needs at least one run.
    if (visibleEnd == begin) {
        return line;
    }
    // Embedding levels of a two-level bidirectional line: the paragraph's own direction is the lower
    // level; neutrals between two characters of the same direction take it, others the paragraph's.
    const int base = paragraphRtl ? 1 : 0;
    // Odd levels read right to left, even ones left to right. In a left-to-right paragraph Latin
    // is 0 and Arabic 1; in a right-to-left one Arabic is 1, and Latin and digits are 2.
    auto strongLevel = [&](char32_t cp) { return isRightToLeft(cp) ? 1 : (paragraphRtl ? 2 : 0); };
    const std::size_t n = visibleEnd - begin;
    std::vector<int> levels(n, -1);
    for (std::size_t k = 0; k < n; ++k) {
        if (isStrong(chars_[begin + k].cp)) {
            levels[k] = strongLevel(chars_[begin + k].cp);
        }
    }
    for (std::size_t k = 0; k < n;) {
        if (levels[k] >= 0) {
            ++k;
            continue;
        }
        std::size_t j = k;
        while (j < n && levels[j] < 0) {
            ++j;
        }
        // -1 stands for the edge of the line, so neutrals there take the paragraph's level.
        // Otherwise only the parity counts, since that is the direction.
        const int before = k > 0 ? (levels[k - 1] % 2) : -1;
        const int after = j < n ? (levels[j] % 2) : -1;
        const int level =
            (before >= 0 && before == after) ? (before == 1 ? 1 : (paragraphRtl ? 2 : 0)) : base;
        std::fill(levels.begin() + static_cast<std::ptrdiff_t>(k),
                  levels.begin() + static_cast<std::ptrdiff_t>(j), level);
        k = j;
    }

    // Runs parallel to `line.runs`; the two must be added to and reversed together.
    std::vector<int> runLevels;
    for (std::size_t k = 0; k < n; ++k) {
        const CharInfo& c = chars_[begin + k];
        const bool rtl = levels[k] % 2 == 1;
        // A run has one font, one script and one level, so that a single SDL_ttf call can shape
        // it.
        if (line.runs.empty() || line.runs.back().font != c.font || line.runs.back().script != c.script ||
            runLevels.back() != levels[k]) {
            TextRun run;
            run.font = c.font;
            run.script = c.script;
            run.rightToLeft = rtl;
            line.runs.push_back(std::move(run));
            runLevels.push_back(levels[k]);
        }
        // Characters stay in reading order inside a run; the direction set on the font handles
        // right-to-left glyph order.
        line.runs.back().text.append(text_.substr(c.offset, c.size));
    }
    // Reverse every stretch at or above each level, from the highest down to the lowest odd one.
    const int highest = *std::max_element(runLevels.begin(), runLevels.end());
    // Three runs A, x, y at levels 1, 2, 2 become A, y, x at level 2 and then x, y, A at level 1.
    // The Latin pair ends up in reading order, to the left of the Arabic.
    for (int level = highest; level >= 1; --level) {
        for (std::size_t k = 0; k < line.runs.size();) {
            if (runLevels[k] < level) {
                ++k;
                continue;
            }
            std::size_t j = k;
            while (j < line.runs.size() && runLevels[j] >= level) {
                ++j;
            }
            std::reverse(line.runs.begin() + static_cast<std::ptrdiff_t>(k),
                         line.runs.begin() + static_cast<std::ptrdiff_t>(j));
            std::reverse(runLevels.begin() + static_cast<std::ptrdiff_t>(k),
                         runLevels.begin() + static_cast<std::ptrdiff_t>(j));
            k = j;
        }
    }
    int x = 0;
    for (TextRun& run : line.runs) {
        run.x = x;
        run.width = measureRun(run);
        x += run.width;
    }
    line.width = x;
    return line;
}

int Builder::advanceOf(std::size_t i) const {
    const CharInfo& c = chars_[i];
    if (c.font == nullptr) {
        return 0;
    }
    const auto key = std::make_pair(c.font, c.cp);
    const auto found = advances_.find(key);
    if (found != advances_.end()) {
        return found->second;
    }
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(c.font, c.cp, &minX, &maxX, &minY, &maxY, &advance) != 0) {
        advance = 0;
    }
    advances_.emplace(key, advance);
    return advance;
}

BreakKind Builder::breakBefore(std::size_t i, std::size_t paragraphBegin) const {
    if (i <= paragraphBegin) {
        return BreakKind::None;
    }
    const char32_t prev = chars_[i - 1].cp;
    const char32_t cur = chars_[i].cp;
    if (isBreakingSpace(cur)) {
        return BreakKind::None; // spaces stay at the end of the line they follow
    }
    if (isBreakingSpace(prev)) {
        return BreakKind::Normal;
    }
    if (isNoBreakBefore(cur) || isNoBreakAfter(prev)) {
        return BreakKind::None;
    }
    // A word's kana tail (the hiragana after an ideograph, or the rest of a kana word) stays with it
    // unless the line has no better place to break.
    if (isWordTail(prev, cur)) {
        return BreakKind::Weak;
    }
    return breaksBetweenCharacters(prev) || breaksBetweenCharacters(cur) ? BreakKind::Normal
                                                                         : BreakKind::None;
}

// Lines are found from the widths of the pieces between two break opportunities, each shaped once,
// so the time grows with the text, not with its square. A piece wider than the box is cut by the
// advances of its characters.
void Builder::wrapParagraph(std::size_t begin, std::size_t end) {
    bool rtl = false;
    for (std::size_t i = begin; i < end; ++i) {
        if (isStrong(chars_[i].cp)) {
            rtl = isRightToLeft(chars_[i].cp);
            break;
        }
    }
    if (maxWidth_ <= 0 || end <= begin) {
        lines.push_back(makeLine(begin, end, rtl));
        return;
    }
    // breaks[k]: where piece k ends (breaks[0] is the paragraph's start); kinds[k]: how good it is
    std::vector<std::size_t> breaks{begin};
    std::vector<BreakKind> kinds{BreakKind::Normal};
    for (std::size_t i = begin + 1; i < end; ++i) {
        const BreakKind kind = breakBefore(i, begin);
        if (kind != BreakKind::None) {
            breaks.push_back(i);
            kinds.push_back(kind);
        }
    }
    breaks.push_back(end);
    kinds.push_back(BreakKind::Normal);
    const std::size_t m = breaks.size() - 1;
    // visible[k]: width of piece k without its trailing spaces; full[k]: with them; sums[k]: full
    // widths of pieces 1..k
    std::vector<long> visible(m + 1, 0), full(m + 1, 0), sums(m + 1, 0);
    for (std::size_t k = 1; k <= m; ++k) {
        const std::size_t shown = trimEnd(breaks[k - 1], breaks[k]);
        visible[k] = makeLine(breaks[k - 1], shown, rtl).width;
        full[k] = visible[k];
        for (std::size_t i = shown; i < breaks[k]; ++i) {
            full[k] += advanceOf(i);
        }
        sums[k] = sums[k - 1] + full[k];
    }

    struct Span {
        std::size_t from; // first character
        std::size_t piece; // the piece the line ends with; 0 for a cut
        std::size_t to;   // end character
    };
    std::vector<Span> spans;
    std::size_t a = 0;         // the line starts inside or at the start of piece a + 1
    std::size_t from = begin;  // its first character
    long headVisible = 0, headFull = 0; // width of the line's first piece (or of what is left of it)
    auto head = [&] {
        if (from == breaks[a]) {
            headVisible = visible[a + 1];
            headFull = full[a + 1];
            return;
        }
        const std::size_t shown = trimEnd(from, breaks[a + 1]);
        headVisible = 0;
        for (std::size_t i = from; i < shown; ++i) {
            headVisible += advanceOf(i);
        }
        headFull = headVisible;
        for (std::size_t i = shown; i < breaks[a + 1]; ++i) {
            headFull += advanceOf(i);
        }
    };
    auto widthTo = [&](std::size_t c) { // the line from `from` to the end of piece c
        return c == a + 1 ? headVisible : headFull + (sums[c - 1] - sums[a + 1]) + visible[c];
    };
    head();
    while (a < m) {
        std::size_t c = a + 1;
        std::size_t normal = 0, weak = 0;
        while (c <= m && widthTo(c) <= maxWidth_) {
            (kinds[c] == BreakKind::Normal ? normal : weak) = c;
            ++c;
        }
        if (c > m) {
            spans.push_back({from, m, end});
            break;
        }
        const std::size_t chosen = normal != 0 ? normal : weak;
        if (chosen != 0) {
            spans.push_back({from, chosen, breaks[chosen]});
            a = chosen;
            from = breaks[a];
            head();
            continue;
        }
        // The line's first piece alone is wider than the box: cut it where it stops fitting, at
        // least one character in.
        std::size_t cut = from + 1;
        long width = advanceOf(from);
        while (cut < breaks[a + 1] && width + advanceOf(cut) <= maxWidth_) {
            width += advanceOf(cut);
            ++cut;
        }
        spans.push_back({from, 0, cut});
        from = cut;
        if (from == breaks[a + 1]) {
            ++a;
            head();
        } else { // what is left of the piece: its width less the part cut off, not measured again
            headVisible = std::max(0L, headVisible - width);
            headFull = std::max(headVisible, headFull - width);
        }
    }

    // A last line of one short word reads badly: take the word before it down when both lines
    // still fit and the line above keeps a third of the width.
    while (spans.size() >= 2) {
        Span& last = spans.back();
        Span& above = spans[spans.size() - 2];
        if (above.piece == 0 || last.from != breaks[above.piece]) {
            break;
        }
        std::size_t lastStart = above.piece;
        a = lastStart;
        from = breaks[a];
        head();
        if (widthTo(m) * 4 >= maxWidth_) {
            break;
        }
        std::size_t aboveStart = 0;
        while (aboveStart < m && breaks[aboveStart] != above.from) {
            ++aboveStart;
        }
        if (breaks[aboveStart] != above.from || lastStart < aboveStart + 2 ||
            kinds[lastStart - 1] != BreakKind::Normal) {
            break;
        }
        a = lastStart - 1;
        from = breaks[a];
        head();
        const long moved = widthTo(m);
        a = aboveStart;
        from = breaks[a];
        head();
        if (moved > maxWidth_ || widthTo(lastStart - 1) * 3 < maxWidth_) {
            break;
        }
        above.piece = lastStart - 1;
        above.to = breaks[lastStart - 1];
        last.from = above.to;
    }

    for (const Span& span : spans) {
        lines.push_back(makeLine(span.from, span.to, rtl));
        lines.back().cut = span.piece == 0;
    }
}

} // namespace

bool TextLayout::cutsAWord() const {
    return std::any_of(lines_.begin(), lines_.end(), [](const TextLine& line) { return line.cut; });
}

TextLayout TextLayout::build(std::string_view text, const TextStyle& style, FontLibrary& fonts) {
    TextLayout layout;
    Builder builder(text, style, fonts);
    builder.run(layout.lineHeight_, layout.ascent_);
    layout.lines_ = std::move(builder.lines);
    for (const TextLine& line : layout.lines_) {
        layout.textWidth_ = std::max(layout.textWidth_, line.width);
    }
    layout.textHeight_ = static_cast<int>(layout.lines_.size()) * layout.lineHeight_;
    // A set dimension wins even when the text is larger; `rasterize` then clips what sticks out.
    layout.width_ = style.width > 0 ? style.width : static_cast<float>(layout.textWidth_);
    layout.height_ = style.height > 0 ? style.height : static_cast<float>(layout.textHeight_);

    // Rounded up just as in `rasterize`, so lines are aligned to the same pixel box they are
    // painted in.
    const int boxW = static_cast<int>(std::ceil(layout.width_));
    const int boxH = static_cast<int>(std::ceil(layout.height_));
    int top = 0;
    if (style.vAlign == TextVAlignment::Center) {
        // Goes negative when the text is taller than the box: 60 in 40 gives -10, cutting equally
        // at top and bottom.
        top = (boxH - layout.textHeight_) / 2;
    } else if (style.vAlign == TextVAlignment::Bottom) {
        top = boxH - layout.textHeight_;
    }
    for (std::size_t i = 0; i < layout.lines_.size(); ++i) {
        TextLine& line = layout.lines_[i];
        line.y = top + static_cast<int>(i) * layout.lineHeight_;
        if (style.hAlign == TextHAlignment::Center) {
            line.x = (boxW - line.width) / 2;
        } else if (style.hAlign == TextHAlignment::Right) {
            line.x = boxW - line.width;
        }
    }
    return layout;
}

// Returns RGBA bytes with straight alpha, rows from the top down. An empty box gives no bytes and
// sizes of 0, which `Label::getTexture` turns into a null texture.
std::vector<unsigned char> TextLayout::rasterize(int& pixelWidth, int& pixelHeight) const {
    pixelWidth = static_cast<int>(std::ceil(width_));
    pixelHeight = static_cast<int>(std::ceil(height_));
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        pixelWidth = 0;
        pixelHeight = 0;
        return {};
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(pixelWidth) * pixelHeight * 4, 0);
    // Every pixel starts as transparent white, and painting changes only the alpha byte.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    }
    const SDL_Color white{255, 255, 255, 255};
    for (const TextLine& line : lines_) {
        for (const TextRun& run : line.runs) {
            if (run.text.empty() || run.font == nullptr) {
                continue;
            }
            prepareFont(run.font, run.script, run.rightToLeft);
            // Returns a new surface that must be freed here. On failure only this run is skipped.
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
            if (glyphs == nullptr) {
                continue;
            }
            // The fixed format guarantees that alpha is the top byte of each pixel, which the
            // shift below relies on.
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            if (argb == nullptr) {
                continue;
            }
            SDL_LockSurface(argb);
            // Runs of other fonts share the primary font's baseline.
            const int ox = line.x + run.x;
            // A primary ascent of 20 and a fallback ascent of 24 start the fallback run 4 pixels
            // higher. On the first line that can be above the image, hence the bounds checks.
            const int oy = line.y + ascent_ - TTF_FontAscent(run.font);
            for (int sy = 0; sy < argb->h; ++sy) {
                const int dy = oy + sy;
                if (dy < 0 || dy >= pixelHeight) {
                    continue;
                }
                // `pitch` counts bytes and may include padding, so the row is found through a byte
                // pointer.
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(sy) * argb->pitch);
                for (int sx = 0; sx < argb->w; ++sx) {
                    const int dx = ox + sx;
                    if (dx < 0 || dx >= pixelWidth) {
                        continue;
                    }
                    const unsigned src = row[sx] >> 24;
                    if (src == 0) {
                        continue;
                    }
                    unsigned char& dst = pixels[(static_cast<std::size_t>(dy) * pixelWidth + dx) * 4 + 3];
                    // Adds coverage where runs overlap: 128 over 128 gives 128 + 63 = 191. The sum
                    // cannot pass 255.
                    dst = static_cast<unsigned char>(src + dst * (255 - src) / 255);
                }
            }
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
        }
    }
    return pixels;
}

} // namespace stage
