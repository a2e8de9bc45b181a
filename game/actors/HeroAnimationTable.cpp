/*
 * Turns one row of the hero's property list into a playable animation, or an empty vector when
 * there is none. The row is chosen by set and type, then its values are checked before they are
 * handed on: a bad name pattern drops the row, while an overlong range or a low loop count is
 * corrected and reported.
 */
#include "game/actors/HeroAnimationTable.h"

#include "game/actors/FrameNamePattern.h"
#include "game/actors/HeroAssets.h"
#include "stage/data/PropertyList.h"

#include <string>

std::vector<HeroAnimation> HeroAnimationTable::find(int set, int type) {
    return find(heroAssets::animationTable, set, type);
}

std::vector<HeroAnimation> HeroAnimationTable::find(std::string_view path, int set, int type) {
    std::vector<HeroAnimation> found;
    const stage::PropertyList table = stage::PropertyList::load(path);
    const stage::PlistList rows = table.rows();
    // a table that repeats a row must not play it over and over: only the last one is read
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stage::PlistRow row = rows.row(i);
        if (row.valid() && row.getInt("number") == set && row.getInt("type") == type)
            matches.push_back(i);
    }
    if (matches.empty())
        return found;
    // If rows 3, 8 and 12 match, row 12 is read and the report names 2 earlier rows, the first
    // being 3.
    const stage::PlistRow row = rows.row(matches.back());
    if (matches.size() > 1) {
        row.report("number " + std::to_string(set) + ", type " + std::to_string(type) + " repeats " +
                   std::to_string(matches.size() - 1) + " earlier row(s) (first row " +
                   std::to_string(matches.front()) + "); only this last one is read");
    }
    HeroAnimation anim;
    anim.start = row.getInt("start");
    if (anim.start <= 0)
        return found;
    anim.end = row.getInt("end");
    anim.loops = row.getInt("loops");
    anim.name = row.getString("name");
    if (!FrameNamePattern::isValid(anim.name)) {
        row.report("key \"name\": \"" + anim.name +
                   "\" is not a frame-name pattern with one integer conversion; row skipped");
        return found;
    }
    // Start 1 and end 1500 span 1499 frames, so `end` becomes 1001. An `end` at or below `start`
    // passes and gives no frames.
    if (static_cast<long long>(anim.end) - anim.start > kMaxFrames) {
        row.report("key \"end\": " + std::to_string(anim.end) + " gives more than " +
                   std::to_string(kMaxFrames) + " frames; cut to " + std::to_string(kMaxFrames));
        anim.end = anim.start + kMaxFrames;
    }
    if (anim.loops < 1) {
        row.report("key \"loops\": " + std::to_string(anim.loops) + " is below 1; played once");
        anim.loops = 1;
    }
    found.push_back(std::move(anim));
    return found;
}
