#pragma once

#include "stage/text/Script.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace stage {

/// A font file and the face inside it (collections such as the CJK fonts hold several faces).
struct FontFace {
    std::string file;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

/// Finds system fonts through fontconfig, or the fonts bundled with the assets (where there is no
/// fontconfig, as in the browser, or when asked), and keeps the opened fonts for the life of the process.
/// Each family is looked up once; each (face, pixel size) is opened once. Fonts returned here are
/// owned by the library: callers must not close them. Works without a window or a video driver.
/// Main thread only.
class FontLibrary {
  public:
    /// The process-wide library.
    static FontLibrary& shared();

    /// A library of its own (tests). Only the one that `finishesFontconfig` (the shared one) shuts
    /// fontconfig down when it goes, at exit, so leak checkers see only real leaks.
    explicit FontLibrary(bool finishesFontconfig = false);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// Serves families from a bundle instead of fontconfig: `listing` is the text of the bundle's
    /// "fonts.txt" ("family=file" lines, "#" comments), whose files are in `dir`. Families that the
    /// listing does not name are missing (logged once each, as with fontconfig). Call before the
    /// first lookup. False, with a log line naming `listingName`, when no line can be read.
    bool useBundle(const std::string& dir, const std::string& listing, const std::string& listingName);
    bool usesBundle() const { return bundled_; }

    /// The face fontconfig (or the bundle) picks for `family` (fontconfig's own substitutes apply, so "Arial" finds
    /// Liberation Sans on Debian). Null when fontconfig finds nothing; that is logged once.
    const FontFace* findFace(const std::string& family);

    /// The face opened at `pixelSize` (one design unit per pixel). Null, logged once, when the file
    /// cannot be opened.
    TTF_Font* openFont(const FontFace& face, int pixelSize);

    /// The families tried, in order, for a character of `script` in text whose primary family is
    /// `primary`. `han` picks the face for ideographs: Kana (Japanese), Hangul (Korean) or Han
    /// (Chinese), from the other characters of the text.
    static std::vector<std::string> fallbackFamilies(const std::string& primary, Script script,
                                                     Script han = Script::Han);

    /// The first font of the fallback chain that has a glyph for `codePoint`, opened at `pixelSize`;
    /// the primary font when none has (the character then shows as the font's missing-glyph box).
    /// Null only when no font at all can be opened.
    TTF_Font* fontFor(const std::string& primary, int pixelSize, char32_t codePoint,
                      Script han = Script::Han);

    /// The primary family's font at `pixelSize`, or the first fallback that opens.
    TTF_Font* primaryFont(const std::string& primary, int pixelSize);

    /// Number of fontconfig queries made so far (the cache keeps it at one per family).
    int lookupCount() const { return lookups_; }

  private:
    bool ensureInit();

    std::map<std::string, FontFace> faces_;
    std::map<std::string, FontFace> bundle_;
    bool bundled_ = false;
    std::map<std::string, bool> missingFamilies_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, bool> failedFonts_;
    int lookups_ = 0;
    bool ttfReady_ = false;
    bool ttfFailed_ = false;
    bool ownsTtf_ = false;
    [[maybe_unused]] bool fcUsed_ = false;
    [[maybe_unused]] bool finishesFontconfig_ = false;
};

} // namespace stage
