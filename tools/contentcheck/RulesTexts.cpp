// Rules over the localised texts: dialogue files, summary files and the tutorial texts.
#include "tools/contentcheck/Rules.h"

#include <algorithm>
#include <regex>

namespace contentcheck {
namespace {

// Serves two purposes: compareStructure lets these values differ between languages, and
// checkDialogueEntry tests their characters against the fonts. A key added here gets both.
const std::set<std::string> kDialogueTexts{"name", "talking", "button", "button2"};
// Shared by the summaries and the tutorial texts, where "talking" is the one value that may
// differ.
const std::set<std::string> kSummaryTexts{"talking"};

std::string describe(const Value& v) {
    switch (v.type) {
    case Value::Type::Int: return std::to_string(v.integer);
    // to_string writes six decimals: 0.500000 is trimmed to 0.5, and 2.000000 first to "2." and
    // then to 2. The point stops the trimming, so 10.0 does not shrink to 1.
    case Value::Type::Real: {
        std::string s = std::to_string(v.real);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') {
            s.pop_back();
        }
        return s;
    }
    case Value::Type::String: return "\"" + v.text + "\"";
    case Value::Type::Bool: return v.boolean ? "true" : "false";
    default: return typeName(v.type);
    }
}

// Numbers are compared as reals whatever their type, so 1 in one language equals 1.0 in another.
bool sameValue(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        return a.asReal() == b.asReal();
    }
    if (a.type != b.type) {
        return false;
    }
    if (a.type == Value::Type::String) {
        return a.text == b.text;
    }
    if (a.type == Value::Type::Bool) {
        return a.boolean == b.boolean;
    }
    // Containers count as equal once their types agree; their contents are not compared.
    return true;
}

/// The structure of `other` must equal the reference's: same rows, same keys, same values except
/// the texts. Reports at most one line per row and key.
void compareStructure(Context& ctx, const std::string& refFile, const Value& ref, const std::string& file,
                      const Value& other, const std::set<std::string>& texts) {
    // Rows are paired by position, so after an inserted entry nearly all later rows would differ.
    // One report on the counts replaces that flood.
    if (ref.items.size() != other.items.size()) {
        ctx.report(file, -1, "",
                   std::to_string(other.items.size()) + " entries, " + refFile + " has " +
                       std::to_string(ref.items.size()) + "; only the texts may differ between languages");
        return;
    }
    for (std::size_t i = 0; i < ref.items.size(); ++i) {
        const Value& a = ref.items[i];
        const Value& b = other.items[i];
        if (a.type != Value::Type::Dict || b.type != Value::Type::Dict) {
            continue;
        }
        const int row = static_cast<int>(i);
        // The union of both key sets catches a key missing on either side and visits a shared key
        // once.
        std::set<std::string> keys;
        for (const auto& e : a.entries) {
            keys.insert(e.first);
        }
        for (const auto& e : b.entries) {
            keys.insert(e.first);
        }
        for (const std::string& key : keys) {
            const Value* va = a.find(key);
            const Value* vb = b.find(key);
            if (!vb) {
                ctx.report(file, row, key, "missing here but present in " + refFile);
            } else if (!va) {
                ctx.report(file, row, key, "present here but not in " + refFile);
            } else if (!texts.count(key) && !sameValue(*va, *vb)) {
                // A text key must exist on both sides, as tested above, but its value is not
                // compared.
                ctx.report(file, row, key, describe(*vb) + " here, " + describe(*va) + " in " + refFile);
            }
        }
    }
}

/// One dialogue entry by its case; records its dialog number and shape for the structure checks.
struct DialogShape {
    // Number of type 1 entries; more than one in a dialog is reported.
    int singles = 0;
    // The "talknumber" of each type 2 entry, in file order and with duplicates kept so they can be
    // noticed.
    std::vector<long long> pieces;
    // A set, so pieces that agree on their total leave exactly one element.
    std::set<long long> totals;
    // Set only for NPC files numbered 2 and up; it leads to the demand for idle dialogs.
    bool mainline = false;
    // The dialog's first row, on which findings about the dialog as a whole are placed.
    int firstRow = 0;
    std::vector<int> noMainline; ///< rows without "mainline"
};

