/*
 * Turns a family name, pixel size and character into an opened font in three stages: a chain of
 * family names, a face for each name, and an opened font for each face. fontFor walks that chain
 * and takes the first font holding the glyph, falling back to primaryFont when none does. Faces
 * and fonts are cached, and so are failures, so a missing family or unreadable file costs one
 * attempt and one log line. Switching to a bundle empties the family caches but keeps the opened
 * fonts.
 */
#include "stage/text/FontLibrary.h"

#include "stage/util/Log.h"

#include <SDL_ttf.h>
#ifndef STAGE_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <sstream>

namespace stage {

namespace {

const char* const kGenericFallbacks[] = {"Noto Sans", "DejaVu Sans"};

// Every value other than Kana and Hangul, Han included, ends up with the SC face.
const char* hanFamily(Script han) {
    switch (han) {
    case Script::Kana:
        return "Noto Sans CJK JP";
    case Script::Hangul:
        return "Noto Sans CJK KR";
    default:
        return "Noto Sans CJK SC";
    }
}

} // namespace

FontLibrary& FontLibrary::shared() {
    static FontLibrary library(true);
    return library;
}

FontLibrary::FontLibrary(bool finishesFontconfig) : finishesFontconfig_(finishesFontconfig) {}

FontLibrary::~FontLibrary() {
#ifndef STAGE_NO_FONTCONFIG
    if (fcUsed_ && finishesFontconfig_) {
        // Hands fontconfig's configuration back, so leak checkers see only what is really lost.
        FcFini();
    }
#endif
    // openFont stores a font only after ensureInit succeeded, so without ttfReady_ there is
    // nothing to close.
    if (!ttfReady_) {
        return;
    }
    // The fonts must be closed while the renderer still runs, hence before TTF_Quit. When other
    // code had started SDL_ttf first, ownsTtf_ is false and it is left running.
    for (auto& entry : fonts_) {
        TTF_CloseFont(entry.second);
    }
    if (ownsTtf_) {
        TTF_Quit();
    }
}

bool FontLibrary::ensureInit() {
    if (ttfReady_) {
        return true;
    }
    // A failed start is final for this library: later calls return false without trying or logging
    // again.
    if (ttfFailed_) {
        return false;
    }
    if (TTF_WasInit() == 0) {
        if (TTF_Init() != 0) {
            logError("text: cannot start the font renderer: %s", TTF_GetError());
            ttfFailed_ = true;
            return false;
        }
        ownsTtf_ = true;
    }
    ttfReady_ = true;
    return true;
}

const FontFace* FontLibrary::findFace(const std::string& family) {
    if (auto it = faces_.find(family); it != faces_.end()) {
        return &it->second;
    }
    if (missingFamilies_.count(family) != 0) {
        return nullptr;
    }
    ++lookups_;
    FontFace face;
    bool found = false;
    // Once a bundle is in use, fontconfig is not asked, even for a family the bundle lacks.
    if (bundled_) {
        if (auto it = bundle_.find(family); it != bundle_.end()) {
            face = it->second;
            found = true;
        }
    }
#ifndef STAGE_NO_FONTCONFIG
    else if (FcInit()) {
        fcUsed_ = true;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
        if (pattern != nullptr) {
            FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
            // FcFontMatch expects both substitutions to have been applied: the configured rules
            // first, then defaults for whatever is still unset. It returns the closest font rather
            // than an exact one, so a face found here may belong to another family.
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* match = FcFontMatch(nullptr, pattern, &result);
            if (match != nullptr) {
                FcChar8* file = nullptr;
                int index = 0;
                if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
                    // The string belongs to the matched pattern, so it is copied into the face
                    // before FcPatternDestroy releases it.
                    face.file = reinterpret_cast<const char*>(file);
                    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
                        face.index = index;
                    }
                    found = true;
                }
                FcPatternDestroy(match);
            }
            FcPatternDestroy(pattern);
        }
    }
#endif
    if (!found) {
        logError("text: no font file for the family \"%s\"", family.c_str());
        missingFamilies_[family] = true;
        return nullptr;
    }
    // Map entries do not move when others are added, so the returned pointer holds until useBundle
    // clears faces_.
    return &faces_.emplace(family, face).first->second;
}

