/*
 * Turns property-list XML into a value tree and opens that tree as rows or as a dict. Text is
 * parsed by pugixml, then `Parser` walks the elements recursively and builds the values, stopping
 * at the first error. The `load` calls always return a list: after a failure it is an empty one
 * marked `failed`, already reported, so later access adds no messages. `parse` and `tryLoad`
 * return nothing instead and leave the reason in `error`.
 */
#include "stage/data/PropertyList.h"

#include "stage/util/NumberText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace stage {

namespace {

// Deeper trees are refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 64;

// Builds values from XML nodes. `text` must be the same buffer pugixml was given, because node
// offsets are turned into line numbers by counting its newlines. `error` holds the first failure,
// without the file name, which `parse` adds.
struct Parser {
    std::string_view text;
    std::string error;

    int lineOf(ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
        return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
    }

    // Returns false so that a caller can record the error and leave in one statement.
    bool fail(pugi::xml_node at, const std::string& message) {
        error = "line " + std::to_string(lineOf(at.offset_debug())) + ": " + message;
        return false;
    }

    // The result is a view into `s`, so it is valid only as long as that string is. Text of
    // nothing but white space gives an empty view.
    static std::string_view trimmed(const char* s) {
        std::string_view v(s);
        const char* ws = " \t\r\n";
        size_t b = v.find_first_not_of(ws);
        if (b == std::string_view::npos)
            return {};
        size_t e = v.find_last_not_of(ws);
        return v.substr(b, e - b + 1);
    }

    // "+5" is written by some plist tools; the rest of the rule is the shared one
    template <class T> static bool parseNumber(std::string_view s, T& out) {
        if (!s.empty() && s.front() == '+')
            s.remove_prefix(1);
        return parseWholeNumber(s, out);
    }

    // Converts one element and, through itself, everything below it. `out` is set only on success.
    // The first false travels straight up through all levels, so the innermost message is the one
    // kept.
    bool value(pugi::xml_node node, PlistValue& out, int depth) {
        // The root value has depth 0, so values down to depth 64 are accepted and one at depth 65
        // is refused.
        if (depth > kMaxDepth)
            return fail(node, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        const char* tag = node.name();
        if (std::strcmp(tag, "dict") == 0) {
            PlistValue::Dict dict;
            pugi::xml_node child = node.first_child();
            for (; child; child = child.next_sibling()) {
                // The parse options keep white space that is an element's only content, so an
                // empty dict written over two lines has a text node to skip.
                if (child.type() != pugi::node_element)
                    continue;
                if (std::strcmp(child.name(), "key") != 0)
                    return fail(child, "<" + std::string(child.name()) + "> in a dict where a <key> belongs");
                std::string key = child.text().get();
                // The value is the next element after the key, with other nodes between them
                // passed over.
                pugi::xml_node v = child.next_sibling();
                while (v && v.type() != pugi::node_element)
                    v = v.next_sibling();
                // Catches both a key at the end of the dict and two keys in a row; otherwise the
                // second key would be taken as a value.
                if (!v || std::strcmp(v.name(), "key") == 0)
                    return fail(child, "dict key \"" + key + "\" has no value");
                PlistValue inner;
                if (!value(v, inner, depth + 1))
                    return false;
                dict.set(std::move(key), std::move(inner));
                // Moves on to the value just read, so the loop's own step lands behind it, where
                // the next key belongs.
                child = v;
            }
            out = PlistValue(std::move(dict));
        } else if (std::strcmp(tag, "array") == 0) {
            PlistValue::Array array;
            for (pugi::xml_node child : node.children()) {
                if (child.type() != pugi::node_element)
                    continue;
                PlistValue inner;
                if (!value(child, inner, depth + 1))
                    return false;
                array.push_back(std::move(inner));
            }
            out = PlistValue(std::move(array));
        } else if (std::strcmp(tag, "integer") == 0) {
            std::int64_t i = 0;
            if (!parseNumber(trimmed(node.text().get()), i))
                return fail(node, "<integer> \"" + std::string(node.text().get()) + "\" is not an integer");
            out = PlistValue(i);
        } else if (std::strcmp(tag, "real") == 0) {
            double d = 0;
            if (!parseNumber(trimmed(node.text().get()), d))
                return fail(node, "<real> \"" + std::string(node.text().get()) + "\" is not a number");
            out = PlistValue(d);
        } else if (std::strcmp(tag, "string") == 0 || std::strcmp(tag, "date") == 0 ||
                   std::strcmp(tag, "data") == 0) {
            // Taken as written, without trimming, unlike the numbers: spaces around the text are
            // part of the value.
            out = PlistValue(std::string(node.text().get()));
        } else if (std::strcmp(tag, "true") == 0) {
            out = PlistValue(true);
        } else if (std::strcmp(tag, "false") == 0) {
            out = PlistValue(false);
        } else {
            return fail(node, "<" + std::string(tag) + "> is not a property-list element");
        }
        return true;
    }
};

// Skips nodes that are not elements, such as text, and gives a null node when there is none, which
// tests as false.
pugi::xml_node firstElement(pugi::xml_node parent) {
    for (pugi::xml_node n : parent.children())
        if (n.type() == pugi::node_element)
            return n;
    return {};
}

} // namespace

PropertyList::PropertyList() : source_(std::make_shared<PlistSource>()) {}

// `xml` needs to live only for the duration of the call, as the tree holds its own strings.
// `error` is written only on failure, and the reporter is stored for later reads, not used here.
std::optional<PropertyList> PropertyList::parse(std::string_view xml, std::string name, std::string& error,
                                                PlistReporter reporter) {
    pugi::xml_document doc;
    // Keep a string that is only spaces: " " is a text like any other.
    unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size(), options);
    Parser parser{xml, {}};
    if (!result) {
        error = name + ": malformed XML at line " + std::to_string(parser.lineOf(result.offset)) + ": " +
                result.description();
        return std::nullopt;
    }
    pugi::xml_node top = firstElement(doc);
    if (!top) {
        error = name + ": no root element";
        return std::nullopt;
    }
    pugi::xml_node valueNode = top;
    // The <plist> wrapper is optional: a document whose root element is itself a value, such as
    // <array>, is read directly.
    if (std::strcmp(top.name(), "plist") == 0) {
        valueNode = firstElement(top);
        if (!valueNode) {
            error = name + ": <plist> holds no value";
            return std::nullopt;
        }
    }
    auto source = std::make_shared<PlistSource>();
    source->name = std::move(name);
    source->reporter = std::move(reporter);
    if (!parser.value(valueNode, source->root, 0)) {
        // `name` was moved into the source above, so the message has to take it from there.
        error = source->name + ": " + parser.error;
        return std::nullopt;
    }
    return PropertyList(std::move(source));
}

