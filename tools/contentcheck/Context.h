#pragma once

#include "tools/contentcheck/FontSet.h"
#include "tools/contentcheck/Plist.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace contentcheck {

/// One problem: the file (relative to the asset root), the row (index in the root list, or -1), the
/// key (or empty) and what is wrong.
struct Finding {
    std::string file;
    int row = -1;
    std::string key;
    std::string message;
};

/// "file: row 3: key "type": message", leaving out the parts a finding does not have.
std::string format(const Finding& finding);

/// The asset roots, searched in order: the first root holding a path wins.
class AssetTree {
public:
    explicit AssetTree(std::vector<std::filesystem::path> roots) : roots_(std::move(roots)) {}

    std::optional<std::filesystem::path> resolve(const std::string& relative) const;
    bool exists(const std::string& relative) const { return resolve(relative).has_value(); }
    /// Relative paths of the files directly in `folder` (all roots), sorted; "" is the root itself.
    std::vector<std::string> filesIn(const std::string& folder) const;
    /// Relative paths of every file below the roots, sorted.
    std::vector<std::string> allFiles() const;

private:
    std::vector<std::filesystem::path> roots_;
};

/// The language folders and summary prefixes, in the game's language order (1 to 10).
inline const std::vector<std::string> kLanguageCodes{"CN", "EN", "DE", "JP", "FR", "IT", "KR", "RU", "ESP", "AE"};

/// Types a row key may be asked for. Integer and real read as each other, as the game's reader does.
enum class Kind { Int, Real, String };

struct KeySpec {
    const char* key;
    Kind kind;
};

/// Where something was asked for, to name it when it turns out to be missing.
struct Origin {
    std::string file;
    int row = -1;
    std::string key;
};

/// What the rules share: the roots, the findings, the frames of all sheets, the NPC rows and the
/// dialogue numbers, filled by the rules in the order the checker runs them.
class Context {
public:
    explicit Context(AssetTree tree) : tree(std::move(tree)) {}

    AssetTree tree;
    std::vector<Finding> findings;
    int files = 0;

    std::map<std::string, std::string> frames; ///< frame name -> sheet file holding it
    bool npcTableRead = false;                 ///< NPCdetail was found and read
    std::set<long long> npcRows;               ///< NPC numbers with an animation-table row
    /// dialogue file number -> dialog numbers in the reference language (EN, else the first found)
    std::map<int, std::set<long long>> dialogs;
    std::map<int, std::string> dialogueFile; ///< dialogue file number -> the reference language's file
    /// dialogue file number -> dialog -> rows of the reference file without "mainline"
    std::map<int, std::map<long long, std::vector<int>>> rowsWithoutMainline;

    void report(const std::string& file, int row, const std::string& key, const std::string& message) {
        findings.push_back({file, row, key, message});
    }
    void report(const Origin& at, const std::string& message) { report(at.file, at.row, at.key, message); }

    /// Reads a content file. A missing file is reported only when `required`; a malformed one always.
    /// Counts every file read.
    std::optional<Value> read(const std::string& file, bool required, const Origin& askedBy = {});
    /// read() that also insists on a list root; rows that are not dictionaries are reported.
    std::optional<Value> readList(const std::string& file, bool required, const Origin& askedBy = {});

    /// The frames are in some sheet; the missing ones are reported together.
    void needFrames(const Origin& at, const std::vector<std::string>& names);
    /// A file (an image, a sound, a particle file) exists under the roots.
    void needFile(const Origin& at, const std::string& path, const char* what);
    /// The NPC has a row in the animation table (reported once per number).
    void needNpc(const Origin& at, long long npc);
    /// The NPC's dialogue file holds the dialog (reported once per NPC and dialog). With `setUp`, the
    /// NPC is set up with this dialog, which reads "mainline" from each of its entries (not NPC 1's).
    void needDialog(const Origin& at, long long npc, long long dialog, bool setUp = false);
    /// Every character of the text has a glyph in the font set.
    void needGlyphs(const Origin& at, const std::string& text);

private:
    std::optional<FontSet> fonts_;
    std::set<long long> npcReported_;
    std::set<std::pair<long long, long long>> dialogReported_;
    std::set<std::pair<long long, long long>> mainlineReported_;
};

/// The dialogue file number of an NPC's dialog: the NPC number, except for NPC 1 (the hero's speech
/// actor): 0 above dialog 100, else 1.
int dialogueFileNumber(long long npc, long long dialog);

/// printf("%02d") as the game writes numbers into file names, negatives included.
std::string twoDigits(long long n);

/// One dictionary row of a content list, with typed reads that report what is missing or mistyped.
class Row {
public:
    Row(Context& ctx, std::string file, int index, const Value& dict)
        : ctx_(ctx), file_(std::move(file)), index_(index), dict_(dict) {}

    /// Reports every listed key that is absent or of the wrong type; true when all are fine.
    bool need(std::initializer_list<KeySpec> keys);
    bool need(const KeySpec& key);
    bool has(const std::string& key) const { return dict_.find(key) != nullptr; }

    /// Zero, 0.0 or "" when the key is absent or of the wrong type.
    long long i(const std::string& key) const;
    double r(const std::string& key) const;
    std::string s(const std::string& key) const;
    const Value* value(const std::string& key) const { return dict_.find(key); }
    const Value& dict() const { return dict_; }

    Origin at(const std::string& key) const { return {file_, index_, key}; }
    void report(const std::string& key, const std::string& message) const {
        ctx_.report(file_, index_, key, message);
    }
    const std::string& file() const { return file_; }
    int index() const { return index_; }

private:
    Context& ctx_;
    std::string file_;
    int index_;
    const Value& dict_;
};

/// Expands a frame-name pattern with exactly one integer conversion (%d or %i, with flags and
/// width, "%%" allowed) over [start, end). Returns nothing when the pattern has another shape: the
/// game hands these patterns to printf, where a stray "%s" would crash it.
std::optional<std::vector<std::string>> expandPattern(const std::string& pattern, long long start, long long end);

} // namespace contentcheck
