// The words a player meets again and again: French spacing, and the names and terms of the story
// plan's term table held the same in every file of a language.
#include "tools/contentcheck/Rules.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace contentcheck {

namespace {

// ---------------------------------------------------------------------------------------------
// French spacing

/// Where a French text has a plain space that French typography writes as a no-break one: before
/// ! ? : ; and inside « ». Returns how many, and where the first one is.
int plainSpaces(const std::string& text, std::string& first) {
    static const std::string open = "\xC2\xAB";  // «
    static const std::string close = "\xC2\xBB"; // »
    int count = 0;
    // Counts every hit but keeps the mark of the first one, which is enough for the message to
    // show where to start looking.
    auto note = [&](const std::string& mark) {
        if (count++ == 0) {
            first = mark;
        }
    };
    // Walking byte by byte works in UTF-8, because the byte of a plain space never occurs inside a
    // longer character. A no-break space has other bytes and is passed over.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') {
            continue;
        }
        if (i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '!' || next == '?' || next == ':' || next == ';') {
                note("before \"" + std::string(1, next) + "\"");
            } else if (text.compare(i + 1, close.size(), close) == 0) {
                note("before \"" + close + "\"");
            }
        }
        // Tested apart from the marks after the space, so a single space between « and » is noted
        // twice, first as before » and then as after «.
        if (i >= open.size() && text.compare(i - open.size(), open.size(), open) == 0) {
            note("after \"" + open + "\"");
        }
    }
    return count;
}