// Checks one row and adds it to the shape of its dialog. What depends on several rows, such as
// piece numbering, waits for checkDialogShapes, once the whole file has been gathered.
void checkDialogueEntry(Context& ctx, Row& row, int fileNumber, std::map<long long, DialogShape>& shapes) {
    if (!row.need({{"dialog", Kind::Int}, {"type", Kind::Int}})) {
        return;
    }
    const long long dialog = row.i("dialog");
    const long long type = row.i("type");
    // try_emplace leaves an existing shape alone, so the row index given here is kept only from
    // the dialog's first entry.
    DialogShape& shape = shapes.try_emplace(dialog, DialogShape{0, {}, {}, false, row.index(), {}}).first->second;
    // A missing "mainline" is no finding here; the row is noted and later handed on through
    // ctx.rowsWithoutMainline. This happens before the type check, so rows with a bad type are
    // noted too.
    if (!row.has("mainline")) {
        shape.noMainline.push_back(row.index());
    } else if (row.need({"mainline", Kind::Int}) && row.i("mainline") == 1 && fileNumber >= 2) {
        shape.mainline = true;
    }
    // Dialog 100 in npc01.xml passes and 101 is reported; in npc00.xml it is the other way round.
    // Other file numbers have no such split.
    if (fileNumber == 1 && dialog > 100) {
        row.report("dialog", "never read: NPC 1 takes dialogs above 100 from npc00.xml");
    } else if (fileNumber == 0 && dialog <= 100) {
        row.report("dialog", "never read: NPC 1 takes dialogs up to 100 from npc01.xml");
    }
    // The row counts as neither single nor piece, yet its dialog stays in the map and so still
    // exists for the idle-dialog check.
    if (type != 1 && type != 2) {
        row.report("type", "must be 1 or 2; an NPC that meets type " + std::to_string(type) +
                               " refuses every later talk");
        return;
    }
    row.need({{"name", Kind::String},
              {"talking", Kind::String},
              {"UIID", Kind::Int},
              {"delay", Kind::Real},
              {"act", Kind::Int},
              {"btn", Kind::Int},
              {"picture", Kind::Int},
              {"iscg", Kind::Int},
              {"color", Kind::Int}});
    if (type == 1) {
        // A type 2 row without both of its numbers adds nothing to the shape.
        ++shape.singles;
    } else if (row.need({{"talknumber", Kind::Int}, {"talktotal", Kind::Int}})) {
        shape.pieces.push_back(row.i("talknumber"));
        shape.totals.insert(row.i("talktotal"));
    }
    if (row.has("UIID")) {
        const long long ui = row.i("UIID");
        if (ui < 1 || ui > 3) {
            row.report("UIID", "must be 1, 2 or 3 (the bubble image), found " + std::to_string(ui));
        } else {
            ctx.needFile(row.at("UIID"), "mainGame/dialog" + twoDigits(ui) + ".png", "bubble image");
        }
    }
    // A negative "picture" means none, so the picture keys are asked for only from 0 upward.
    if (row.has("picture") && row.i("picture") >= 0 &&
        row.need({{"pic", Kind::String}, {"picx", Kind::Int}, {"picy", Kind::Int}})) {
        const std::string pic = row.s("pic");
        // An overlong name is reported for its length alone and not looked up as a file.
        if (pic.size() > 99) {
            row.report("pic", "longer than 99 characters");
        } else {
            ctx.needFile(row.at("pic"), pic, "picture");
        }
    }
    // Only the value 98 brings in another character, who must then have a row in the NPC table.
    if (row.has("iscg") && row.i("iscg") == 98 &&
        row.need({{"npccg", Kind::Int}, {"pointx", Kind::Real}, {"pointy", Kind::Real}})) {
        ctx.needNpc(row.at("npccg"), row.i("npccg"));
    }
    // Negative means no button, 0 and above asks for the first button's keys, and 2 asks for those
    // of a second one as well.
    if (row.has("btn") && row.i("btn") >= 0) {
        row.need({{"button", Kind::String}, {"btnx", Kind::Int}, {"btny", Kind::Int}});
        if (row.i("btn") == 2) {
            row.need({{"button2", Kind::String}, {"btnx2", Kind::Int}, {"btny2", Kind::Int}});
        }
    }
    // Whatever text keys a row has are tested, so a "button2" text is checked even when "btn" does
    // not call for it.
    for (const std::string& key : kDialogueTexts) {
        if (const Value* v = row.value(key); v && v->type == Value::Type::String) {
            ctx.needGlyphs(row.at(key), v->text);
        }
    }
}

