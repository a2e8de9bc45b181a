#pragma once

#include <string>
#include <utility>
#include <vector>

namespace contentcheck {

/// One value of a property list. Dictionaries keep their file order; `find` takes the last of
/// duplicate keys, as a reader that fills a map would.
struct Value {
    enum class Type { Int, Real, String, Bool, Array, Dict };

    Type type = Type::String;
    long long integer = 0;
    double real = 0;
    std::string text;
    bool boolean = false;
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> entries;

    // Made in Plist.cpp, where Value is whole: a pair holding a Value is not complete inside this
    // struct, and a compiler may otherwise build the members' code here already.
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    const Value* find(const std::string& key) const;
    bool isNumber() const { return type == Type::Int || type == Type::Real; }
    long long asInt() const { return type == Type::Int ? integer : static_cast<long long>(real); }
    double asReal() const { return type == Type::Int ? static_cast<double>(integer) : real; }
};

/// "integer", "real", "string", "boolean", "array", "dictionary".
const char* typeName(Value::Type type);

/// Reads an XML property list. On failure returns false and says why in `error` (without the file
/// name; the caller names it). "date" and "data" elements read as strings.
bool readPlist(const std::string& path, Value& root, std::string& error);

} // namespace contentcheck
