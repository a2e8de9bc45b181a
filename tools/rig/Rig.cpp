/*
 * Turns a rig description in XML, made of parts, poses, sets and animations, into named frames,
 * and a frame into SVG text. load reads a file and hands its text to parse, which builds the Rig
 * in order: parts, poses, sets, then animations, because later kinds name earlier ones. frames
 * resolves the poses of an animation's keys into a state per part and blends between them; svg
 * then combines those states along the parent chain. Bad entries are reported and then dropped or
 * given a default, while unreadable XML, a missing root or a bad name or size yields no Rig. The
 * drawing methods lean on what parse ensures: unique part ids, parent chains that end, and keys
 * that start at 0 and rise.
 */
#include "Rig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace rig {

// Takes degrees and returns a matrix in the SVG order a b c d e f. A turn of 90 sends (1,0) to
// (0,1), which is clockwise on screen because y points down in SVG.
Affine Affine::rotate(double degrees) {
    const double r = degrees * std::numbers::pi / 180.0;
    const double cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

// The right operand acts first: (p * q).apply(v) equals p.apply(q.apply(v)). Order matters, since
// moving by 10 after scaling by 2 sends x = 1 to 12, while scaling after moving sends it to 22.
Affine Affine::operator*(const Affine& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

std::array<double, 2> Affine::apply(double x, double y) const {
    return {a * x + c * y + e, b * x + d * y + f};
}

// Bends t by the ease and then mixes linearly, so every ease gives a at t = 0 and b at t = 1 and
// they differ only in between. At t = 0.5, In gives 0.25, Out gives 0.75, and both Linear and
// InOut give 0.5. Values of t outside 0..1 are clamped, so the result does not overshoot.
double tween(double a, double b, double t, Ease ease) {
    t = std::clamp(t, 0.0, 1.0);
    switch (ease) {
    case Ease::Linear:
        break;
    case Ease::In:
        t = t * t;
        break;
    case Ease::Out:
        t = 1 - (1 - t) * (1 - t);
        break;
    case Ease::InOut:
        t = 0.5 - 0.5 * std::cos(t * std::numbers::pi);
        break;
    }
    return a + (b - a) * t;
}

// Expands a printf-like pattern that must hold exactly one integer conversion: "walk_%02d" with 7
// gives "walk_07". Anything else, such as no conversion, two of them, "%s" or a lone "%" at the
// end, returns nullopt. Whether it succeeds depends on the pattern alone, not on the number, which
// lets parse test a pattern once with 0.
std::optional<std::string> formatName(const std::string& pattern, int number) {
    std::string out;
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // An escaped "%%" yields one percent sign and does not count as a conversion.
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        std::string conversion = "%";
        // strchr also matches the terminating null of its list, so the extra test keeps a null
        // character in the pattern from passing as a flag.
        while (j < pattern.size() && std::strchr("-+ 0#", pattern[j]) && pattern[j] != '\0')
            conversion += pattern[j++];
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            conversion += pattern[j++];
        // Precision and length modifiers end up here too, because only flags and digits are
        // consumed above. The size limit leaves at most five flag and width characters after the
        // percent sign.
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i') || conversion.size() > 6)
            return std::nullopt;
        // The format given to snprintf is rebuilt from the accepted characters and always ends in
        // 'd', so it matches the int argument; the pattern itself is never used as a format.
        conversion += 'd';
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), number);
        out += buffer;
        ++conversions;
        // Leaves i on the conversion letter; the loop's own increment then steps past it.
        i = j;
    }
    if (conversions != 1)
        return std::nullopt;
    return out;
}

