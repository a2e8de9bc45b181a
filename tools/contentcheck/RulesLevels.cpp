// Rules over the chapter files: level descriptions, chapter platform files, chapter setting files,
// and the tutorial's course.
#include "tools/contentcheck/Rules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>

namespace contentcheck {
namespace {

const std::string kLevels = "levelsGame/levels/";

/// What a level entry tells about the chapter files it uses. `floors` < 0: check every row as if it
/// were built (a file no level names).
struct ChapterUse {
    // Stays 0 for the tutorial and for files no level names. Within checkChapterFile only the
    // value 4 matters, as it turns on the spike checks.
    int level = 0;
    long long floors = -1;
    // Setting rows whose block lies outside 0..blocks-1 are skipped; a negative value turns that
    // filter off.
    long long blocks = -1;
    // The level row that led to the file. Its file name stays empty when no row did, which both
    // file checks test.
    Origin askedBy;
};

/// Dialogue numbers of the hidden chapters' opening dialogues, by chapter.
const std::map<long long, long long> kHiddenDialogs{{-1, 12}, {-2, 9}, {-3, 10}, {-14, 28},
                                                    {-15, 30}, {-27, 48}, {-28, 47}};

// Types whose platforms are rows of a Chapter file. A type in neither this set nor buildsRandom is
// reported by checkLevelFile as building nothing.
bool buildsFromFile(long long type) {
    return type == 0 || type == 1 || type == 3 || type == 4 || type == 8 || type == 9 || type == 10 || type == 11;
}

// Types that read no Chapter file in these rules; their level row needs "randomname", from which
// the frame names are put together.
bool buildsRandom(long long type) { return type == 2 || type == 12; }

/// The frame-name suffixes a random column can pick on a level (the size table, the "Short" of the
/// narrowed kind, and the "SShort" of the wrap-around kind where it is replaced).
std::vector<std::string> randomSuffixes(int level) {
    // With the random name "Ice", level 2 needs IceNormal.png, IceSShort.png and IceShort.png;
    // level 1 needs the two long variants as well.
    std::vector<std::string> s{"Normal.png", "SShort.png", "Short.png"};
    if (level == 1) {
        s.push_back("Long.png");
        s.push_back("SLong.png");
    }
    return s;
}

void checkMove(Row& row) {
    row.need({{"movex", Kind::Int}, {"movey", Kind::Int}, {"time", Kind::Real}, {"loops", Kind::Int}});
}

// The same test as for the actors' animations, but over the fixed keys of a setting row. The end
// is exclusive, so start 1 with end 4 asks for three frames; a bad pattern is reported before an
// empty range.
void checkFrameRun(Context& ctx, Row& row) {
    if (!row.need({{"start", Kind::Int}, {"end", Kind::Int}, {"loops", Kind::Int}, {"indexname", Kind::String}})) {
        return;
    }
    const auto names = expandPattern(row.s("indexname"), row.i("start"), row.i("end"));
    if (!names) {
        row.report("indexname", "\"" + row.s("indexname") + "\" needs exactly one integer conversion such as %02d");
    } else if (row.i("end") <= row.i("start")) {
        row.report("end", "end " + std::to_string(row.i("end")) + " gives no frames after start " +
                              std::to_string(row.i("start")));
    } else {
        ctx.needFrames(row.at("indexname"), *names);
    }
}

// Works in two passes: the first finds the winning row of each floor, the second checks only the
// rows that would be built. Rows that are overridden, or that lie beyond the floor count, get no
// check past "floor".
void checkChapterFile(Context& ctx, const std::string& file, const ChapterUse& use, bool tutorial) {
    auto list = ctx.readList(file, use.askedBy.file.size() > 0, use.askedBy);
    if (!list) {
        return;
    }
    std::map<long long, std::size_t> lastRow; // floor -> the row that wins
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, file, static_cast<int>(i), list->items[i]);
        if (row.need({"floor", Kind::Int})) {
            // Assignment overwrites on purpose of the "last row wins" rule: if rows 5 and 9 both
            // give floor 3, row 9 is kept. Using emplace would keep the wrong one.
            lastRow[row.i("floor")] = i;
        }
    }
    std::vector<std::size_t> built;
    // Without a floor count there are no gaps to report, so the winning row of each floor found is
    // checked, in floor order.
    if (use.floors < 0) {
        for (const auto& [floor, index] : lastRow) {
            built.push_back(index);
        }
    } else {
        // Floors count from 0: a count of 3 demands rows for 0, 1 and 2, and a row for floor 3 is
        // not built.
        for (long long f = 0; f < use.floors; ++f) {
            auto it = lastRow.find(f);
            if (it == lastRow.end()) {
                ctx.report(file, -1, "floor", "no row for floor " + std::to_string(f) + " of " +
                                                  std::to_string(use.floors));
            } else {
                built.push_back(it->second);
            }
        }
    }
    bool goal = false;
    for (std::size_t index : built) {
        // The row is wrapped again with its original list index, so reports point at its place in
        // the file rather than in the built list.
        Row row(ctx, file, static_cast<int>(index), list->items[index]);
        row.need({{"lplat", Kind::String},
                  {"speed", Kind::Int},
                  {"point", Kind::Int},
                  {"dir", Kind::Int},
                  {"eplat", Kind::Int},
                  {"jump", Kind::Int},
                  {"speedy", Kind::Real}});
        // The result of the need call above is ignored, so the checks that follow test for their
        // key first; one missing key does not hide problems with the others.
        if (row.has("lplat")) {
            ctx.needFrames(row.at("lplat"), {row.s("lplat")});
        }
        if (row.has("dir") && row.i("dir") != -1 && row.i("dir") != 1) {
            row.report("dir", "must be -1 (left) or 1 (right)");
        }
        if (row.has("jump")) {
            const long long jump = row.i("jump");
            if (jump < -1 || jump > 1) {
                row.report("jump", "must be -1 (automatic), 0 or 1 (goal)");
            }
            // One goal among the built rows is enough; it is judged after the loop.
            goal = goal || jump == 1;
        }
        // Only these three platform kinds ask for extra keys; other values add none.
        switch (row.i("eplat")) {
        case 3: row.need({{"smoveleft", Kind::Int}, {"smoveright", Kind::Int}}); break;
        case 5: row.need({"blinktime", Kind::Real}); break;
        case 6: row.need({"opacity", Kind::Int}); break;
        default: break;
        }
        if (use.level == 4 && !tutorial && row.need({"stabnumber", Kind::Int})) {
            const long long spikes = row.i("stabnumber");
            if (spikes < 0 || spikes > 10) {
                row.report("stabnumber", "at most 10 spikes fit on a platform");
            }
            // The cap limits the follow-up reports: a count of 500 is reported once above and then
            // asks for ten keys at most. A count of 3 asks for the keys numbered 0, 1 and 2, and a
            // negative count for none.
            for (long long k = 0; k < std::min<long long>(spikes, 10); ++k) {
                const std::string key = "stab" + twoDigits(k);
                row.need({key.c_str(), Kind::Int});
            }
            // The image is needed only when the row has at least one spike.
            if (spikes > 0) {
                ctx.needFile(row.at("stabnumber"), "mainGame/stab.png", "spike image");
            }
        }
    }
    // The goal is demanded only when the floor count is known; in a file no level names it is
    // unclear which rows get built. The goal's frame is asked for only if there is a goal.
    if (use.floors >= 0) {
        if (!goal) {
            ctx.report(file, -1, "jump", "no platform is the goal (\"jump\" 1); the chapter cannot be won");
        } else {
            ctx.needFrames({file, -1, "jump"}, {"terminus.png"});
        }
    }
}

