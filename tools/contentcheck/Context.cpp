/*
 * Supplies the shared services that content rules call: finding files across the roots, reading
 * them as property lists, and turning failed lookups into findings. A rule typically reads a list,
 * wraps a dictionary in a Row for typed access, and passes the names and numbers it finds to the
 * need... methods. Those compare them with tables held in Context, so the tables must be filled
 * before the lookups run. Repeated NPC and dialog problems are remembered and reported once.
 * Content problems become findings instead of exceptions, so checking can go on after one.
 */
#include "tools/contentcheck/Context.h"

#include <algorithm>
#include <cstdio>

namespace fs = std::filesystem;

namespace contentcheck {
namespace {

// Pads to at least four digits: 0xe9 gives "U+00E9", while 0x1f600 keeps its five.
std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

/// Control and formatting characters that a label lays out without drawing a glyph.
bool invisible(char32_t c) {
    return c < 0x20 || c == 0x7f || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
}

/// Decodes UTF-8; false at the first malformed sequence.
bool decode(const std::string& text, std::vector<char32_t>& out) {
    // The lead byte gives the sequence length and the top bits; each following byte adds six more.
    // E2 82 AC starts with 2, becomes 0x82, then 0x20AC.
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f;
            extra = 1;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f;
            extra = 2;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last byte of the sequence must lie inside the text. A two-byte lead at the very end
        // gives i + 1 == size and is refused before the read below goes past the text.
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xc0) != 0x80) {
                return false;
            }
            c = (c << 6) | (n & 0x3f);
        }
        // Smallest code point allowed for each count of extra bytes. C0 80 decodes to 0, below the
        // 0x80 needed for two bytes, so this overlong form is refused, as are surrogates and
        // values above 0x10ffff.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (c < least[extra] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff)) {
            return false;
        }
        out.push_back(c);
        i += 1 + extra;
    }
    return true;
}

// Quotes at most four names to keep a message short: six names give four quoted ones and " and 2
// more".
std::string listed(const std::vector<std::string>& names) {
    std::string out;
    const std::size_t shown = std::min<std::size_t>(names.size(), 4);
    for (std::size_t i = 0; i < shown; ++i) {
        out += (i ? ", \"" : "\"") + names[i] + "\"";
    }
    if (names.size() > shown) {
        out += " and " + std::to_string(names.size() - shown) + " more";
    }
    return out;
}

} // namespace

std::string format(const Finding& f) {
    std::string out = f.file.empty() ? std::string("(assets)") : f.file;
    if (f.row >= 0) {
        out += ": row " + std::to_string(f.row);
    }
    if (!f.key.empty()) {
        out += ": key \"" + f.key + "\"";
    }
    return out + ": " + f.message;
}

std::optional<fs::path> AssetTree::resolve(const std::string& relative) const {
    if (relative.empty()) {
        return std::nullopt;
    }
    const fs::path rel(relative);
    if (rel.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : rel) {
        if (part == "..") {
            return std::nullopt; // the game refuses paths that leave the asset root
        }
    }
    for (const fs::path& root : roots_) {
        // The error_code overload does not throw, so a root that cannot be examined is passed over
        // and the search moves on to the next.
        std::error_code ec;
        if (fs::is_regular_file(root / rel, ec)) {
            return root / rel;
        }
    }
    return std::nullopt;
}

std::vector<std::string> AssetTree::filesIn(const std::string& folder) const {
    // The set merges a file present in several roots into one name and also supplies the sorted
    // order.
    std::set<std::string> names;
    for (const fs::path& root : roots_) {
        std::error_code ec;
        const fs::path dir = folder.empty() ? root : root / folder;
        if (!fs::is_directory(dir, ec)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.is_regular_file(ec)) {
                names.insert(folder.empty() ? entry.path().filename().string()
                                            : folder + "/" + entry.path().filename().string());
            }
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> AssetTree::allFiles() const {
    std::set<std::string> names;
    for (const fs::path& root : roots_) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) {
            continue;
        }
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) {
                break;
            }
            if (it->is_regular_file(ec)) {
                // Names are made relative to their own root and use forward slashes, so the same
                // file under two roots yields one entry.
                names.insert(fs::relative(it->path(), root, ec).generic_string());
            }
        }
    }
    return {names.begin(), names.end()};
}

