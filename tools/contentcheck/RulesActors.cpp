// Rules over the animation tables of the hero and the characters.
#include "tools/contentcheck/Rules.h"

#include <map>

namespace contentcheck {
namespace {

const std::string kNpcTable = "levelsGame/levels/NPCdetail.xml";
const std::string kHeroTable = "levelsGame/levels/HEROdetail.xml";

/// An animation given by start, end and a name pattern: the pattern must be printf-safe, end must
/// follow start, and every frame of start..end-1 must be in a sheet.
void checkAnimation(Context& ctx, Row& row, const std::string& startKey, const std::string& endKey,
                    const std::string& nameKey) {
    // Start and end are read before the pattern because expandPattern needs all three values; a
    // pattern it refuses is reported first, even when the range is empty too.
    const long long start = row.i(startKey);
    const long long end = row.i(endKey);
    const std::string pattern = row.s(nameKey);
    const auto names = expandPattern(pattern, start, end);
    if (!names) {
        row.report(nameKey, "\"" + pattern + "\" needs exactly one integer conversion such as %02d");
        return;
    }
    // The run is half open: start 1 with end 5 asks for frames 1 to 4, while start 3 with end 3
    // asks for none. An empty run is reported on the end key and no frame is looked up.
    if (end <= start) {
        row.report(endKey, "end " + std::to_string(end) + " gives no frames after start " + std::to_string(start));
        return;
    }
    ctx.needFrames(row.at(nameKey), *names);
}

} // namespace

// Records each numbered row in the context before checking its animations, so a row with a broken
// animation still counts as an existing NPC for rules that refer to it.
void checkNpcTable(Context& ctx) {
    auto list = ctx.readList(kNpcTable, false);
    if (!list) {
        return;
    }
    // Set only once the list is in hand, so a table without rows can be told from one that could
    // not be read.
    ctx.npcTableRead = true;
    // Maps an NPC number to the first row that has it. emplace keeps that row, so a third
    // duplicate is also reported against the first.
    std::map<long long, int> firstRow;
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, kNpcTable, static_cast<int>(i), list->items[i]);
        if (!row.need({"number", Kind::Int})) {
            continue;
        }
        const long long number = row.i("number");
        ctx.npcRows.insert(number);
        if (auto [it, fresh] = firstRow.emplace(number, static_cast<int>(i)); !fresh) {
            // every matching row builds its own figure, so a duplicate stacks two sprites
            row.report("number", "NPC " + std::to_string(number) + " already has row " + std::to_string(it->second));
        }
        if (row.need({{"standstart", Kind::Int}, {"standend", Kind::Int}, {"standloops", Kind::Int},
                      {"standname", Kind::String}})) {
            checkAnimation(ctx, row, "standstart", "standend", "standname");
        }
        // Unlike the standing animation, these three may be switched off: the start key must be
        // there, but a value below 1 means that end, loops and name are not asked for.
        for (const std::string act : {"talk", "act01", "act02"}) {
            if (!row.need({(act + "start").c_str(), Kind::Int}) || row.i(act + "start") < 1) {
                continue;
            }
            // Named strings keep the characters behind the c_str pointers alive for the calls
            // below.
            const std::string end = act + "end";
            const std::string loops = act + "loops";
            const std::string name = act + "name";
            if (row.need({{end.c_str(), Kind::Int}, {loops.c_str(), Kind::Int}, {name.c_str(), Kind::String}})) {
                checkAnimation(ctx, row, act + "start", end, name);
            }
        }
    }
}

// Records nothing in the context, and several rows may share a number, so there is no duplicate
// check as in checkNpcTable.
void checkHeroTable(Context& ctx) {
    auto list = ctx.readList(kHeroTable, false);
    if (!list) {
        return;
    }
    for (std::size_t i = 0; i < list->items.size(); ++i) {
        if (list->items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, kHeroTable, static_cast<int>(i), list->items[i]);
        if (!row.need({{"number", Kind::Int}, {"type", Kind::Int}, {"start", Kind::Int}})) {
            continue;
        }
        // A wrong set number does not end the row's check; its animation is still examined below.
        if (row.i("number") != 1 && row.i("number") != 2) {
            row.report("number", "animation set must be 1 (plain) or 2 (masked)");
        }
        if (row.i("start") <= 0) {
            continue; // never played
        }
        if (row.need({{"end", Kind::Int}, {"loops", Kind::Int}, {"name", Kind::String}})) {
            checkAnimation(ctx, row, "start", "end", "name");
        }
    }
}

} // namespace contentcheck