namespace {

// Writes a coordinate with up to four decimals and no padding: 1.5 gives "1.5" and 2 gives "2".
std::string number(double v) {
    // Values that would round to zero are set to zero first, so a tiny negative left over from sin
    // or cos does not print as "-0.0000".
    if (std::abs(v) < 5e-5)
        v = 0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    std::string s = buffer;
    // The text has a decimal point at this stage, which stops the loop before it eats zeros of the
    // whole part: "100.0000" becomes "100." and then "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

// Serializes the children without the element itself. The raw format adds no indentation or line
// breaks, so the drawing's markup is not padded.
std::string innerXml(const pugi::xml_node& node) {
    std::ostringstream out;
    for (const pugi::xml_node& child : node.children())
        child.print(out, "", pugi::format_raw);
    return out.str();
}

// Splits on white space and commas alike and drops empty pieces, so "a, b,,c" gives a, b and c,
// and "10,20" and "10 20" both give two items.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (in >> item) {
        for (std::string piece; !item.empty();) {
            const size_t comma = item.find(',');
            piece = item.substr(0, comma);
            if (!piece.empty())
                items.push_back(piece);
            item = comma == std::string::npos ? "" : item.substr(comma + 1);
        }
    }
    return items;
}

/// Reads attributes as numbers and names the file, the element and the key when one is bad.
class Reader {
  public:
    Reader(std::string label, const Report& report) : label_(std::move(label)), report_(report) {}

    // The counter is mutable so that the const reading methods can report through here.
    void problem(const std::string& where, const std::string& what) const {
        ++problems_;
        report_(label_ + ": " + where + ": " + what);
    }

    // An absent key returns nullopt silently, while a malformed one is reported first. Callers can
    // therefore add value_or for a default and cover both cases.
    std::optional<double> real(const pugi::xml_node& node, const char* key, const std::string& where) const {
        const pugi::xml_attribute attr = node.attribute(key);
        if (!attr)
            return std::nullopt;
        const std::string text = attr.value();
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        // The empty test is needed because strtod on an empty text stops at its terminator, which
        // would otherwise look like a full match with value 0. The finite test turns away "inf",
        // "nan" and overflowing numbers, which strtod accepts.
        if (text.empty() || *end != '\0' || !std::isfinite(v)) {
            problem(where, std::string("key '") + key + "' is not a number: '" + text + "'");
            return std::nullopt;
        }
        return v;
    }

    // Goes through real, so "12.0" and "1e3" count as whole numbers. The limit of one million
    // either way keeps the cast to int in range.
    std::optional<int> integer(const pugi::xml_node& node, const char* key, const std::string& where) const {
        const std::optional<double> v = real(node, key, where);
        if (!v)
            return std::nullopt;
        if (*v != std::floor(*v) || std::abs(*v) > 1e6) {
            problem(where, std::string("key '") + key + "' is not a whole number");
            return std::nullopt;
        }
        return static_cast<int>(*v);
    }

    std::optional<bool> flag(const pugi::xml_node& node, const char* key, const std::string& where) const {
        const pugi::xml_attribute attr = node.attribute(key);
        if (!attr)
            return std::nullopt;
        const std::string text = attr.value();
        if (text == "1" || text == "true" || text == "yes")
            return true;
        if (text == "0" || text == "false" || text == "no")
            return false;
        problem(where, std::string("key '") + key + "' is not 0 or 1: '" + text + "'");
        return std::nullopt;
    }

    int problems() const { return problems_; }

  private:
    std::string label_;
    // Held by reference: the Report must outlive the Reader, as it does in parse, where the Reader
    // is a local.
    const Report& report_;
    mutable int problems_ = 0;
};

// An absent ease attribute reads as an empty string and means linear; nullopt is left for names
// that are not known.
std::optional<Ease> easeNamed(const std::string& name) {
    if (name.empty() || name == "linear")
        return Ease::Linear;
    if (name == "in")
        return Ease::In;
    if (name == "out")
        return Ease::Out;
    if (name == "inout")
        return Ease::InOut;
    return std::nullopt;
}

} // namespace

// Writes the loaded document back to text so that files and in-memory strings share parse, with
// the path serving as the label in reports.
std::optional<Rig> Rig::load(const std::string& path, const Report& report) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_file(path.c_str());
    if (!result) {
        report(path + ": cannot read the rig: " + result.description());
        return std::nullopt;
    }
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw);
    return parse(text.str(), path, report);
}