// Reads the file directly instead of through ctx.read(), so a file that another rule has read is
// not counted again in ctx.files and a missing one is passed over in silence.
void checkFrenchTexts(Context& ctx, const std::string& file, const std::vector<const char*>& keys) {
    const auto path = ctx.tree.resolve(file);
    if (!path) {
        return;
    }
    Value list;
    std::string error;
    if (!readPlist(path->string(), list, error) || list.type != Value::Type::Array) {
        return; // the format rules report it
    }
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        for (const char* key : keys) {
            const Value* v = list.items[i].find(key);
            if (!v || v->type != Value::Type::String) {
                continue;
            }
            std::string mark;
            const int n = plainSpaces(v->text, mark);
            if (n > 0) {
                // Gives one finding per text, not per space: three hits with the first at a '!'
                // read as: plain space before "!" and 2 more.
                ctx.report(file, static_cast<int>(i), key,
                           "plain space " + mark + (n > 1 ? " and " + std::to_string(n - 1) + " more" : "") +
                               ": French takes a no-break space there");
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The term table

/// Lower case for the scripts the game's languages write with capitals (Latin, Greek, Cyrillic),
/// so that a term matches at the start of a sentence and inside one alike.
std::string foldCase(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    // Decodes one UTF-8 character per turn, shifts its code point if it is a capital, and encodes
    // it again. The length taken from the lead byte moves i on, and the size checks keep the reads
    // inside the string.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = c;
        std::size_t len = 1;
        if (c >= 0xF0 && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
        } else if (c >= 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
        } else if (c >= 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
        }
        if (cp >= 'A' && cp <= 'Z') {
            // In these blocks the small letter lies 32 above its capital: É is 0xC9 and é 0xE9,
            // the Cyrillic А is 0x410 and а 0x430. 0xD7 is left out because it is the
            // multiplication sign, not a letter.
            cp += 32;
        } else if ((cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) || (cp >= 0x391 && cp <= 0x3AB) ||
                   (cp >= 0x410 && cp <= 0x42F)) {
            cp += 32;
        } else if (cp >= 0x400 && cp <= 0x40F) {
            // This Cyrillic row lies 80 below its small letters: Ё is 0x401 and ё 0x451.
            cp += 80;
        } else if (cp >= 0x100 && cp <= 0x17F && cp % 2 == 0 && cp != 0x130 && cp != 0x138) {
            cp += 1; // Latin Extended-A pairs (Œ œ, Ł ł): most capitals are even
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // None of the ranges above reaches four-byte characters, so their bytes are copied as
            // they stand.
            out += s.substr(i, len);
        }
        i += len;
    }
    return out;
}

/// A term's form as a pattern: "*" stands for any letters (an ending), everything else literally.
std::regex formPattern(const std::string& form) {
    std::string re;
    // The form is folded here and the text in checkPlaces; both sides need it, since the regex
    // itself heeds case.
    for (char c : foldCase(form)) {
        if (c == '*') {
            // The ending may be empty and stops at a space or one of these marks, so "sword*"
            // takes "sword" and "swords" but does not run on into the next word. The regex sees
            // bytes, and a letter of several bytes is simply taken as several characters.
            re += "[^ ,.!?:;]*";
        } else if (std::string("\\^$.|?+()[]{}").find(c) != std::string::npos) {
            // Escaped so that a form such as "St. X" needs a real dot and a bracket does not open
            // a group.
            re += '\\';
            re += c;
        } else {
            re += c;
        }
    }
    return std::regex(re);
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

/// The cells of a markdown table row ("| a | b |" -> a, b), or nothing for another line.
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    const std::string t = trim(line);
    // The size test keeps out a lone "|", which is both first and last character and would make
    // the length below negative.
    if (t.size() < 2 || t.front() != '|' || t.back() != '|') {
        return out;
    }
    std::stringstream in(t.substr(1, t.size() - 2));
    for (std::string cell; std::getline(in, cell, '|');) {
        // An empty cell between two others is kept as "", so that later cells stay under their own
        // header.
        out.push_back(trim(cell));
    }
    return out;
}

/// "a / b / c" -> a, b, c
std::vector<std::string> alternatives(const std::string& cell) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Cuts only at a slash with a space on both sides, so "a/b" stays one form while "a / b" gives
    // two. An empty cell gives an empty list, which the callers take as no name or no form in that
    // language.
    while (start <= cell.size()) {
        const auto cut = cell.find(" / ", start);
        const std::string part = trim(cell.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (!part.empty()) {
            out.push_back(part);
        }
        if (cut == std::string::npos) {
            break;
        }
        start = cut + 3;
    }
    return out;
}

// One spot where a term has to appear. The summary flag decides how number is read, and file and
// piece count only when it is false.
struct Place {
    bool summary = false;
    long long file = 0;   // dialogue file number
    long long number = 0; // summary number or dialog
    long long piece = 0;  // conversation piece; 0: a single entry
    std::string text;     // as written in the table
};

/// "summary 21", "npc02 d2.2", "npc01 d19"
std::optional<Place> parsePlace(const std::string& text) {
    // Both patterns must match the whole text. "npc02 d2.2" gives file 2, number 2, piece 2, and
    // "npc01 d19" gives file 1, number 19, piece 0. "npc2 d1" is refused, because the file number
    // needs at least two digits.
    static const std::regex summary("summary ([0-9]+)");
    static const std::regex dialog("npc([0-9]{2,}) d([0-9]+)(?:\\.([0-9]+))?");
    std::smatch m;
    Place p;
    p.text = text;
    if (std::regex_match(text, m, summary)) {
        p.summary = true;
        p.number = std::stoll(m[1]);
        return p;
    }
    if (std::regex_match(text, m, dialog)) {
        p.file = std::stoll(m[1]);
        p.number = std::stoll(m[2]);
        p.piece = m[3].matched ? std::stoll(m[3]) : 0;
        return p;
    }
    return std::nullopt;
}

// One row of the items and powers table. The line number is kept so that a finding made long after
// reading can still point at the row.
struct Term {
    std::string name;
    std::vector<Place> places;
    std::map<std::string, std::vector<std::string>> forms; // language -> forms
    int line = 0;
};

struct TermTable {
    std::map<long long, std::map<std::string, std::vector<std::string>>> names; // NPC -> language -> names
    std::vector<Term> terms;
};

/// Reads the two tables of the story plan: the one whose first column is "NPC" (names) and the one
/// whose first column is "term" (items and powers); the other columns are headed by language codes.
TermTable readTable(Context& ctx, const std::string& file) {
    TermTable table;
    std::ifstream in(file);
    if (!in) {
        ctx.report(file, -1, "", "term table not readable");
        return table;
    }
    // Which table the current line belongs to. A line that is not a table row sets it back to
    // None, and a table under another header leaves it at None, so its rows are passed over.
    enum class Kind { None, Names, Terms } kind = Kind::None;
    std::vector<std::string> header;
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        const auto row = cells(line);
        if (row.empty()) {
            kind = Kind::None;
            continue;
        }
        if (kind == Kind::None) {
            if (row[0] == "NPC" || row[0] == "term") {
                kind = row[0] == "NPC" ? Kind::Names : Kind::Terms;
                header = row;
                // Language columns start at 1 in the names table and at 2 in the terms table,
                // where column 1 holds the places. A column with an unknown code is reported but
                // stays in the header, so the cell counts still agree.
                for (std::size_t c = kind == Kind::Names ? 1 : 2; c < header.size(); ++c) {
                    if (std::find(kLanguageCodes.begin(), kLanguageCodes.end(), header[c]) == kLanguageCodes.end()) {
                        ctx.report(file, -1, "", "line " + std::to_string(lineNo) + ": column \"" + header[c] + "\" is not a language code");
                    }
                }
            }
            continue;
        }
        // A row whose first cell is empty passes this test too and is skipped.
        if (row[0].find_first_not_of("-: ") == std::string::npos) {
            continue; // the |---| line
        }
        const std::size_t first = kind == Kind::Names ? 1 : 2;
        // The loops below use one index for row and header, so the two must be equally long. A row
        // that differs is reported and dropped whole.
        if (row.size() != header.size()) {
            ctx.report(file, -1, "", "line " + std::to_string(lineNo) + ": " + std::to_string(row.size()) +
                                             " cells, its table's header " + std::to_string(header.size()));
            continue;
        }
        if (kind == Kind::Names) {
            long long npc = 0;
            try {
                // stoll throws both when no number starts the cell and when it does not fit;
                // either way the row is reported and left out.
                npc = std::stoll(row[0]);
            } catch (...) {
                ctx.report(file, -1, "", "line " + std::to_string(lineNo) + ": \"" + row[0] + "\" is not an NPC number");
                continue;
            }
            for (std::size_t c = first; c < row.size(); ++c) {
                // A second row for the same NPC replaces the earlier names of that language rather
                // than adding to them.
                table.names[npc][header[c]] = alternatives(row[c]);
            }
        } else {
            Term term;
            term.name = row[0];
            term.line = lineNo;
            std::stringstream places(row[1]);
            // A place that cannot be parsed is reported, while the other places and the forms of
            // the row are still used.
            for (std::string p; std::getline(places, p, ',');) {
                if (auto place = parsePlace(trim(p))) {
                    term.places.push_back(*place);
                } else {
                    ctx.report(file, -1, "", "line " + std::to_string(lineNo) + ": place \"" + trim(p) +
                                               "\" is not \"summary N\", \"npcNN dD\" or \"npcNN dD.P\"");
                }
            }
            for (std::size_t c = first; c < row.size(); ++c) {
                term.forms[header[c]] = alternatives(row[c]);
            }
            table.terms.push_back(std::move(term));
        }
    }
    return table;
}

// Reads a list without reporting or counting it; a missing file, a malformed one and one whose
// root is not a list all give nothing.
std::optional<Value> quietList(Context& ctx, const std::string& file) {
    const auto path = ctx.tree.resolve(file);
    if (!path) {
        return std::nullopt;
    }
    Value list;
    std::string error;
    if (!readPlist(path->string(), list, error) || list.type != Value::Type::Array) {
        return std::nullopt; // the format rules report it
    }
    return list;
}

// An absent key and one that is not a number both give the fallback. A real is cut to its whole
// part.
long long intOf(const Value& dict, const char* key, long long fallback = 0) {
    const Value* v = dict.find(key);
    return v && v->isNumber() ? v->asInt() : fallback;
}

std::string textOf(const Value& dict, const char* key) {
    const Value* v = dict.find(key);
    return v && v->type == Value::Type::String ? v->text : std::string();
}

// Quotes the parts and sets slashes between them, as in "a" / "b"; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        out += (out.empty() ? "\"" : " / \"") + p + "\"";
    }
    return out;
}