// Reports nothing itself. The text comes through the `readText` overload that fills `error`, so a
// missing file and bad XML reach the caller the same way.
std::optional<PropertyList> PropertyList::tryLoad(std::string_view path, const Assets& assets,
                                                  std::string& error, PlistReporter reporter) {
    auto text = assets.readText(path, error);
    if (!text)
        return std::nullopt;
    return parse(*text, std::string(path), error, std::move(reporter));
}

PropertyList PropertyList::load(std::string_view path, const Assets& assets, PlistReporter reporter) {
    std::string error;
    // The reporter is passed as a copy, because the failure path below still needs it.
    if (auto list = tryLoad(path, assets, error, reporter))
        return *list;
    auto source = std::make_shared<PlistSource>();
    source->name = std::string(path);
    source->reporter = std::move(reporter);
    source->failed = true;
    // Reports once here. `failed` does not silence `report` itself; it tells the later accessors
    // not to complain about the empty tree.
    source->report(error);
    return PropertyList(std::move(source));
}

PropertyList PropertyList::load(std::string_view path) {
    return load(path, Assets::shared());
}

// Wraps a tree built in code. `failed` stays false, so a root of the wrong type is still reported
// when it is opened.
PropertyList PropertyList::fromValue(PlistValue root, std::string name, PlistReporter reporter) {
    auto source = std::make_shared<PlistSource>();
    source->name = std::move(name);
    source->reporter = std::move(reporter);
    source->root = std::move(root);
    return PropertyList(std::move(source));
}

// The empty position marks this as the root array, which makes messages say "row 3" and not "item
// 3". The list shares the source and so may outlive this object.
PlistList PropertyList::rows() const {
    if (const auto* array = root().array())
        return PlistList(source_, array, {});
    if (!source_->failed)
        source_->report(source_->name + ": expected an array of rows, found " + plistTypeName(root().type()));
    return PlistList(source_, nullptr, {});
}

// Builds the list anew on each call, so a root that is no array is reported each time; a loop is
// better off calling `rows()` once.
PlistRow PropertyList::row(size_t i) const {
    return rows().row(i);
}

// The counterpart of `rows()` for files whose root is a dict. With a root of another type the row
// is invalid, and reads from it return zero values without more messages.
PlistRow PropertyList::dict() const {
    if (const auto* d = root().dict())
        return PlistRow(source_, d, {});
    if (!source_->failed)
        source_->report(source_->name + ": expected a dict, found " + plistTypeName(root().type()));
    return PlistRow(source_, nullptr, {});
}

} // namespace stage
