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
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const stage::PlistRow row = rows.row(i);
        if (!row.valid())
            continue;
        if (row.getInt("number") != set || row.getInt("type") != type)
            continue;
        HeroAnimation anim;
        anim.start = row.getInt("start");
        if (anim.start <= 0)
            continue;
        anim.end = row.getInt("end");
        anim.loops = row.getInt("loops");
        anim.name = row.getString("name");
        if (!FrameNamePattern::isValid(anim.name)) {
            row.report("key \"name\": \"" + anim.name +
                       "\" is not a frame-name pattern with one integer conversion; row skipped");
            continue;
        }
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
    }
    return found;
}