/// A character or block action of a chapter setting row; returns whether the action is parked.
bool checkSettingAction(Context& ctx, Row& row, bool character) {
    // Only actions 1 and 2 can be parked, through a "startact" other than 0. Actions 3 to 5 ask
    // for their keys on blocks alone, and an unlisted action asks for nothing.
    const long long action = row.i("action");
    switch (action) {
    case 1:
        checkMove(row);
        row.need({"startact", Kind::Int});
        return row.i("startact") != 0;
    case 2:
        row.need({{"rotate", Kind::Int}, {"time", Kind::Real}, {"loops", Kind::Int}, {"startact", Kind::Int}});
        return row.i("startact") != 0;
    case 3:
        if (!character) {
            checkFrameRun(ctx, row);
        }
        return false;
    case 4:
        if (!character) {
            checkMove(row);
            row.need({"rotate", Kind::Int});
        }
        return false;
    case 5:
        // Both a frame run and a movement. The movement keys are listed here instead of calling
        // checkMove, because checkFrameRun has already asked for "loops".
        if (!character) {
            checkFrameRun(ctx, row);
            row.need({{"movex", Kind::Int}, {"movey", Kind::Int}, {"time", Kind::Real}});
        }
        return false;
    default: return false;
    }
}

// Checks the rows a chapter places, then splits them by "npc": above 0 the row is a character with
// dialogues, otherwise it is a block with a sheet frame. The block rules at the end never see
// characters.
void checkSettingFile(Context& ctx, const std::string& file, const ChapterUse& use) {
    auto list = ctx.readList(file, !use.askedBy.file.empty(), use.askedBy);
    if (!list) {
        return;
    }
    // Counted over the whole file, since the limit applies to a chapter and not to a single block.
    int fogPoints = 0;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, file, static_cast<int>(i), list->items[i]);
        if (!row.need({"block", Kind::Int})) {
            continue;
        }
        // With a "maxblock" of 5, blocks 0 to 4 are checked and block 5 is skipped.
        if (use.blocks >= 0 && (row.i("block") < 0 || row.i("block") >= use.blocks)) {
            continue; // never placed
        }
        // A row that fails this check is still examined as long as it has "npc", because that key
        // decides which branch applies; without it the row is given up.
        if (!row.need({{"npc", Kind::Int},
                       {"name", Kind::String},
                       {"pointX", Kind::Int},
                       {"pointY", Kind::Int},
                       {"layer", Kind::Int},
                       {"flip", Kind::Int},
                       {"crush", Kind::Int},
                       {"action", Kind::Int},
                       {"deadline", Kind::Int}}) &&
            !row.has("npc")) {
            continue;
        }
        const long long npc = row.i("npc");
        const long long crush = row.i("crush");
        if (npc > 0) {
            ctx.needNpc(row.at("npc"), npc);
            if (row.need({"talk", Kind::Int})) {
                const long long talk = row.i("talk");
                // Talk 0 uses one dialogue, talk 1 uses two and a "judge". If the keys of either
                // are missing the chain falls through, so the last branch tests the value again to
                // avoid calling a valid talk wrong.
                if (talk == 0 && row.need({"dialog", Kind::Int})) {
                    ctx.needDialog(row.at("dialog"), npc, row.i("dialog"), true);
                } else if (talk == 1 &&
                           row.need({{"dialog", Kind::Int}, {"dialog2", Kind::Int}, {"judge", Kind::String}})) {
                    ctx.needDialog(row.at("dialog"), npc, row.i("dialog"), true);
                    ctx.needDialog(row.at("dialog2"), npc, row.i("dialog2"), true);
                } else if (talk != 0 && talk != 1) {
                    row.report("talk", "must be 0 or 1; " + std::to_string(talk) + " gives no dialogue number");
                }
            }
            // On a character "crush" 1 asks for a trigger range; on a block the same value with a
            // positive "deadline" makes a fog point.
            if (crush == 1) {
                row.need({{"triggerstart", Kind::Int}, {"triggerend", Kind::Int}});
            }
            // The parked result is dropped because the matching of waiting and parked entries
            // below concerns blocks only.
            checkSettingAction(ctx, row, true);
            continue;
        }
        if (row.has("name")) {
            ctx.needFrames(row.at("name"), {row.s("name")});
        }
        // "crush" 2 and a parked action must occur together. Action 1 with "startact" 1 satisfies
        // a waiting block, while action 3 cannot, as it never counts as parked.
        const bool parked = checkSettingAction(ctx, row, false);
        // waiting blocks and parked block movements are matched by position in their lists
        if (crush == 2 && !parked) {
            row.report("startact", "a block waiting for the first press (\"crush\" 2) needs a parked move or "
                                   "rotation (\"action\" 1 or 2 with \"startact\" 1)");
        } else if (crush != 2 && parked) {
            row.report("startact", "only blocks with \"crush\" 2 may park their action; others shift the "
                                   "waiting blocks' actions");
        }
        if (crush == 1 && row.i("deadline") > 0) {
            row.need({{"dex", Kind::Int}, {"dey", Kind::Int}});
            // Testing for exactly 11 reports the excess once, on the eleventh point, and not again
            // for the points after it.
            if (++fogPoints == 11) {
                row.report("deadline", "more than 10 fog points in one chapter");
            }
        }
        if (crush == 3) {
            row.need({"value", Kind::Int});
        }
    }
}