std::optional<Value> Context::read(const std::string& file, bool required, const Origin& askedBy) {
    const auto path = tree.resolve(file);
    if (!path) {
        if (required) {
            // With no asker, the missing file itself carries the finding; otherwise the finding
            // points to the row and key that named it.
            if (askedBy.file.empty()) {
                report(file, -1, "", "file is missing");
            } else {
                report(askedBy, "needs \"" + file + "\", which is missing");
            }
        }
        return std::nullopt;
    }
    // Counted before parsing, so a malformed file is included in the total.
    ++files;
    Value root;
    std::string error;
    if (!readPlist(path->string(), root, error)) {
        report(file, -1, "", error);
        return std::nullopt;
    }
    return root;
}

std::optional<Value> Context::readList(const std::string& file, bool required, const Origin& askedBy) {
    auto root = read(file, required, askedBy);
    if (!root) {
        return std::nullopt;
    }
    if (root->type != Value::Type::Array) {
        report(file, -1, "", std::string("the root must be a list of dictionaries, found ") + typeName(root->type));
        return std::nullopt;
    }
    // Rows of the wrong type are reported but stay in the list, which keeps indexes equal to the
    // row numbers in findings. Callers must therefore still expect items that are not
    // dictionaries.
    for (std::size_t i = 0; i < root->items.size(); ++i) {
        if (root->items[i].type != Value::Type::Dict) {
            report(file, static_cast<int>(i), "",
                   std::string("expected a dictionary, found ") + typeName(root->items[i].type));
        }
    }
    return root;
}

void Context::needFrames(const Origin& at, const std::vector<std::string>& names) {
    std::vector<std::string> missing;
    for (const std::string& n : names) {
        // A name used several times in one animation is listed once, in order of first use.
        if (!frames.count(n) && std::find(missing.begin(), missing.end(), n) == missing.end()) {
            missing.push_back(n);
        }
    }
    if (!missing.empty()) {
        report(at, (missing.size() == 1 ? "frame " : "frames ") + listed(missing) + " in no sheet");
    }
}

void Context::needFile(const Origin& at, const std::string& path, const char* what) {
    if (!tree.exists(path)) {
        report(at, std::string(what) + " \"" + path + "\" is missing");
    }
}

void Context::needNpc(const Origin& at, long long npc) {
    // The order of the tests matters: a number enters npcReported_ only if it has no row, and a
    // failed insert means it was already reported. The finding thus names the first place that
    // asked.
    if (npcRows.count(npc) || !npcReported_.insert(npc).second) {
        return;
    }
    report(at, "NPC " + std::to_string(npc) + " has no row in levelsGame/levels/NPCdetail.xml" +
                   (npcTableRead ? "" : " (the file is missing)"));
}

void Context::needDialog(const Origin& at, long long npc, long long dialog, bool setUp) {
    const int number = dialogueFileNumber(npc, dialog);
    // Done before the early return below, because a dialog that exists can still have rows without
    // "mainline". It keeps its own set of reported pairs, so an earlier call without setUp does
    // not suppress this check.
    if (setUp && npc != 1 && mainlineReported_.insert({npc, dialog}).second) {
        // operator[] creates empty entries for an unknown file or dialog, in which case the loop
        // has nothing to report.
        for (int row : rowsWithoutMainline[number][dialog]) {
            report(dialogueFile[number], row, "mainline",
                   "missing; NPC " + std::to_string(npc) + " is set up with dialog " + std::to_string(dialog));
        }
    }
    // find() is used here instead of operator[], because an added empty entry would make a missing
    // dialogue file look like a file that lacks this dialog.
    auto file = dialogs.find(number);
    if (file != dialogs.end() && file->second.count(dialog)) {
        return;
    }
    if (!dialogReported_.insert({npc, dialog}).second) {
        return;
    }
    const std::string name = "levelsGame/talking/EN/npc" + twoDigits(number) + ".xml";
    report(at, file == dialogs.end() ? "dialog " + std::to_string(dialog) + " of NPC " + std::to_string(npc) +
                                           ": no dialogue file npc" + twoDigits(number) + ".xml in any language"
                                     : "dialog " + std::to_string(dialog) + " is not in " + name);
}

