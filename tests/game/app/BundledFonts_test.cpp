// The fonts bundled with the assets (what the browser draws with, and the desktop with
// --bundled-fonts): every character the content of the ten languages uses has a glyph in the face
// the text library picks for it, and each language's own name lays out and draws through them.
#include "stage/text/FontLibrary.h"
#include "stage/text/TextLayout.h"
#include "stage/text/Utf8.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = BRINDLEWICK_ASSET_ROOT;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

/// The library serving families from the bundle only, as in the browser.
stage::FontLibrary& bundled() {
    static stage::FontLibrary* library = [] {
        auto* fonts = new stage::FontLibrary();
        const fs::path listing = kRoot / "fonts" / "fonts.txt";
        EXPECT_TRUE(fonts->useBundle((kRoot / "fonts").string(), readAll(listing), listing.string()));
        return fonts;
    }();
    return *library;
}

struct Language {
    const char* code;
    stage::Script han; // how ideographs of this language's texts are drawn
    const char* name;  // as the language panel shows it
};

const Language kLanguages[] = {
    {"CN", stage::Script::Han, "中文"},      {"EN", stage::Script::Han, "English"},
    {"DE", stage::Script::Han, "Deutsch"},   {"JP", stage::Script::Kana, "日本語"},
    {"FR", stage::Script::Han, "Français"},  {"IT", stage::Script::Han, "Italiano"},
    {"KR", stage::Script::Hangul, "한국어"}, {"RU", stage::Script::Han, "Русский"},
    {"ESP", stage::Script::Han, "Español"},  {"AE", stage::Script::Han, "العربية"},
};

/// Every character outside the markup of a language's files: its dialogues, captions, tutorial.
std::set<char32_t> contentCharacters(const Language& language) {
    std::vector<fs::path> files = {kRoot / "levelsGame" / "levels" / (std::string(language.code) + "summary.xml"),
                                   kRoot / "levelsGame" / "levels" / (std::string(language.code) + "FIRSTtalking.xml")};
    for (const auto& entry : fs::directory_iterator(kRoot / "levelsGame" / "talking" / language.code))
        files.push_back(entry.path());
    std::set<char32_t> chars;
    for (const fs::path& file : files) {
        bool inTag = false;
        for (const auto& c : stage::utf8Decode(readAll(file))) {
            if (c.codePoint == '<') inTag = true;
            else if (c.codePoint == '>') inTag = false;
            else if (!inTag && c.codePoint > ' ') chars.insert(c.codePoint);
        }
    }
    return chars;
}

class BundledFonts : public ::testing::Test {
  protected:
    void SetUp() override {
#ifndef BRINDLEWICK_BUNDLED_FONTS
        GTEST_SKIP() << "the bundled fonts are not built here (python3-fonttools is missing)";
#endif
    }
};

TEST_F(BundledFonts, EveryCharacterOfEveryLanguageHasAGlyph) {
    for (const Language& language : kLanguages) {
        const auto chars = contentCharacters(language);
        EXPECT_GT(chars.size(), 20u) << language.code << ": no content found";
        std::string missing;
        for (char32_t cp : chars) {
            TTF_Font* font = bundled().fontFor("Arial", 24, cp, language.han);
            if (font == nullptr || TTF_GlyphIsProvided32(font, cp) == 0)
                missing += " U+" + [cp] {
                    char buf[16];
                    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(cp));
                    return std::string(buf);
                }();
        }
        EXPECT_EQ(missing, "") << language.code << ": no bundled glyph for";
    }
}

TEST_F(BundledFonts, EachLanguageDrawsItsNameThroughThem) {
    for (const Language& language : kLanguages) {
        stage::TextStyle style;
        style.fontSize = 36;
        const auto layout = stage::TextLayout::build(language.name, style, bundled());
        ASSERT_EQ(layout.lines().size(), 1u) << language.code;
        for (const auto& run : layout.lines()[0].runs)
            EXPECT_NE(run.font, nullptr) << language.code;
        int w = 0, h = 0;
        const auto pixels = layout.rasterize(w, h);
        long ink = 0;
        for (std::size_t i = 3; i < pixels.size(); i += 4) ink += pixels[i] > 128;
        // a name of a few letters at 36 units covers a few hundred pixels at least
        EXPECT_GT(ink, 200) << language.code << " (" << language.name << ")";
    }
    EXPECT_TRUE(bundled().usesBundle());
}

} // namespace