/// Every dialogue entry's "name" is one of its speaker's names in that language. The speaker is the
/// hero for "iscg" 92-97 and 99, the NPC "npccg" for 98, else the file's own NPC (files 00 and 01
/// are the hero's).
void checkNames(Context& ctx, const std::string& tableFile, const TermTable& table) {
    static const std::regex fileName("npc([0-9]{2,})\\.xml");
    // Gaps in the table are gathered over all files and reported after the loops, so an NPC with
    // hundreds of lines gives one finding instead of hundreds. The map keys also put them in
    // order.
    std::map<long long, bool> unlisted;
    std::map<std::pair<long long, std::string>, bool> noName;
    for (const std::string& code : kLanguageCodes) {
        for (const std::string& file : ctx.tree.filesIn("levelsGame/talking/" + code)) {
            std::smatch m;
            const std::string base = file.substr(file.rfind('/') + 1);
            if (!std::regex_match(base, m, fileName)) {
                continue;
            }
            // File 00 is raised to 1, so both of the hero's files look up the names of NPC 1.
            const long long own = std::max(1LL, std::stoll(m[1]));
            const auto list = quietList(ctx, file);
            if (!list) {
                continue;
            }
            for (std::size_t i = 0; i < list->items.size(); ++i) {
                const Value& entry = list->items[i];
                const long long cg = intOf(entry, "iscg");
                // In npc05.xml, "iscg" 98 with "npccg" 7 makes NPC 7 the speaker, 93 makes it NPC
                // 1, and an entry without "iscg" leaves it at NPC 5. With 98 and no "npccg" the
                // speaker becomes 0.
                const long long speaker = (cg >= 92 && cg <= 97) || cg == 99 ? 1 : cg == 98 ? intOf(entry, "npccg") : own;
                // the file's own character may speak a line whose bubble the game puts over the
                // hero (a step key of 92-97 on its own piece), so its names count there as well
                std::vector<std::string> allowed;
                for (const long long who : {speaker, own}) {
                    const auto npc = table.names.find(who);
                    if (npc == table.names.end()) {
                        unlisted[who] = true;
                        continue;
                    }
                    const auto lang = npc->second.find(code);
                    if (lang == npc->second.end() || lang->second.empty()) {
                        noName[{who, code}] = true;
                        continue;
                    }
                    allowed.insert(allowed.end(), lang->second.begin(), lang->second.end());
                }
                const std::string name = textOf(entry, "name");
                // When neither NPC has names in this language there is nothing to compare with,
                // and the gap noted above is the finding. An entry without a "name" counts as ""
                // and is reported like a wrong one.
                if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                    // A non-empty allowed list means that at least one of the two has a row, so
                    // at(own) finds one when the speaker has none. The message lists the names of
                    // just that one NPC, though both sets were accepted.
                    const auto& names = table.names.count(speaker) ? table.names.at(speaker) : table.names.at(own);
                    const auto lang = names.find(code);
                    ctx.report(file, static_cast<int>(i), "name",
                               "\"" + name + "\" is not a name of NPC " + std::to_string(speaker) + " in the term table (" +
                                   joined(lang == names.end() ? std::vector<std::string>{} : lang->second) + ")");
                }
            }
        }
    }
    for (const auto& [key, _] : noName) {
        ctx.report(tableFile, -1, "", "NPC " + std::to_string(key.first) + " has no name in " + key.second);
    }
    for (const auto& [npc, _] : unlisted) {
        ctx.report(tableFile, -1, "", "NPC " + std::to_string(npc) + " speaks but has no row in the term table");
    }
}

