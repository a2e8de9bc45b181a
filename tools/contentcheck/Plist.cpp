/*
 * Loads an XML property list with pugixml and converts it into a tree of Value objects. readPlist
 * checks the document and finds its first element, then parseValue descends through arrays and
 * dictionaries. The first error ends the whole descent, with its text passed up through one shared
 * string.
 */
#include "tools/contentcheck/Plist.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace contentcheck {
namespace {

bool parseValue(const pugi::xml_node& node, Value& out, std::string& error) {
    const std::string name = node.name();
    if (name == "integer") {
        const std::string t = node.child_value();
        char* end = nullptr;
        // strtoll signals overflow through errno but does not clear it on success, so an old
        // ERANGE would spoil a good number.
        errno = 0;
        out.type = Value::Type::Int;
        out.integer = std::strtoll(t.c_str(), &end, 10);
        // An empty text also leaves end at the terminator, hence the separate test. "12a" stops at
        // the a and is refused, as is "12 " with its trailing blank.
        if (t.empty() || *end != '\0' || errno == ERANGE) {
            error = "<integer> holds \"" + t + "\"";
            return false;
        }
    } else if (name == "real") {
        const std::string t = node.child_value();
        char* end = nullptr;
        out.type = Value::Type::Real;
        out.real = std::strtod(t.c_str(), &end);
        // strtod accepts "inf" and "nan" and returns infinity on overflow; isfinite turns these
        // away.
        if (t.empty() || *end != '\0' || !std::isfinite(out.real)) {
            error = "<real> holds \"" + t + "\"";
            return false;
        }
    } else if (name == "string" || name == "date" || name == "data") {
        out.type = Value::Type::String;
        out.text = node.child_value();
    } else if (name == "true" || name == "false") {
        out.type = Value::Type::Bool;
        out.boolean = name == "true";
    } else if (name == "array") {
        out.type = Value::Type::Array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Comments and stray text between elements are also nodes and must not become items.
            if (child.type() != pugi::node_element) {
                continue;
            }
            Value item;
            if (!parseValue(child, item, error)) {
                return false;
            }
            out.items.push_back(std::move(item));
        }
    } else if (name == "dict") {
        out.type = Value::Type::Dict;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (std::strcmp(child.name(), "key") != 0) {
                error = "<dict> holds <" + std::string(child.name()) + "> where a <key> belongs";
                return false;
            }
            const std::string key = child.child_value();
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) {
                value = value.next_sibling();
            }
            // Two keys in a row mean that the first has no value; without this test the second
            // <key> would be reported as an unknown element.
            if (!value || std::strcmp(value.name(), "key") == 0) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            Value v;
            if (!parseValue(value, v, error)) {
                return false;
            }
            out.entries.emplace_back(key, std::move(v));
            // Moves past the value, so the loop's own step lands on whatever follows the pair.
            child = value;
        }
    } else {
        error = "unknown element <" + name + ">";
        return false;
    }
    return true;
}

} // namespace

Value::Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;
Value::~Value() = default;

const Value* Value::find(const std::string& key) const {
    // Searching from the back makes the last duplicate win. Values that are not dictionaries have
    // no entries, so they give nullptr.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->first == key) {
            return &it->second;
        }
    }
    return nullptr;
}

const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Int: return "integer";
    case Value::Type::Real: return "real";
    case Value::Type::String: return "string";
    case Value::Type::Bool: return "boolean";
    case Value::Type::Array: return "array";
    case Value::Type::Dict: return "dictionary";
    }
    return "?";
}

bool readPlist(const std::string& path, Value& root, std::string& error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    if (!parsed) {
        error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return false;
    }
    pugi::xml_node plist = doc.child("plist");
    if (!plist) {
        error = "no <plist> root element";
        return false;
    }
    pugi::xml_node first = plist.first_child();
    while (first && first.type() != pugi::node_element) {
        first = first.next_sibling();
    }
    if (!first) {
        error = "<plist> is empty";
        return false;
    }
    // Clears what an earlier read left behind. If parsing then fails, root may hold a partial
    // tree, so callers must check the result before using it.
    root = Value{};
    return parseValue(first, root, error);
}

} // namespace contentcheck
