/*
 * Names the value types for messages and implements the dictionary's lookup and insertion. Keys
 * and values sit in two vectors in file order, and a map leads from each key to its position in
 * both. The three must change together, which `set` takes care of.
 */
#include "stage/data/PlistValue.h"

namespace stage {

const char* plistTypeName(PlistType type) {
    switch (type) {
    case PlistType::Missing:
        return "nothing";
    case PlistType::Boolean:
        return "boolean";
    case PlistType::Integer:
        return "integer";
    case PlistType::Real:
        return "real";
    case PlistType::String:
        return "string";
    case PlistType::Array:
        return "array";
    case PlistType::Dict:
        return "dict";
    }
    return "unknown";
}

// The pointer leads into the value vector, so a later `set` that adds a key may invalidate it.
const PlistValue* PlistValue::Dict::find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &values_[it->second];
}

void PlistValue::Dict::set(std::string key, PlistValue value) {
    // Setting "a", "b", then "a" again leaves the order "a", "b", with the second value under "a".
    auto it = index_.find(key);
    if (it != index_.end()) {
        values_[it->second] = std::move(value);
        return;
    }
    // The size before the push is the new entry's position. The map copies the key, so this must
    // come before the key is moved away.
    index_.emplace(key, keys_.size());
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
}

} // namespace stage