std::optional<Rig> Rig::parse(const std::string& xml, const std::string& label, const Report& report) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_string(xml.c_str());
    if (!result) {
        report(label + ": cannot read the rig: " + result.description());
        return std::nullopt;
    }
    const pugi::xml_node root = doc.child("rig");
    if (!root) {
        report(label + ": no <rig> root element");
        return std::nullopt;
    }
    Reader in(label, report);
    Rig rig;
    rig.label_ = label;
    rig.name_ = root.attribute("name").value();
    // A missing or malformed size becomes 0 here and is then refused by the check for positive
    // values below.
    rig.width_ = in.integer(root, "width", "rig").value_or(0);
    rig.height_ = in.integer(root, "height", "rig").value_or(0);
    if (rig.name_.empty() || rig.width_ <= 0 || rig.height_ <= 0) {
        report(label + ": rig: keys 'name', 'width' and 'height' (positive) are required");
        return std::nullopt;
    }
    rig.frameWidth_ = in.integer(root, "frame-width", "rig").value_or(rig.width_);
    if (rig.frameWidth_ < rig.width_) {
        in.problem("rig", "key 'frame-width' is less than the width " + std::to_string(rig.width_) +
                              "; frames are the rig's width");
        rig.frameWidth_ = rig.width_;
    }

    // Several <defs> elements are joined in document order into one text, which svg writes once
    // per frame.
    for (const pugi::xml_node& defs : root.children("defs"))
        rig.defs_ += innerXml(defs);

    for (const pugi::xml_node& node : root.children("part")) {
        Part part;
        part.id = node.attribute("id").value();
        const std::string where = "part '" + part.id + "'";
        if (part.id.empty()) {
            in.problem("part", "key 'id' is missing; part skipped");
            continue;
        }
        // Ids must be unique because find returns the first match and the state maps are keyed by
        // id.
        if (rig.find(part.id)) {
            in.problem(where, "id is used twice; the second part is skipped");
            continue;
        }
        part.parent = node.attribute("parent").value();
        const std::vector<std::string> pivot = splitList(node.attribute("pivot").value());
        if (pivot.size() == 2) {
            char* end = nullptr;
            part.pivotX = std::strtod(pivot[0].c_str(), &end);
            // The result for x has to be saved before the second strtod call overwrites end.
            const bool okX = *end == '\0';
            part.pivotY = std::strtod(pivot[1].c_str(), &end);
            if (!okX || *end != '\0') {
                in.problem(where, "key 'pivot' is not 'x,y'");
                part.pivotX = part.pivotY = 0;
            }
        } else if (node.attribute("pivot")) {
            in.problem(where, "key 'pivot' is not 'x,y'");
        }
        part.z = in.integer(node, "z", where).value_or(0);
        part.visible = in.flag(node, "visible", where).value_or(true);
        part.svg = innerXml(node);
        rig.parts_.push_back(std::move(part));
    }
    // Runs after all parts are read, so a child may stand before its parent in the file.
    for (Part& part : rig.parts_) {
        if (!part.parent.empty() && !rig.find(part.parent)) {
            in.problem("part '" + part.id + "'",
                       "parent '" + part.parent + "' does not exist; drawn unparented");
            part.parent.clear();
        }
    }
    // A parent loop would make the transform walk endless: break it where it closes.
    for (Part& part : rig.parts_) {
        // The walk starts with the part itself in the set, so meeting an id again proves a loop.
        // For a and b that are each other's parent, a is handled first and loses its parent; b
        // then keeps a, and its walk ends there.
        std::set<std::string> seen{part.id};
        for (const Part* p = rig.find(part.parent); p; p = rig.find(p->parent)) {
            if (!seen.insert(p->id).second) {
                in.problem("part '" + part.id + "'", "parents form a loop; drawn unparented");
                part.parent.clear();
                break;
            }
        }
    }

    // Poses may build on a base pose; bases are resolved after all are read, so order is free.
    std::map<std::string, std::string> bases;
    for (const pugi::xml_node& node : root.children("pose")) {
        Pose pose;
        pose.name = node.attribute("name").value();
        const std::string where = "pose '" + pose.name + "'";
        if (pose.name.empty()) {
            in.problem("pose", "key 'name' is missing; pose skipped");
            continue;
        }
        if (rig.poses_.count(pose.name)) {
            in.problem(where, "name is used twice; the second pose is skipped");
            continue;
        }
        if (node.attribute("base"))
            bases[pose.name] = node.attribute("base").value();
        for (const pugi::xml_node& p : node.children("p")) {
            const std::string id = p.attribute("part").value();
            const std::string pw = where + " part '" + id + "'";
            if (!rig.find(id)) {
                in.problem(pw, "no such part; entry ignored");
                continue;
            }
            // Creates the entry even when no attribute follows. Values not given stay unset, which
            // is different from zero: an unset one can still be filled from a base pose.
            PartPose& pp = pose.parts[id];
            if (auto v = in.real(p, "rotate", pw))
                pp.rotate = v;
            if (auto v = in.real(p, "dx", pw))
                pp.dx = v;
            if (auto v = in.real(p, "dy", pw))
                pp.dy = v;
            // Must come before sx and sy, so that a single axis can override the common scale:
            // scale="2" sy="1" gives 2 and 1.
            if (auto v = in.real(p, "scale", pw))
                pp.sx = pp.sy = v;
            if (auto v = in.real(p, "sx", pw))
                pp.sx = v;
            if (auto v = in.real(p, "sy", pw))
                pp.sy = v;
            if (auto v = in.real(p, "opacity", pw))
                pp.opacity = std::clamp(*v, 0.0, 1.0);
            if (auto v = in.flag(p, "visible", pw))
                pp.visible = v;
        }
        rig.poses_[pose.name] = std::move(pose);
    }
    // Walks up the chain of bases and fills only values still unset, so the nearest pose wins: if
    // A builds on B and B on C, a rotate in B hides the one in C. The map's name order does not
    // matter, because a base that was already completed holds the same values the walk would
    // bring.
    for (auto& [name, pose] : rig.poses_) {
        std::set<std::string> seen{name};
        for (auto it = bases.find(name); it != bases.end(); it = bases.find(it->second)) {
            const auto base = rig.poses_.find(it->second);
            if (base == rig.poses_.end()) {
                in.problem("pose '" + name + "'", "base '" + it->second + "' does not exist");
                break;
            }
            // This check also keeps a pose from being merged with itself, so the loop below never
            // adds entries to the map it is iterating over.
            if (!seen.insert(base->first).second) {
                in.problem("pose '" + name + "'", "bases form a loop");
                break;
            }
            for (const auto& [id, bp] : base->second.parts) {
                PartPose& pp = pose.parts[id];
                if (!pp.rotate)
                    pp.rotate = bp.rotate;
                if (!pp.dx)
                    pp.dx = bp.dx;
                if (!pp.dy)
                    pp.dy = bp.dy;
                if (!pp.sx)
                    pp.sx = bp.sx;
                if (!pp.sy)
                    pp.sy = bp.sy;
                if (!pp.opacity)
                    pp.opacity = bp.opacity;
                if (!pp.visible)
                    pp.visible = bp.visible;
            }
        }
    }

    for (const pugi::xml_node& node : root.children("set")) {
        FrameSet set;
        set.sheet = node.attribute("sheet").value();
        const std::string where = "set '" + set.sheet + "'";
        if (set.sheet.empty()) {
            in.problem("set", "key 'sheet' is missing; set skipped");
            continue;
        }
        set.offset = in.integer(node, "offset", where).value_or(0);
        set.show = splitList(node.attribute("show").value());
        set.hide = splitList(node.attribute("hide").value());
        // Unknown ids are reported but stay in the lists; frames skips them when it applies the
        // set.
        for (const auto* list : {&set.show, &set.hide})
            for (const std::string& id : *list)
                if (!rig.find(id))
                    in.problem(where, "no such part '" + id + "'");
        rig.sets_.push_back(std::move(set));
    }
    // Without any usable <set>, the sheet key of the root stands in as one set with offset 0 and
    // no part overrides. If that is missing too, the list stays empty and frames returns nothing.
    if (rig.sets_.empty()) {
        if (root.attribute("sheet"))
            rig.sets_.push_back(FrameSet{root.attribute("sheet").value(), 0, {}, {}});
        else
            in.problem("rig", "neither a <set> nor a 'sheet' key: no frame has a sheet");
    }

    // Goes over all children instead of one kind at a time, so <anim> and <frame> entries keep
    // their document order. That order decides the order of the frames and which one wins when a
    // name is made twice.
    for (const pugi::xml_node& node : root.children()) {
        const std::string kind = node.name();
        if (kind != "anim" && kind != "frame")
            continue;
        Anim anim;
        anim.pattern = node.attribute("pattern").value();
        const std::string where = kind + " '" + anim.pattern + "'";
        if (!formatName(anim.pattern, 0)) {
            in.problem(where, "key 'pattern' needs exactly one integer conversion such as %02d; skipped");
            continue;
        }
        if (kind == "frame") {
            anim.start = in.integer(node, "number", where).value_or(1);
            const std::string pose = node.attribute("pose").value();
            // A <frame> is stored as an animation with a single linear key at 0, so frames needs
            // no separate path for it.
            anim.keys.push_back(Key{pose, 0, Ease::Linear});
        } else {
            anim.start = in.integer(node, "start", where).value_or(1);
            anim.loop = in.flag(node, "loop", where).value_or(false);
            for (const pugi::xml_node& k : node.children("key")) {
                Key key;
                key.pose = k.attribute("pose").value();
                // A missing or bad position becomes -1, which cannot pass the checks below: the
                // first key must be at 0 and later ones must be higher than the one before.
                key.at = in.integer(k, "at", where + " key '" + key.pose + "'").value_or(-1);
                const std::optional<Ease> ease = easeNamed(k.attribute("ease").value());
                if (!ease)
                    in.problem(where + " key '" + key.pose + "'",
                               "key 'ease' is not linear, in, out or inout");
                key.ease = ease.value_or(Ease::Linear);
                anim.keys.push_back(key);
            }
        }
        // frames relies on this: there is a first and a last key, and the distance between
        // neighbours, by which it divides, is at least 1.
        bool ok = !anim.keys.empty() && anim.keys.front().at == 0;
        for (size_t i = 1; ok && i < anim.keys.size(); ++i)
            ok = anim.keys[i].at > anim.keys[i - 1].at;
        if (!ok) {
            in.problem(where, "keys must start at 0 and rise strictly; skipped");
            continue;
        }
        // A loop makes as many frames as the position of its last key, so a lone key at 0 would
        // make none.
        if (anim.loop && anim.keys.size() < 2) {
            in.problem(where, "a loop needs two keys or more; skipped");
            continue;
        }
        bool posesKnown = true;
        for (const Key& key : anim.keys) {
            // An empty name and "rest" need no <pose>, since resolve answers both with the parts'
            // default states. The loop goes on after a miss so that every unknown pose of the
            // animation is reported.
            if (!key.pose.empty() && key.pose != "rest" && !rig.poses_.count(key.pose)) {
                in.problem(where, "pose '" + key.pose + "' does not exist; skipped");
                posesKnown = false;
            }
        }
        if (posesKnown)
            rig.anims_.push_back(std::move(anim));
    }
    return rig;
}

