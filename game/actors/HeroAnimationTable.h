#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One hero animation of the animation table: frames "start" to "end" - 1 named by the pattern,
/// played "loops" times.
struct HeroAnimation {
    int start = 0;
    int end = 0;
    int loops = 1;
    std::string name;
};

/// Reads the hero animation table ("levelsGame/levels/HEROdetail.xml"), freshly on every call: the
/// row of one animation set and action type. A set and type given by several rows is read once,
/// from the last of them, with a warning naming that row and the first earlier one. A row whose
/// "start" is 0 or less means no animation, and the rest of it is not read. A missing key is reported by the reader (file, row,
/// key) and reads as 0. Values that cannot be played safely are reported once per read, naming the
/// row and key: a frame-name pattern without exactly one integer conversion drops the row, a frame
/// range longer than `kMaxFrames` is cut to that many, fewer than one loop plays once.
class HeroAnimationTable {
  public:
    static constexpr int kMaxFrames = 1000;

    /// The animation whose "number" is `set` and "type" is `type`: one, or none.
    static std::vector<HeroAnimation> find(int set, int type);
    /// The same from another table file (tests).
    static std::vector<HeroAnimation> find(std::string_view path, int set, int type);
};
