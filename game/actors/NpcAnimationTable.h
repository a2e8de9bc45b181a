#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One NPC animation of the animation table: frames "start" to "end" - 1 named by the pattern "name",
/// played "loops" times (taken as an unsigned count, so -1 plays for as long as anyone watches).
struct NpcAnimation {
    int start = 0;
    int end = 0;
    int loops = 0;
    std::string name;
};

/// One row of the NPC animation table: the standing loop and the three optional animations, each
/// absent when its "start" is below 1 (its other keys are then not read).
struct NpcAnimationRow {
    NpcAnimation stand;
    std::optional<NpcAnimation> talk;
    std::optional<NpcAnimation> act01;
    std::optional<NpcAnimation> act02;
};

/// Reads the NPC animation table ("levelsGame/levels/NPCdetail.xml") afresh on every call: the row
/// whose "number" is the NPC's. A number given by several rows is read once, from the last of them,
/// with a warning naming that row and the first earlier one. A missing key is reported by the
/// reader (file, row, key) and reads as 0 or "". Values that cannot be played safely are reported
/// naming the row and key: a frame-name pattern without exactly one integer conversion leaves that
/// animation without frames, and a frame range longer than `kMaxFrames` is cut to that many.
class NpcAnimationTable {
  public:
    static constexpr int kMaxFrames = 1000;
    /// Frame names are kept to this many bytes, as the game has always cut them.
    static constexpr std::size_t kMaxNameLength = 99;

    /// The row of NPC `number`: one, or none.
    static std::vector<NpcAnimationRow> find(int number);
    /// The same from another table file (tests).
    static std::vector<NpcAnimationRow> find(std::string_view path, int number);

    /// Frame `index` of an animation's pattern, cut to `kMaxNameLength`; nothing when the pattern is
    /// not a valid frame-name pattern (already reported by `find`).
    static std::optional<std::string> frameName(std::string_view pattern, int index);
};
