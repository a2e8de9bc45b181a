#pragma once

#include "stage/base/RefPtr.h"
#include "stage/render/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace stage {

/// The process-wide table of named sprite frames, filled from sprite-sheet property lists.
///
/// A sheet is a dict-root plist: "frames" maps each frame name to a dict with "frame"
/// "{{x,y},{w,h}}", "offset" "{x,y}", "rotated" (bool), "sourceSize" "{w,h}" (format 2; the
/// format-3 keys "textureRect", "spriteOffset", "textureRotated", "spriteSourceSize" are read as
/// well); "metadata" gives "textureFileName", taken relative to the sheet's folder (the sheet's own
/// name with ".png" when absent). A sheet cut into pages gives a frame off the first page its own
/// "textureFileName" (relative to the sheet's folder too); each page is a texture of its own, uploaded
/// on the first draw from it like any other. A frame entry that is malformed is skipped with one line naming
/// the sheet, the frame and the key; the others load.
///
/// The cache holds a reference to every frame; `getSpriteFrameByName` hands out plain pointers that
/// stay valid while the frame is in the cache (retain them to keep them longer).
class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    /// Loads every frame of a sheet (asset path). Frames with a name already present replace it.
    /// False (and a log line) when the sheet or its texture cannot be read.
    bool addSpriteFramesWithFile(const std::string& plistPath);
    /// The same with the texture given instead of the sheet's own "textureFileName" (every frame,
    /// pages or not).
    bool addSpriteFramesWithFile(const std::string& plistPath, const std::string& texturePath);
    bool isSpriteFramesWithFileLoaded(const std::string& plistPath) const;

    /// The frame with that name, or null (logged once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// The same without the log line, for callers that try several names.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    /// Empties the cache (tests start clean with this).
    void removeSpriteFrames();
    std::size_t size() const { return frames_.size(); }
    /// The frame names, sorted.
    std::vector<std::string> frameNames() const;

    /// Reads "{a,b}" or "{{a,b},{c,d}}" style text into `count` numbers; false when it does not hold
    /// exactly that many finite numbers.
    static bool parseNumbers(std::string_view text, float* out, int count);

  private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> loadedSheets_;
    std::set<std::string> reportedMissing_;
};

} // namespace stage