// Differs from checkSettingFile in its fixed block range and in looking up decorations as files in
// the tree instead of frames in a sheet.
void checkTutorialSetting(Context& ctx, const std::string& file) {
    auto list = ctx.readList(file, false);
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, file, static_cast<int>(i), list->items[i]);
        // Blocks 0 to 19 are checked. "block" is read only after need has accepted it, thanks to
        // the order of the conditions.
        if (!row.need({"block", Kind::Int}) || row.i("block") < 0 || row.i("block") > 19) {
            continue;
        }
        row.need({{"npc", Kind::Int},
                  {"name", Kind::String},
                  {"pointX", Kind::Int},
                  {"pointY", Kind::Int},
                  {"layer", Kind::Int},
                  {"flip", Kind::Int},
                  {"crush", Kind::Int},
                  {"action", Kind::Int}});
        // A character here has its dialogue asked for directly; the "talk" key that chooses
        // between cases in other chapters plays no part.
        if (row.i("npc") >= 1) {
            ctx.needNpc(row.at("npc"), row.i("npc"));
            if (row.need({"dialog", Kind::Int})) {
                ctx.needDialog(row.at("dialog"), row.i("npc"), row.i("dialog"), true);
            }
            continue;
        }
        // the tutorial's decorations are image files, and their animations are images too
        if (row.has("name")) {
            ctx.needFile(row.at("name"), row.s("name"), "image");
        }
        // Any action other than 0 counts as an image sequence with an exclusive end: 1 to 4 asks
        // for BK001.png, BK002.png and BK003.png.
        if (row.i("action") != 0 && row.need({{"actionstart", Kind::Int}, {"actionend", Kind::Int}})) {
            for (long long k = row.i("actionstart"); k < row.i("actionend"); ++k) {
                // Large enough for the fixed text and the longest int, so the name is never cut
                // short.
                char name[64];
                std::snprintf(name, sizeof name, "mainGame/BK%03d.png", static_cast<int>(k));
                ctx.needFile(row.at("actionstart"), name, "animation image");
            }
        }
    }
}

