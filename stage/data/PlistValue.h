#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace stage {

/// The kinds of value a property list holds. "date" and "data" elements are read as String.
enum class PlistType { Missing, Boolean, Integer, Real, String, Array, Dict };

/// The word used for a type in messages: "integer", "real", "string", "boolean", "array", "dict".
const char* plistTypeName(PlistType type);

/// One value of a property list: a boolean, a 64-bit integer, a real, a text, an array of values or
/// a dictionary. A default-constructed value is Missing. Values own their children; copying copies
/// the whole tree.
class PlistValue {
  public:
    using Array = std::vector<PlistValue>;

    /// Keys in file order with their values; lookup by key. A key given twice keeps its first
    /// place in the order and the last value.
    class Dict {
      public:
        size_t size() const { return keys_.size(); }
        bool empty() const { return keys_.empty(); }
        /// The value under `key`, or null.
        const PlistValue* find(std::string_view key) const;
        bool has(std::string_view key) const { return find(key) != nullptr; }
        /// Entry `i` in file order.
        const std::string& keyAt(size_t i) const { return keys_[i]; }
        const PlistValue& valueAt(size_t i) const { return values_[i]; }
        /// The keys in file order.
        const std::vector<std::string>& keys() const { return keys_; }
        /// Adds `key`, or replaces its value when it is there already.
        void set(std::string key, PlistValue value);

      private:
        std::vector<std::string> keys_;
        std::vector<PlistValue> values_;
        std::map<std::string, size_t, std::less<>> index_;
    };

    PlistValue() = default;
    explicit PlistValue(bool b) : value_(b) {}
    explicit PlistValue(std::int64_t i) : value_(i) {}
    explicit PlistValue(int i) : value_(static_cast<std::int64_t>(i)) {}
    explicit PlistValue(double d) : value_(d) {}
    explicit PlistValue(std::string s) : value_(std::move(s)) {}
    explicit PlistValue(const char* s) : value_(std::string(s)) {}
    explicit PlistValue(Array a) : value_(std::move(a)) {}
    explicit PlistValue(Dict d) : value_(std::move(d)) {}

    PlistType type() const { return static_cast<PlistType>(value_.index()); }
    bool isMissing() const { return type() == PlistType::Missing; }

    /// The value when it has exactly that type, else null.
    const bool* boolean() const { return std::get_if<bool>(&value_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
    const double* real() const { return std::get_if<double>(&value_); }
    const std::string* string() const { return std::get_if<std::string>(&value_); }
    const Array* array() const { return std::get_if<Array>(&value_); }
    const Dict* dict() const { return std::get_if<Dict>(&value_); }
    Array* array() { return std::get_if<Array>(&value_); }
    Dict* dict() { return std::get_if<Dict>(&value_); }

  private:
    // The order of the alternatives follows PlistType.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Dict> value_;
};

} // namespace stage
