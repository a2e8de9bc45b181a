// Rules over the packed and binary assets: sprite sheets, particle files, and the names the code uses.
#include "tools/contentcheck/Rules.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace contentcheck {
namespace {

// The size test comes first because the subtraction is unsigned: for "a" and ".plist" it would
// wrap around to a huge offset.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps the trailing slash so a file name can be appended directly: "particles/fire.plist" gives
// "particles/", and a path without a slash gives an empty prefix.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// A name with printf conversions ("talksign%02d.png") as a regular expression over concrete names.
std::optional<std::regex> patternRegex(const std::string& name) {
    // No regular expression for a plain name; callers take the empty result as the sign to do an
    // exact lookup instead.
    if (name.find('%') == std::string::npos) {
        return std::nullopt;
    }
    std::string re;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A doubled percent sign stands for one literal percent; the extra step skips its second
        // half.
        if (c == '%' && i + 1 < name.size() && name[i + 1] == '%') {
            re += "%";
            ++i;
        } else if (c == '%') {
            // Skips flags and width to reach the conversion letter. In "talksign%02d.png" it
            // passes "02" and stops at "d", so the result is "talksign-?[0-9]+\.png".
            std::size_t j = i + 1;
            while (j < name.size() && std::string("-+ #0123456789").find(name[j]) != std::string::npos) {
                ++j;
            }
            // A string conversion accepts any text, even none; other conversions are taken as
            // integers with an optional minus sign.
            re += j < name.size() && name[j] == 's' ? ".*" : "-?[0-9]+";
            i = j;
        } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            // Without the escape the dot in ".png" would match any character.
            re += std::string("\\") + c;
        } else {
            re += c;
        }
    }
    return std::regex(re);
}