// Returns a pointer into parts_, valid until that vector changes, or null when nothing matches.
// Stored ids are never empty, so looking up the empty parent of a top part gives null and ends the
// parent walks.
const Part* Rig::find(const std::string& id) const {
    for (const Part& part : parts_)
        if (part.id == id)
            return &part;
    return nullptr;
}

// Starts with a state for every part and lays the pose's set values over it, so a part the pose
// does not mention keeps its defaults. The result always covers the same ids, which frames needs
// when it pairs two keys.
std::map<std::string, PartState> Rig::resolve(const std::string& poseName, const Report& report) const {
    std::map<std::string, PartState> states;
    for (const Part& part : parts_)
        states[part.id].visible = part.visible;
    if (poseName.empty() || poseName == "rest")
        return states;
    const auto pose = poses_.find(poseName);
    if (pose == poses_.end()) {
        report(label_ + ": pose '" + poseName + "' does not exist; rest pose used");
        return states;
    }
    for (const auto& [id, pp] : pose->second.parts) {
        PartState& s = states[id];
        s.rotate = pp.rotate.value_or(s.rotate);
        s.dx = pp.dx.value_or(s.dx);
        s.dy = pp.dy.value_or(s.dy);
        s.sx = pp.sx.value_or(s.sx);
        s.sy = pp.sy.value_or(s.sy);
        s.opacity = pp.opacity.value_or(s.opacity);
        s.visible = pp.visible.value_or(s.visible);
    }
    return states;
}