/// Every place a term row names uses one of that language's forms of the term.
void checkPlaces(Context& ctx, const std::string& tableFile, const TermTable& table) {
    // Many terms point into the same files, so each file is parsed once. Failed reads are kept as
    // well, and references into a map stay valid while later files are added.
    std::map<std::string, std::optional<Value>> cache;
    auto listOf = [&](const std::string& file) -> const std::optional<Value>& {
        auto it = cache.find(file);
        if (it == cache.end()) {
            it = cache.emplace(file, quietList(ctx, file)).first;
        }
        return it->second;
    };
    for (const Term& term : table.terms) {
        for (const std::string& code : kLanguageCodes) {
            const auto forms = term.forms.find(code);
            if (forms == term.forms.end() || forms->second.empty()) {
                // Reported once per term and language, even for a term without places; its places
                // are then not searched in that language.
                ctx.report(tableFile, -1, "", "line " + std::to_string(term.line) + ": \"" + term.name + "\" has no form in " + code);
                continue;
            }
            std::vector<std::regex> patterns;
            for (const std::string& f : forms->second) {
                // Compiled once here, because the same patterns serve all the places of the term.
                patterns.push_back(formPattern(f));
            }
            for (const Place& place : term.places) {
                // For French, "npc02 d2.2" leads to levelsGame/talking/FR/npc02.xml and "summary
                // 21" to levelsGame/levels/FRsummary.xml.
                const std::string file = place.summary ? "levelsGame/levels/" + code + "summary.xml"
                                                       : "levelsGame/talking/" + code + "/npc" + twoDigits(place.file) + ".xml";
                const auto& list = listOf(file);
                if (!list) {
                    continue; // a missing or broken file is the format rules' finding
                }
                int row = -1;
                // Stops at the first entry that fits. A place without a piece therefore tests the
                // first entry of its dialog in file order, not all of them.
                for (std::size_t i = 0; i < list->items.size() && row < 0; ++i) {
                    const Value& e = list->items[i];
                    // The fallback of -1 keeps an entry without the key from matching number 0,
                    // since a parsed place is never negative.
                    const bool match = place.summary ? intOf(e, "number", -1) == place.number
                                                     : intOf(e, "dialog", -1) == place.number &&
                                                           (place.piece == 0 || intOf(e, "talknumber") == place.piece);
                    if (match) {
                        row = static_cast<int>(i);
                    }
                }
                if (row < 0) {
                    // Filed under the language file, because the same place may well exist in the
                    // other languages.
                    ctx.report(file, -1, "", "the term table names " + place.text + " for \"" + term.name + "\", which is not in this file");
                    continue;
                }
                const std::string text = foldCase(textOf(list->items[row], "talking"));
                bool found = false;
                for (const std::regex& p : patterns) {
                    // One form is enough, anywhere in the text. No word boundary is asked for,
                    // which scripts written without spaces between words could not give.
                    found = found || std::regex_search(text, p);
                }
                if (!found) {
                    ctx.report(file, row, "talking",
                               "uses no form of \"" + term.name + "\" here (" + joined(forms->second) + ")");
                }
            }
        }
    }
}

} // namespace

