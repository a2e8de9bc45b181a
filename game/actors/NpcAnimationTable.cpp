/*
 * Turns the table row of one NPC into animation ranges that can be played, and expands a frame
 * pattern into a single frame name. `find` loads the table, gathers the matching rows and hands
 * the last one to `readAnimation`, directly for standing and through `readOptional` for the
 * others. Nothing is kept between calls, so a changed table takes effect at the next `find`.
 * Faulty values are reported on the row and do not stop the rest of it from being read.
 */
#include "game/actors/NpcAnimationTable.h"

#include "game/actors/FrameNamePattern.h"
#include "game/actors/NpcAssets.h"
#include "stage/data/PropertyList.h"

#include <string>

namespace {

// Reads the four keys of one animation ("<prefix>start", "end", "loops", "name") and reports the
// values that cannot be played as given.
NpcAnimation readAnimation(const stage::PlistRow& row, const std::string& prefix, int start) {
    NpcAnimation anim;
    anim.start = start;
    anim.end = row.getInt(prefix + "end");
    anim.loops = row.getInt(prefix + "loops");
    anim.name = row.getString(prefix + "name");
    // a missing name was reported by the reader already
    if (row.has(prefix + "name") && !FrameNamePattern::isValid(anim.name)) {
        row.report("key \"" + prefix + "name\": \"" + anim.name +
                   "\" is not a frame-name pattern with one integer conversion; no frames");
    }
    // Subtracting as `long long` keeps extreme table values from overflowing `int`. With start 1
    // and end 5000 the range is cut to end 1001, which plays frames 1 to 1000.
    if (static_cast<long long>(anim.end) - anim.start > NpcAnimationTable::kMaxFrames) {
        row.report("key \"" + prefix + "end\": " + std::to_string(anim.end) + " gives more than " +
                   std::to_string(NpcAnimationTable::kMaxFrames) + " frames; cut to " +
                   std::to_string(NpcAnimationTable::kMaxFrames));
        anim.end = anim.start + NpcAnimationTable::kMaxFrames;
    }
    return anim;
}

std::optional<NpcAnimation> readOptional(const stage::PlistRow& row, const std::string& prefix) {
    const int start = row.getInt(prefix + "start");
    // A missing "start" reads as 0, so an animation the row doesn't mention ends here and raises
    // no reports about its other keys.
    if (start < 1)
        return std::nullopt;
    return readAnimation(row, prefix, start);
}

} // namespace

std::vector<NpcAnimationRow> NpcAnimationTable::find(int number) {
    return find(npcAssets::animationTable, number);
}

std::vector<NpcAnimationRow> NpcAnimationTable::find(std::string_view path, int number) {
    std::vector<NpcAnimationRow> found;
    const stage::PropertyList table = stage::PropertyList::load(path);
    const stage::PlistList rows = table.rows();
    // each row builds a sprite and its animations: a repeated row is read once, the last one
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stage::PlistRow row = rows.row(i);
        if (row.valid() && row.getInt("number") == number)
            matches.push_back(i);
    }
    if (matches.empty())
        return found;
    const stage::PlistRow row = rows.row(matches.back());
    // With matches at rows 2, 5 and 9, row 9 is read and the report says it repeats 2 earlier
    // rows, the first being row 2.
    if (matches.size() > 1) {
        row.report("number " + std::to_string(number) + " repeats " + std::to_string(matches.size() - 1) +
                   " earlier row(s) (first row " + std::to_string(matches.front()) +
                   "); only this last one is read");
    }
    NpcAnimationRow entry;
    // Standing skips the "start below 1" test, so an entry has a `stand` even when its keys are
    // missing.
    entry.stand = readAnimation(row, "stand", row.getInt("standstart"));
    entry.talk = readOptional(row, "talk");
    entry.act01 = readOptional(row, "act01");
    entry.act02 = readOptional(row, "act02");
    found.push_back(std::move(entry));
    return found;
}

std::optional<std::string> NpcAnimationTable::frameName(std::string_view pattern, int index) {
    std::optional<std::string> name = FrameNamePattern::apply(pattern, index);
    // The limit applies to the finished name in bytes, after the index has been filled in, not to
    // the pattern.
    if (name && name->size() > kMaxNameLength)
        name->resize(kMaxNameLength);
    return name;
}