// Makes every animation once per set, with the set's sheet, number offset and visibility overrides
// applied.
std::vector<Frame> Rig::frames(const Report& report) const {
    std::vector<Frame> out;
    std::set<std::pair<std::string, std::string>> written;
    for (const FrameSet& set : sets_) {
        for (const Anim& anim : anims_) {
            std::vector<std::map<std::string, PartState>> keyStates;
            for (const Key& key : anim.keys)
                keyStates.push_back(resolve(key.pose, report));
            const int last = anim.keys.back().at;
            // In a loop the last key marks the wrap-around point: it is blended towards but gets
            // no frame of its own. With keys at 0, 4 and 8, a loop has 8 frames (0 to 7) and a
            // plain run has 9.
            const int count = anim.loop ? last : last + 1;
            size_t k = 0;
            for (int i = 0; i < count; ++i) {
                // Moves k to the last key at or before frame i. It never has to go back because i
                // only rises: with keys at 0 and 4, frames 0 to 3 use k = 0 and frame 4 uses k =
                // 1.
                while (k + 1 < anim.keys.size() && anim.keys[k + 1].at <= i)
                    ++k;
                Frame frame;
                frame.sheet = set.sheet;
                // With start 1 and a set offset of 100, the third frame (i = 2) gets number 103.
                // The fallback is not reached for patterns that parse accepted.
                frame.name = formatName(anim.pattern, anim.start + i + set.offset).value_or(anim.pattern);
                // At the last key there is nothing left to blend towards, so its states are taken
                // as they are.
                if (k + 1 >= anim.keys.size()) {
                    frame.states = keyStates[k];
                } else {
                    // The fraction of the way from key k to the next: for keys at 4 and 8, frame 5
                    // gives 0.25. It stays below 1 because k moves on when the next key is
                    // reached. The ease comes from the key the stretch starts at, so the last
                    // key's ease has no effect.
                    const double t =
                        double(i - anim.keys[k].at) / double(anim.keys[k + 1].at - anim.keys[k].at);
                    const Ease ease = anim.keys[k].ease;
                    for (const auto& [id, a] : keyStates[k]) {
                        const PartState& b = keyStates[k + 1].at(id);
                        PartState s;
                        s.rotate = tween(a.rotate, b.rotate, t, ease);
                        s.dx = tween(a.dx, b.dx, t, ease);
                        s.dy = tween(a.dy, b.dy, t, ease);
                        s.sx = tween(a.sx, b.sx, t, ease);
                        s.sy = tween(a.sy, b.sy, t, ease);
                        s.opacity = tween(a.opacity, b.opacity, t, ease);
                        // Visibility does not fade: it switches at the key that sets it.
                        s.visible = a.visible;
                        frame.states[id] = s;
                    }
                }
                // The set's lists come after the blending and so override the poses. Hide runs
                // second, so a part named in both lists ends up hidden. The count test keeps the
                // index operator from adding a state for an unknown id.
                for (const std::string& id : set.show)
                    if (frame.states.count(id))
                        frame.states[id].visible = true;
                for (const std::string& id : set.hide)
                    if (frame.states.count(id))
                        frame.states[id].visible = false;
                if (!written.insert({frame.sheet, frame.name}).second) {
                    report(label_ + ": frame '" + frame.name + "' of sheet '" + frame.sheet +
                           "' is made twice; the later one is kept");
                    // Removes the earlier frame before the new one is appended, so a sheet and
                    // name pair occurs once in the result, at the later position.
                    std::erase_if(
                        out, [&](const Frame& f) { return f.sheet == frame.sheet && f.name == frame.name; });
                }
                out.push_back(std::move(frame));
            }
        }
    }
    return out;
}