// Needs the complete shapes of one file. The first three findings exclude each other, so a dialog
// that mixes both types is not also reported for its numbering.
void checkDialogShapes(Context& ctx, const std::string& file, const std::map<long long, DialogShape>& shapes) {
    for (const auto& [dialog, shape] : shapes) {
        const std::string name = "dialog " + std::to_string(dialog);
        if (shape.singles > 0 && !shape.pieces.empty()) {
            ctx.report(file, shape.firstRow, "type", name + " mixes single bubbles and conversation pieces");
        } else if (shape.singles > 1) {
            ctx.report(file, shape.firstRow, "type",
                       name + " has " + std::to_string(shape.singles) + " single bubbles; all would open at once");
        } else if (!shape.pieces.empty()) {
            if (shape.totals.size() != 1) {
                ctx.report(file, shape.firstRow, "talktotal", name + ": its pieces disagree on \"talktotal\"");
                // Without an agreed total the numbering cannot be judged. The jump also passes
                // over the main-line check for this dialog.
                continue;
            }
            // Sorted on a copy, so the order in the file does not matter: with a total of 3,
            // pieces 2, 1, 3 pass, while 1, 1, 3 and 1, 2 are reported.
            std::vector<long long> pieces = shape.pieces;
            std::sort(pieces.begin(), pieces.end());
            std::vector<long long> expected;
            for (long long k = 1; k <= *shape.totals.begin(); ++k) {
                expected.push_back(k);
            }
            if (pieces != expected) {
                ctx.report(file, shape.firstRow, "talknumber",
                           name + ": pieces must be numbered 1 to " + std::to_string(*shape.totals.begin()) +
                               ", each once");
            }
        }
        if (shape.mainline) {
            // once the main-line dialog is heard the character picks one of 10..14 at random
            std::string missing;
            // The idle dialogs are looked for in the same file: if only 10, 11 and 13 exist, the
            // report names "12, 14".
            for (long long idle = 10; idle <= 14; ++idle) {
                if (!shapes.count(idle)) {
                    missing += (missing.empty() ? "" : ", ") + std::to_string(idle);
                }
            }
            if (!missing.empty()) {
                ctx.report(file, shape.firstRow, "mainline",
                           name + " is main-line, but the idle dialogs " + missing + " are missing");
            }
        }
    }
}

/// Reads the same file in all ten languages, reports the languages lacking it, and compares each
/// language's structure to the reference (EN when it was read, else the first read), which it returns.
template <typename CheckOne>
std::optional<Value> checkLocalised(Context& ctx, const std::vector<std::string>& paths,
                                    const std::set<std::string>& texts, CheckOne checkOne) {
    // Runs parallel to `paths`; a slot stays empty when its file is absent or could not be read,
    // and is then left out of the comparison.
    std::vector<std::optional<Value>> lists(paths.size());
    std::vector<bool> present(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        present[i] = ctx.tree.exists(paths[i]);
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!present[i]) {
            // Assumes that some language has the file; the callers make sure of that before
            // calling.
            ctx.report(paths[i], -1, "", "missing; the other languages have this file");
            continue;
        }
        lists[i] = ctx.readList(paths[i], true);
        if (lists[i]) {
            checkOne(paths[i], *lists[i]);
        }
    }
    // Callers must therefore pass the paths in the order of kLanguageCodes, with English second.
    std::size_t ref = 1; // EN
    if (!lists[ref]) {
        ref = 0;
        while (ref < lists.size() && !lists[ref]) {
            ++ref;
        }
    }
    if (ref >= lists.size()) {
        return std::nullopt;
    }
    // Comparing has to wait until all files are read, because the reference may come later in the
    // list than the file compared with it.
    for (std::size_t i = 0; i < lists.size(); ++i) {
        if (i != ref && lists[i]) {
            compareStructure(ctx, paths[ref], *lists[ref], paths[i], *lists[i], texts);
        }
    }
    // Moving empties the slot, so this must come after the last comparison.
    return std::move(lists[ref]);
}

} // namespace

// Gathers the file names over all languages first, so a file that exists in just one of them is
// still checked and reported as missing in the others. Then each name is checked across the
// languages and its dialog numbers are recorded.
void checkDialogues(Context& ctx) {
    static const std::regex fileName("npc(-?[0-9]{2,})\\.xml");
    std::set<std::string> names;
    for (const std::string& code : kLanguageCodes) {
        for (const std::string& path : ctx.tree.filesIn("levelsGame/talking/" + code)) {
            const std::string base = path.substr(path.rfind('/') + 1);
            if (std::regex_match(base, fileName)) {
                names.insert(base);
            }
        }
    }
    for (const std::string& base : names) {
        // Skips "npc", and stoi stops at the dot: npc07.xml gives 7.
        const int number = std::stoi(base.substr(3));
        std::vector<std::string> paths;
        for (const std::string& code : kLanguageCodes) {
            paths.push_back("levelsGame/talking/" + code + "/" + base);
        }
        // File path, then dialog, then the rows without "mainline"; kept per file because the
        // reference language is known only after all have been read.
        std::map<std::string, std::map<long long, std::vector<int>>> shapesByFile;
        const auto reference = checkLocalised(
            ctx, paths, kDialogueTexts,
            [&](const std::string& file, const Value& list) {
                // A fresh map for each language, otherwise the same dialog in ten files would look
                // like ten single bubbles.
                std::map<long long, DialogShape> shapes;
                for (std::size_t i = 0; i < list.items.size(); ++i) {
                    if (list.items[i].type == Value::Type::Dict) {
                        Row row(ctx, file, static_cast<int>(i), list.items[i]);
                        checkDialogueEntry(ctx, row, number, shapes);
                    }
                }
                checkDialogShapes(ctx, file, shapes);
                for (const auto& [dialog, shape] : shapes) {
                    shapesByFile[file][dialog] = shape.noMainline;
                }
            });
        // The set is created even if no language could be read; it then stays empty.
        auto& dialogs = ctx.dialogs[number];
        if (reference) {
            // The reference alone supplies the numbers; where another language differs,
            // compareStructure has already reported it.
            for (const Value& entry : reference->items) {
                if (const Value* d = entry.find("dialog"); d && d->isNumber()) {
                    dialogs.insert(d->asInt());
                }
            }
            // the reference is EN when EN was read, else the first language read
            for (const std::string& path : paths) {
                // checkLocalised returns the list without its path, so its choice is repeated
                // here: the English path if it gave any dialogs, else the first path that did.
                if (auto it = shapesByFile.find(path); it != shapesByFile.end()) {
                    if (path == paths[1] || !shapesByFile.count(paths[1])) {
                        ctx.dialogueFile[number] = path;
                        ctx.rowsWithoutMainline[number] = it->second;
                        break;
                    }
                }
            }
        }
    }
}