bool FontLibrary::useBundle(const std::string& dir, const std::string& listing, const std::string& listingName) {
    std::istringstream lines(listing);
    std::string line;
    int number = 0;
    std::map<std::string, FontFace> faces;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first '=' splits the line, so "Noto Sans=a.ttf" maps "Noto Sans" to a.ttf in dir.
        // Spaces around it are kept as part of the names. A bad line is skipped and the rest still
        // count; for a repeated family the last line wins.
        const auto eq = line.find('=');
        // a file name is a plain name in the bundle's folder: no folder of its own, no way out of it
        if (eq == std::string::npos || eq == 0 || eq + 1 == line.size() ||
            line.find('/', eq) != std::string::npos || line.find("..", eq) != std::string::npos) {
            logError("text: %s line %d: not \"family=file\": \"%s\"", listingName.c_str(), number, line.c_str());
            continue;
        }
        faces[line.substr(0, eq)] = FontFace{dir + "/" + line.substr(eq + 1), 0};
    }
    // Returning before any member is touched leaves the previous font source in force.
    if (faces.empty()) {
        logError("text: %s names no font; text will not show", listingName.c_str());
        return false;
    }
    bundle_ = std::move(faces);
    bundled_ = true;
    // Faces and misses from the earlier source would otherwise hide the bundle's entries. fonts_
    // stays, since callers may still hold those pointers and its keys are file paths, not
    // families.
    faces_.clear();
    missingFamilies_.clear();
    return true;
}

TTF_Font* FontLibrary::openFont(const FontFace& face, int pixelSize) {
    if (pixelSize < 1) {
        pixelSize = 1;
    }
    // The key has no family in it, so two families that resolve to the same file and face share
    // one font. Sizes below 1 were raised first and share the entry for 1.
    const auto key = std::make_tuple(face.file, face.index, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    if (failedFonts_.count(key) != 0 || !ensureInit()) {
        return nullptr;
    }
    // 72 dpi makes one point one pixel, so a size-36 label is 36 design units tall.
    TTF_Font* font = TTF_OpenFontIndexDPI(face.file.c_str(), pixelSize, face.index, 72, 72);
    if (font == nullptr) {
        logError("text: cannot open the font \"%s\" (face %d): %s", face.file.c_str(), face.index, TTF_GetError());
        failedFonts_[key] = true;
        return nullptr;
    }
    fonts_.emplace(key, font);
    return font;
}

std::vector<std::string> FontLibrary::fallbackFamilies(const std::string& primary, Script script,
                                                       Script han) {
    std::vector<std::string> families;
    switch (script) {
    case Script::Han:
        families.push_back(hanFamily(han));
        break;
    case Script::Kana:
        families.push_back(hanFamily(Script::Kana));
        break;
    case Script::Hangul:
        families.push_back(hanFamily(Script::Hangul));
        break;
    case Script::Arabic:
        families.push_back("Noto Sans Arabic");
        break;
    default:
        break;
    }
    // The script's own font comes ahead of the primary, so ideographs with han = Hangul try "Noto
    // Sans CJK KR", the primary, "Noto Sans", then "DejaVu Sans". A primary that is also a generic
    // appears twice, which costs only cache hits.
    families.push_back(primary);
    for (const char* generic : kGenericFallbacks) {
        families.push_back(generic);
    }
    // Symbols and rare punctuation may live only in the script fonts.
    if (script == Script::Common) {
        families.push_back(hanFamily(han));
        families.push_back("Noto Sans Arabic");
    }
    return families;
}

TTF_Font* FontLibrary::primaryFont(const std::string& primary, int pixelSize) {
    // Latin adds no script font, so the chain is just the primary and the generic fallbacks.
    for (const std::string& family : fallbackFamilies(primary, Script::Latin)) {
        if (const FontFace* face = findFace(family)) {
            if (TTF_Font* font = openFont(*face, pixelSize)) {
                return font;
            }
        }
    }
    return nullptr;
}

TTF_Font* FontLibrary::fontFor(const std::string& primary, int pixelSize, char32_t codePoint, Script han) {
    for (const std::string& family : fallbackFamilies(primary, scriptOf(codePoint), han)) {
        const FontFace* face = findFace(family);
        if (face == nullptr) {
            continue;
        }
        TTF_Font* font = openFont(*face, pixelSize);
        // Opening is not enough: a font without the glyph is passed over and the next family is
        // tried.
        if (font != nullptr && TTF_GlyphIsProvided32(font, codePoint) != 0) {
            return font;
        }
    }
    return primaryFont(primary, pixelSize);
}

} // namespace stage