// Read the product from right to left: move the pivot to the origin, scale, rotate, then move back
// with dx and dy added. With pivot (10,0) and a turn of 90, the point (20,0) goes to (10,0), then
// (0,10), then (10,10).
Affine Rig::worldTransform(const std::string& id, const std::map<std::string, PartState>& states) const {
    const Part* part = find(id);
    if (!part)
        return {};
    const auto it = states.find(id);
    const PartState s = it == states.end() ? PartState{} : it->second;
    const Affine own = Affine::translate(part->pivotX + s.dx, part->pivotY + s.dy) *
                       Affine::rotate(s.rotate) * Affine::scale(s.sx, s.sy) *
                       Affine::translate(-part->pivotX, -part->pivotY);
    if (part->parent.empty())
        return own;
    // The parent's transform acts after the part's own, so children follow their parent's
    // movement. The recursion ends because parse has cut the parent loops.
    return worldTransform(part->parent, states) * own;
}

// A part is drawn when neither it nor any ancestor is hidden. A part without a state in the map
// falls back to its own visible flag.
bool Rig::drawn(const std::string& id, const std::map<std::string, PartState>& states) const {
    for (const Part* p = find(id); p; p = find(p->parent)) {
        const auto it = states.find(p->id);
        if (it != states.end() ? !it->second.visible : !p->visible)
            return false;
    }
    // An unknown id never enters the loop, so it is told apart here and counts as not drawn.
    return find(id) != nullptr;
}