// Checks each chapter row and then the files its type and number lead to. Their paths go into
// `used`, from which checkLevels learns which files are left over.
void checkLevelFile(Context& ctx, int level, const std::string& file, std::set<std::string>& used) {
    auto list = ctx.readList(file, true);
    if (!list) {
        return;
    }
    std::map<long long, int> seen;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, file, static_cast<int>(i), list->items[i]);
        if (!row.need({"level", Kind::Int})) {
            continue;
        }
        const long long chapter = row.i("level");
        // A repeated chapter is reported against its first row, but still goes through the checks
        // below.
        if (auto [it, fresh] = seen.emplace(chapter, row.index()); !fresh) {
            row.report("level", "chapter " + std::to_string(chapter) + " already has row " +
                                    std::to_string(it->second) + "; exactly one entry is expected");
        }
        row.need({{"scene", Kind::String},      {"scene2", Kind::String},      {"music", Kind::String},
                  {"maxfloor", Kind::Int},      {"maxblock", Kind::Int},       {"herotalk", Kind::Int},
                  {"firsttime", Kind::Real},    {"secondtime", Kind::Real},    {"letitgo", Kind::Int},
                  {"timeout", Kind::Int},       {"victory", Kind::Int},        {"course", Kind::Int},
                  {"type", Kind::Int},          {"displayplat0", Kind::String}, {"displayplat1", Kind::String},
                  {"displayplat2", Kind::String}, {"displayplat3", Kind::String}});
        for (const char* key : {"scene", "scene2"}) {
            if (row.has(key)) {
                ctx.needFile(row.at(key), row.s(key), "image");
            }
        }
        if (row.has("music")) {
            ctx.needFile(row.at("music"), row.s("music"), "music");
        }
        const long long type = row.i("type");
        const long long floors = row.i("maxfloor");
        // The limit is only reported; the value still goes into the ChapterUse below.
        if (row.has("maxfloor") && (floors < 1 || floors > 200)) {
            row.report("maxfloor", "must lie in 1..200");
        }
        const long long heroTalk = row.i("herotalk");
        if (row.has("herotalk")) {
            // the store keeps the highest opening heard, and a hidden chapter plays its own only while
            // that is below 99: an opening at 99 or above would silence every hidden chapter after it
            if (level <= 3 && chapter > 0 && heroTalk >= 99) {
                row.report("herotalk", "opening " + std::to_string(heroTalk) +
                                           " is not below 99: once heard, the hidden chapters (\"herotalk\" 99)"
                                           " skip their openings; levels 1 to 3 keep their openings below 99");
            }
            // Three cases: 0 needs no dialogue, 99 takes the number from the hidden table by
            // chapter (chapter -2 needs dialog 9), and any other value is itself a dialog of NPC
            // 1.
            if (heroTalk == 0) {
                // no opening: never above the stored one, so the chapter starts with the jump control
            } else if (heroTalk != 99) {
                ctx.needDialog(row.at("herotalk"), 1, heroTalk);
            } else if (auto hidden = kHiddenDialogs.find(chapter); hidden != kHiddenDialogs.end()) {
                ctx.needDialog(row.at("herotalk"), 1, hidden->second);
            } else {
                row.report("herotalk", "99 marks a hidden chapter, but chapter " + std::to_string(chapter) +
                                           " has no hidden dialogue; it would start without the jump control");
            }
        }
        // Level 3 with chapter 2 gives 32. Negative chapters count back from ten times the level:
        // chapter -1 of level 3 gives 29, and chapter -14 of level 1 gives -4, for which the
        // patterns in checkLevels accept a minus sign.
        const std::string number = twoDigits(10 * level + chapter);
        const ChapterUse use{level, floors, row.i("maxblock"), row.at("level")};
        if (row.has("type")) {
            if (buildsFromFile(type)) {
                const std::string platforms = kLevels + "Chapter" + number + ".xml";
                // Recorded before the check and whatever its outcome, so checkLevels does not
                // examine the file again without its level.
                used.insert(platforms);
                checkChapterFile(ctx, platforms, use, false);
            } else if (buildsRandom(type)) {
                // There are no rows to read for these types, so the frames are derived by joining
                // the base name with each suffix the level allows.
                if (row.need({"randomname", Kind::String})) {
                    std::vector<std::string> names;
                    for (const std::string& suffix : randomSuffixes(level)) {
                        names.push_back(row.s("randomname") + suffix);
                    }
                    // Other chapter types have this frame asked for by checkChapterFile, which
                    // does not run for random ones.
                    names.push_back("terminus.png");
                    ctx.needFrames(row.at("randomname"), names);
                }
            } else {
                row.report("type", "chapter type " + std::to_string(type) + " builds no platforms");
            }
            // Type 10 also builds from a file, so this key is needed on top of the platform checks
            // above.
            if (type == 10) {
                row.need({"win", Kind::Int});
            }
        }
        // The setting file is checked for any chapter type, even one reported as building nothing.
        const std::string setting = kLevels + "setting" + number + ".xml";
        used.insert(setting);
        checkSettingFile(ctx, setting, use);
    }
}

} // namespace