void checkFrenchSpacing(Context& ctx) {
    for (const std::string& file : ctx.tree.filesIn("levelsGame/talking/FR")) {
        // The length is tested first because the start position of compare is unsigned and would
        // wrap around for a shorter name.
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".xml") == 0) {
            checkFrenchTexts(ctx, file, {"talking", "name", "button", "button2"});
        }
    }
    // In the captions and the tutorial only "talking" is looked at, while the dialogues above also
    // have their speaker names and button labels checked.
    checkFrenchTexts(ctx, "levelsGame/levels/FRsummary.xml", {"talking"});
    checkFrenchTexts(ctx, "levelsGame/levels/FRFIRSTtalking.xml", {"talking"});
}

void checkTerms(Context& ctx, const std::string& tableFile) {
    if (tableFile.empty()) {
        return;
    }
    const TermTable table = readTable(ctx, tableFile);
    // Either table alone is enough to go on. Without the names table, checkNames then reports
    // every speaking NPC as having no row.
    if (table.names.empty() && table.terms.empty()) {
        ctx.report(tableFile, -1, "", "no term table found (a table headed \"NPC\" or \"term\")");
        return;
    }
    checkNames(ctx, tableFile, table);
    checkPlaces(ctx, tableFile, table);
}

} // namespace contentcheck