std::string Rig::svg(const Frame& frame) const {
    std::vector<const Part*> order;
    for (const Part& part : parts_)
        order.push_back(&part);
    // Lower z is written first and so lies underneath. The sort is stable, which keeps parts of
    // equal z in file order, and it moves pointers, so parts_ itself keeps its order.
    std::stable_sort(order.begin(), order.end(), [](const Part* a, const Part* b) { return a->z < b->z; });

    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << frameWidth_ << "\" height=\"" << height_ << "\" viewBox=\"0 0 " << frameWidth_ << ' ' << height_
        << "\">\n";
    out << "<!-- " << frame.name << ": made by tools/rig from the rig '" << name_ << "' -->\n";
    if (!defs_.empty())
        out << "<defs>" << defs_ << "</defs>\n";
    for (const Part* part : order) {
        if (!drawn(part->id, frame.states))
            continue;
        // Groups are written side by side, not nested, so a parent's opacity must be multiplied in
        // by hand: a part at 0.5 under a parent at 0.5 is written with 0.25. The full transform is
        // worked out per part for the same reason.
        double opacity = 1;
        for (const Part* p = part; p; p = find(p->parent)) {
            const auto it = frame.states.find(p->id);
            opacity *= it == frame.states.end() ? 1.0 : it->second.opacity;
        }
        if (opacity <= 0)
            continue;
        // the drawing keeps its own coordinates; only the written frame is wider
        const Affine m = Affine::translate(frameShift(), 0) * worldTransform(part->id, frame.states);
        out << "<g id=\"" << part->id << "\" transform=\"matrix(" << number(m.a) << ' ' << number(m.b) << ' '
            << number(m.c) << ' ' << number(m.d) << ' ' << number(m.e) << ' ' << number(m.f) << ")\"";
        if (opacity < 1)
            out << " opacity=\"" << number(opacity) << "\"";
        out << '>' << part->svg << "</g>\n";
    }
    out << "</svg>\n";
    return out.str();
}

} // namespace rig
