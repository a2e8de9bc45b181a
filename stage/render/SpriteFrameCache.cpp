/*
 * Loads sprite sheets into a table of named frames and looks frames up in it. Loading a sheet goes
 * from the plist to its texture and then through the entries one by one, checking each against the
 * size of the texture it lies on before a SpriteFrame is stored. Bad entries are logged and
 * skipped without stopping the rest. Beside the frames, the cache remembers which sheets were
 * loaded and which missing names were already logged.
 */
#include "stage/render/SpriteFrameCache.h"

#include "stage/data/PropertyList.h"
#include "stage/render/TextureCache.h"
#include "stage/util/Log.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace stage {

namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot before the last slash belongs to a folder, not to an extension: "v1.2/hero" becomes
// "v1.2/hero.png", while "ui/hero.plist" becomes "ui/hero.png".
std::string withExtension(const std::string& path, const char* extension) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

// The first of `keys` that the entry has, so both sheet formats read alike.
const char* pickKey(const PlistRow& entry, std::initializer_list<const char*> keys) {
    // Order decides when an entry has several of the keys: the one listed first wins.
    for (const char* key : keys)
        if (entry.has(key))
            return key;
    return nullptr;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

// Braces, commas, spaces and tabs all count as separators and their nesting is not checked, so
// "{{1,2},{3,4}}" reads as 1, 2, 3, 4. On failure `out` may already hold some of the numbers, so
// callers must discard it.
bool SpriteFrameCache::parseNumbers(std::string_view text, float* out, int count) {
    // strtof needs a terminating null, which a string_view does not promise.
    std::string s(text);
    const char* p = s.c_str();
    int found = 0;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float value = std::strtof(p, &end);
        // "nan" and "inf" read as numbers, and 1e39 as inf, but no rectangle can hold them
        if (end == p || !std::isfinite(value))
            return false;
        // Checked before the write, so a surplus number cannot land past the end of `out`.
        if (found == count)
            return false;
        out[found++] = value;
        p = end;
    }
    return found == count;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath) {
    return addSpriteFramesWithFile(plistPath, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath) {
    PropertyList sheet = PropertyList::load(plistPath);
    if (!sheet.ok())
        return false; // the reader named the file
    if (!sheet.isDict()) {
        logError("%s: a sprite sheet must have a dict root", plistPath.c_str());
        return false;
    }
    PlistRow root = sheet.dict();
    if (!root.has("frames")) {
        logError("%s: key \"frames\": missing", plistPath.c_str());
        return false;
    }
    PlistRow frames = root.getDict("frames");
    if (!frames.valid())
        return false;

    // Noted before textureFile gets a default below. A texture given by the caller also overrides
    // the page names of single frames.
    const bool givenTexture = !texturePath.empty();
    std::string textureFile = texturePath;
    if (textureFile.empty()) {
        PlistRow metadata = root.has("metadata") ? root.getDict("metadata") : PlistRow();
        if (metadata.valid() && metadata.has("textureFileName"))
            textureFile = folderOf(plistPath) + metadata.getString("textureFileName");
        else
            textureFile = withExtension(plistPath, ".png");
    }
    // Loaded before any frame because the bounds check needs its size. The sheet fails without it,
    // even if every frame names a page of its own.
    std::shared_ptr<Texture> texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) {
        logError("%s: texture %s cannot be read; no frames loaded", plistPath.c_str(), textureFile.c_str());
        return false;
    }

    // a sheet cut into pages: a frame off the first page names its own picture
    std::map<std::string, std::shared_ptr<Texture>> pages;
    // The null entry goes in before the load, so a page that cannot be read is tried once per
    // sheet and later frames naming it get the stored null.
    auto pageTexture = [&](const std::string& file) -> std::shared_ptr<Texture> {
        auto [it, fresh] = pages.emplace(file, nullptr);
        if (fresh)
            it->second = TextureCache::getInstance().addImage(folderOf(plistPath) + file);
        return it->second;
    };

    int loaded = 0;
    for (const std::string& name : frames.keys()) {
        PlistRow entry = frames.getDict(name);
        if (!entry.valid())
            continue;
        auto bad = [&](const char* key, const char* what) {
            logError("%s: frame \"%s\": key \"%s\": %s; frame skipped", plistPath.c_str(), name.c_str(), key,
                what);
        };
        std::shared_ptr<Texture> frameTexture = texture;
        if (!givenTexture && entry.has("textureFileName")) {
            frameTexture = pageTexture(entry.getString("textureFileName"));
            if (!frameTexture) {
                bad("textureFileName", "the page cannot be read");
                continue;
            }
        }
        const char* rectKey = pickKey(entry, {"frame", "textureRect"});
        if (!rectKey) {
            bad("frame", "missing");
            continue;
        }
        float r[4];
        // A width or height of zero passes; only negative sizes are refused.
        if (!parseNumbers(entry.getString(rectKey), r, 4) || r[2] < 0 || r[3] < 0) {
            bad(rectKey, "expected \"{{x,y},{w,h}}\"");
            continue;
        }
        float offset[2] = {0, 0};
        if (const char* key = pickKey(entry, {"offset", "spriteOffset"})) {
            if (!parseNumbers(entry.getString(key), offset, 2)) {
                bad(key, "expected \"{x,y}\"");
                continue;
            }
        }
        // Without a source size the frame counts as untrimmed, its original size being that of its
        // rectangle.
        float source[2] = {r[2], r[3]};
        if (const char* key = pickKey(entry, {"sourceSize", "spriteSourceSize"})) {
            if (!parseNumbers(entry.getString(key), source, 2) || source[0] < 0 || source[1] < 0) {
                bad(key, "expected \"{w,h}\"");
                continue;
            }
        }
        bool rotated = false;
        if (const char* key = pickKey(entry, {"rotated", "textureRotated"}))
            rotated = entry.getBool(key);

        // The rectangle holds the upright size, so a rotated frame covers the texture with its
        // sides swapped. A 30x50 frame at x = 60 on a texture 100 wide fits upright (90) but not
        // rotated (110).
        float coveredW = rotated ? r[3] : r[2];
        float coveredH = rotated ? r[2] : r[3];
        // parseNumbers lets only finite numbers through. A NaN would make all of these comparisons
        // false and slip past the check.
        if (r[0] < 0 || r[1] < 0 || r[0] + coveredW > static_cast<float>(frameTexture->pixelsWide()) ||
            r[1] + coveredH > static_cast<float>(frameTexture->pixelsHigh())) {
            bad(rectKey, "outside the texture");
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(frameTexture, Rect(r[0], r[1], r[2], r[3]), rotated,
                                                 Vec2(offset[0], offset[1]), Size(source[0], source[1]));
        if (!frame)
            continue;
        frames_[name] = frame;
        // Forgetting the earlier report lets the name be logged again if it goes missing later.
        reportedMissing_.erase(name);
        ++loaded;
    }
    loadedSheets_.insert(plistPath);
    // Skipped entries do not fail the sheet as long as one frame loaded. A sheet that lists no
    // frames at all also succeeds.
    return loaded > 0 || frames.keys().empty();
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistPath) const {
    return loadedSheets_.count(plistPath) != 0;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

// The insert succeeds only the first time a name is missing, which keeps a lookup repeated every
// frame from flooding the log. Loading a sheet that has the name, or emptying the cache, re-arms
// the message.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame && reportedMissing_.insert(name).second)
        logError("sprite frame \"%s\": not in any loaded sheet", name.c_str());
    return frame;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

// The three tables are cleared together, so sheets no longer count as loaded and missing names are
// reported afresh. Plain pointers handed out earlier stay valid only if someone else holds a
// reference.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    loadedSheets_.clear();
    reportedMissing_.clear();
}

// std::map iterates in key order, so the names come out sorted without a separate step.
std::vector<std::string> SpriteFrameCache::frameNames() const {
    std::vector<std::string> names;
    names.reserve(frames_.size());
    for (const auto& entry : frames_)
        names.push_back(entry.first);
    return names;
}

} // namespace stage