// regex_match must cover the whole name, so a pattern is not satisfied by a longer name that
// merely contains a match.
template <typename Names> bool anyMatches(const std::regex& re, const Names& names) {
    for (const auto& n : names) {
        if (std::regex_match(n, re)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Goes through the property lists at the tree's root and maps each valid frame name to its sheet
// in ctx.frames. Rules that look up frames depend on this index, so they must run afterwards.
void checkSheets(Context& ctx) {
    for (const std::string& file : ctx.tree.filesIn("")) {
        if (!endsWith(file, ".plist")) {
            continue;
        }
        auto root = ctx.read(file, true);
        if (!root || root->type != Value::Type::Dict) {
            continue;
        }
        const Value* frames = root->find("frames");
        if (!frames) {
            continue; // a property list at the root that is not a sheet
        }
        if (frames->type != Value::Type::Dict) {
            ctx.report(file, -1, "frames", "expected dictionary");
            continue;
        }
        // A missing texture name is reported, but the frames are still indexed below; otherwise
        // each use of them would be reported as well.
        const Value* meta = root->find("metadata");
        const Value* texture = meta ? meta->find("textureFileName") : nullptr;
        if (!texture || texture->type != Value::Type::String) {
            ctx.report(file, -1, "textureFileName", "missing from \"metadata\"");
        } else {
            ctx.needFile({file, -1, "textureFileName"}, texture->text, "sheet texture");
        }
        for (const auto& [name, frame] : frames->entries) {
            const Value* rect = frame.find("frame");
            if (frame.type != Value::Type::Dict || !rect || rect->type != Value::Type::String ||
                !frame.find("sourceSize")) {
                // A malformed entry is left out of the index, so later lookups treat the frame as
                // absent unless another sheet has it.
                ctx.report(file, -1, name, "frame entry needs \"frame\" and \"sourceSize\"");
                continue;
            }
            // emplace keeps the first sheet that has the name, and later sheets are reported
            // against that one. A repeat within the same sheet is let through.
            auto [it, fresh] = ctx.frames.emplace(name, file);
            if (!fresh && it->second != file) {
                ctx.report(file, -1, name, "frame is also in " + it->second + "; the sheet loaded later replaces it");
            }
        }
    }
}

// Here a root that is no dictionary is reported, whereas checkSheets passes over such a file in
// silence.
void checkParticles(Context& ctx) {
    static const KeySpec keys[] = {{"maxParticles", Kind::Int},     {"duration", Kind::Real},
                                   {"emitterType", Kind::Int},      {"particleLifespan", Kind::Real},
                                   {"textureFileName", Kind::String}};
    for (const std::string& file : ctx.tree.filesIn("particles")) {
        if (!endsWith(file, ".plist")) {
            continue;
        }
        auto root = ctx.read(file, true);
        if (!root) {
            continue;
        }
        if (root->type != Value::Type::Dict) {
            ctx.report(file, -1, "", std::string("the root must be a dictionary, found ") + typeName(root->type));
            continue;
        }
        // Row -1 marks a finding about the file as a whole, as there is no list of entries here.
        Row row(ctx, file, -1, *root);
        // The results are ignored on purpose of the flow: a missing key does not stop the texture
        // check below.
        for (const KeySpec& k : keys) {
            row.need(k);
        }
        const std::string texture = row.s("textureFileName");
        const Value* embedded = root->find("textureImageData");
        const bool hasEmbedded = embedded && embedded->type == Value::Type::String && !embedded->text.empty();
        // Image data inside the plist makes the texture file optional. Otherwise "fire.png" named
        // in "particles/fire.plist" may lie at "particles/fire.png" or at the tree's root; an
        // empty name is not looked up.
        if (!texture.empty() && !hasEmbedded && !ctx.tree.exists(folderOf(file) + texture) &&
            !ctx.tree.exists(texture)) {
            row.report("textureFileName", "texture \"" + texture + "\" is missing and no \"textureImageData\"");
        }
    }
}

// An empty path means there is no registry and the rule does nothing. Frame and NPC lines are
// judged by what checkSheets and checkNpcTable recorded, so both must have run.
void checkRegistry(Context& ctx, const std::string& registryFile) {
    if (registryFile.empty()) {
        return;
    }
    std::ifstream in(registryFile);
    if (!in) {
        ctx.report(registryFile, -1, "", "cannot read the registry");
        return;
    }
    // The registry is opened directly rather than through the context, so it is added to the count
    // here.
    ++ctx.files;
    // Both name lists are gathered once, before the loop, because pattern lines must scan them;
    // plain names use direct lookups.
    const std::vector<std::string> all = ctx.tree.allFiles();
    std::vector<std::string> frameNames;
    for (const auto& f : ctx.frames) {
        frameNames.push_back(f.first);
    }
    std::string line;
    // The counter advances in the loop header, so skipped blank and "#" lines still count and
    // reports give the true line number.
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // getline leaves the carriage return of a CRLF line in place; it would become part of the
        // name and make lookups fail.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Splits at the first space only, so a name may itself contain spaces. A line without a
        // space becomes all kind and no name, and is reported as malformed.
        const auto space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string name = space == std::string::npos ? std::string() : line.substr(space + 1);
        // The line number is joined to the file name, as in "names.txt:12", because a registry has
        // no rows or keys.
        const Origin at{registryFile + ":" + std::to_string(lineNo), -1, ""};
        if (name.empty()) {
            ctx.report(at, "expected \"KIND NAME\", found \"" + line + "\"");
            continue;
        }
        const auto pattern = patternRegex(name);
        if (kind == "frame") {
            // One matching frame satisfies a pattern, as the line gives no number range to check;
            // a plain name must be in the index exactly.
            if (pattern ? !anyMatches(*pattern, frameNames) : !ctx.frames.count(name)) {
                ctx.report(at, "frame \"" + name + "\" in no sheet");
            }
        } else if (kind == "sheet") {
            if (!ctx.tree.exists(name)) {
                ctx.report(at, "sheet \"" + name + "\" is missing");
            }
        } else if (kind == "npc") {
            char* end = nullptr;
            const long long npc = std::strtoll(name.c_str(), &end, 10);
            // strtoll stops at the first character it cannot use, so "12a" is refused. The name is
            // known not to be empty here, so an empty one cannot pass as 0.
            if (*end != '\0') {
                ctx.report(at, "NPC \"" + name + "\" is not a number");
            } else {
                ctx.needNpc(at, npc);
            }
        } else if (kind == "file" || kind == "image" || kind == "particle" || kind == "music" || kind == "effect" ||
                   kind == "shader") {
            // These six kinds share one lookup, and the kind serves only to word the report.
            if (pattern ? !anyMatches(*pattern, all) : !ctx.tree.exists(name)) {
                ctx.report(at, kind + " \"" + name + "\" is missing");
            }
        } else {
            ctx.report(at, "unknown kind \"" + kind + "\"");
        }
    }
}

} // namespace contentcheck