// The order matters: level files come first and fill `used`, then the leftover chapter files are
// checked with fewer demands, and last the tutorial with its own rules.
void checkLevels(Context& ctx) {
    static const std::regex levelName("levelsGame/levels/level([0-9]{2})\\.xml");
    static const std::regex chapterName("levelsGame/levels/Chapter(-?[0-9]+)\\.xml");
    static const std::regex settingName("levelsGame/levels/setting(-?[0-9]+)\\.xml");
    // The tutorial's two files are entered from the start, so the pass over leftover files skips
    // them.
    std::set<std::string> used{kLevels + "Chapter00.xml", kLevels + "setting00.xml"};
    const auto files = ctx.tree.filesIn("levelsGame/levels");
    for (const std::string& file : files) {
        std::smatch m;
        // The match guarantees two digits, so stoi cannot fail; level07.xml gives 7.
        if (std::regex_match(file, m, levelName)) {
            checkLevelFile(ctx, std::stoi(m[1]), file, used);
        }
    }
    // A separate loop, because a later level file may still name a chapter file that comes earlier
    // in the listing.
    for (const std::string& file : files) {
        if (used.count(file)) {
            continue;
        }
        // The default ChapterUse has level 0 and negative limits: the winning row of each floor is
        // checked, but neither a goal nor spikes are demanded.
        if (std::regex_match(file, chapterName)) {
            checkChapterFile(ctx, file, ChapterUse{}, false);
        } else if (std::regex_match(file, settingName)) {
            checkSettingFile(ctx, file, ChapterUse{});
        }
    }
    // the tutorial's course: four floors, and its own decoration rules
    if (ctx.tree.exists(kLevels + "Chapter00.xml")) {
        // Level 0 with floors 0 to 3, no block limit and no row that asked for it. As the floor
        // count is given, a goal is demanded here too.
        checkChapterFile(ctx, kLevels + "Chapter00.xml", ChapterUse{0, 4, -1, {}}, true);
    }
    checkTutorialSetting(ctx, kLevels + "setting00.xml");
}

} // namespace contentcheck