void Context::needGlyphs(const Origin& at, const std::string& text) {
    std::vector<char32_t> chars;
    if (!decode(text, chars)) {
        report(at, "text is not valid UTF-8");
        return;
    }
    // The font set is built at the first valid text and then kept, so the cost is paid once and a
    // failed setup is reported once. After such a failure covers() accepts every character.
    if (!fonts_) {
        fonts_.emplace();
        if (!fonts_->ready()) {
            report("", -1, "", "fontconfig could not be set up; texts were not checked against the fonts");
        }
    }
    std::vector<std::string> missing;
    for (char32_t c : chars) {
        if (!invisible(c) && !fonts_->covers(c)) {
            const std::string h = hex(c);
            if (std::find(missing.begin(), missing.end(), h) == missing.end()) {
                missing.push_back(h);
            }
        }
    }
    if (!missing.empty()) {
        report(at, "no font of the set draws " + listed(missing));
    }
}

// For NPC 1, dialog 100 lies in file 1 and dialog 101 in file 0; NPC 7 uses file 7 for any dialog.
int dialogueFileNumber(long long npc, long long dialog) {
    if (npc == 1) {
        return dialog > 100 ? 0 : 1;
    }
    return static_cast<int>(npc);
}

// The width is a minimum that counts the sign: 7 gives "07", -3 gives "-3" and 123 gives "123".
std::string twoDigits(long long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", n);
    return buf;
}

bool Row::need(const KeySpec& wanted) {
    const Value* v = dict_.find(wanted.key);
    if (!v) {
        report(wanted.key, "missing");
        return false;
    }
    // Int and Real both accept either number type; the distinction affects just the wording of the
    // message. A string holding digits does not pass as a number.
    const bool ok = wanted.kind == Kind::String ? v->type == Value::Type::String : v->isNumber();
    if (!ok) {
        const char* expected = wanted.kind == Kind::Int ? "integer" : wanted.kind == Kind::Real ? "real" : "string";
        report(wanted.key, std::string("expected ") + expected + ", found " + typeName(v->type));
    }
    return ok;
}

bool Row::need(std::initializer_list<KeySpec> keys) {
    bool all = true;
    for (const KeySpec& k : keys) {
        // need(k) stands on the left so that it still runs after an earlier key has failed;
        // swapped, && would skip it and later problems would go unreported.
        all = need(k) && all;
    }
    return all;
}

// A real is cut toward zero, so 2.9 reads as 2. A result of 0 can also mean a bad key, which
// need() tells apart.
long long Row::i(const std::string& key) const {
    const Value* v = dict_.find(key);
    return v && v->isNumber() ? v->asInt() : 0;
}

double Row::r(const std::string& key) const {
    const Value* v = dict_.find(key);
    return v && v->isNumber() ? v->asReal() : 0.0;
}

std::string Row::s(const std::string& key) const {
    const Value* v = dict_.find(key);
    return v && v->type == Value::Type::String ? v->text : std::string();
}

// The pattern becomes a printf format below, so its shape is checked in full first.
// "walk_%02d.png" over [1, 4) gives walk_01.png, walk_02.png and walk_03.png.
std::optional<std::vector<std::string>> expandPattern(const std::string& pattern, long long start, long long end) {
    int conversions = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            continue;
        }
        // "%%" prints one percent sign and takes no argument; both characters are skipped so that
        // the second is not read as the start of a conversion.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        // as the game takes them: "%d", "%i", or zero-padded to at most three digits ("%02d", "%03d")
        std::size_t j = i + 1;
        // A width is accepted only after a zero: "%03d" passes, while "%3d", "%0d" and "%04d" are
        // refused.
        if (j < pattern.size() && pattern[j] == '0') {
            ++j;
            if (j >= pattern.size() || pattern[j] < '1' || pattern[j] > '3') {
                return std::nullopt;
            }
            ++j;
        }
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) {
            return std::nullopt;
        }
        ++conversions;
        i = j;
    }
    // A second conversion would read an argument that snprintf is not given, and with none each
    // number would produce the same name.
    if (conversions != 1) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // An empty or reversed range gives an empty list, which differs from the nullopt of a bad
    // pattern. At most 10000 names are made, so a huge end value in the content cannot exhaust
    // memory.
    for (long long k = start; k < end && k - start < 10000; ++k) {
        char buf[256];
        std::snprintf(buf, sizeof buf, pattern.c_str(), static_cast<int>(k));
        names.emplace_back(buf);
    }
    return names;
}

} // namespace contentcheck