// Having no summary in any language is accepted and ends the rule. As soon as one exists,
// checkLocalised reports the languages that lack theirs.
void checkSummaries(Context& ctx) {
    std::vector<std::string> paths;
    bool any = false;
    for (const std::string& code : kLanguageCodes) {
        paths.push_back("levelsGame/levels/" + code + "summary.xml");
        any = any || ctx.tree.exists(paths.back());
    }
    if (!any) {
        return;
    }
    checkLocalised(ctx, paths, kSummaryTexts, [&](const std::string& file, const Value& list) {
        for (std::size_t i = 0; i < list.items.size(); ++i) {
            if (list.items[i].type != Value::Type::Dict) {
                continue;
            }
            Row row(ctx, file, static_cast<int>(i), list.items[i]);
            row.need({{"number", Kind::Int},
                      {"talking", Kind::String},
                      {"size", Kind::Int},
                      {"pointx", Kind::Int},
                      {"pointy", Kind::Int},
                      {"color", Kind::Int}});
            if (row.has("talking")) {
                ctx.needGlyphs(row.at("talking"), row.s("talking"));
            }
        }
    });
}

/// The nine slots of one tutorial texts file.
void checkFirstTalkingFile(Context& ctx, const std::string& file, const Value& list) {
    // A set, so a slot given twice counts once and is not reported here.
    std::set<long long> slots;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].type != Value::Type::Dict) {
            continue;
        }
        Row row(ctx, file, static_cast<int>(i), list.items[i]);
        // Rows numbered outside 1 to 9 are passed over without a finding of their own.
        if (!row.need({"number", Kind::Int}) || row.i("number") < 1 || row.i("number") > 9) {
            continue;
        }
        // The slot counts as present before its other keys are checked, so a row without text is
        // not also listed as a missing slot.
        slots.insert(row.i("number"));
        row.need({{"talking", Kind::String}, {"pointx", Kind::Int}, {"pointy", Kind::Int}, {"size", Kind::Int}});
        if (row.has("talking")) {
            ctx.needGlyphs(row.at("talking"), row.s("talking"));
        }
    }
    std::string missing;
    // Collects the gaps into one report: with slots 1 to 7 present it names "8, 9".
    for (long long slot = 1; slot <= 9; ++slot) {
        if (!slots.count(slot)) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(slot);
        }
    }
    if (!missing.empty()) {
        ctx.report(file, -1, "number", "the tutorial texts " + missing + " are missing");
    }
}

void checkFirstTalking(Context& ctx) {
    // "FIRSTtalking.xml" is the default and English file; the other languages have theirs beside
    // it with their code in front ("FRFIRSTtalking.xml"), entry for entry the same but the texts
    const std::string folder = "levelsGame/levels/";
    const std::string file = folder + "FIRSTtalking.xml";
    std::vector<std::string> paths;
    bool localised = false;
    for (const std::string& code : kLanguageCodes) {
        // English keeps its place in the list under the plain name, so the position that
        // checkLocalised uses for the reference stays right.
        paths.push_back(code == "EN" ? file : folder + code + "FIRSTtalking.xml");
        localised = localised || (code != "EN" && ctx.tree.exists(paths.back()));
    }
    // With only the default file, or none, a comparison would report the other nine as missing, so
    // the default is checked by itself.
    if (!localised) {
        if (auto list = ctx.readList(file, false)) {
            checkFirstTalkingFile(ctx, file, *list);
        }
        return;
    }
    checkLocalised(ctx, paths, kSummaryTexts,
                   [&](const std::string& path, const Value& list) { checkFirstTalkingFile(ctx, path, list); });
}

} // namespace contentcheck
