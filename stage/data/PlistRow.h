#pragma once

#include "stage/data/PlistSource.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class PlistList;

/// One dictionary of a property list (a row of a root array, a dict root, or a nested dict) with
/// the context its messages need: the file name and where the dict sits ("row 3").
///
/// The `get...` calls are for the game: on a missing key or a wrong type they report one line, e.g.
/// `levelsGame/levels/level01.xml: row 3: key "type": expected integer, found string`, and return
/// the zero value, so the scene goes on. An integer is accepted where a real is asked, and a real
/// where an integer is asked (truncated toward zero). The `try...` calls report nothing and say what
/// is wrong in `error` instead (for the content checker).
///
/// A default-constructed row, or one standing for a row that does not exist (already reported), is
/// invalid: it has no keys and its `get...` calls return zero values without reporting again.
class PlistRow {
  public:
    PlistRow() = default;
    PlistRow(std::shared_ptr<const PlistSource> source, const PlistValue::Dict* dict, std::string where);

    bool valid() const { return dict_ != nullptr; }
    bool has(std::string_view key) const { return dict_ && dict_->has(key); }
    /// The keys in file order.
    const std::vector<std::string>& keys() const;
    size_t size() const { return dict_ ? dict_->size() : 0; }
    /// The raw value under `key`, or null.
    const PlistValue* value(std::string_view key) const { return dict_ ? dict_->find(key) : nullptr; }
    const PlistValue::Dict* dict() const { return dict_; }

    int getInt(std::string_view key) const;
    double getReal(std::string_view key) const;
    float getFloat(std::string_view key) const { return static_cast<float>(getReal(key)); }
    bool getBool(std::string_view key) const;
    std::string getString(std::string_view key) const;
    /// A nested dict; invalid (and reported) when missing or of another type.
    PlistRow getDict(std::string_view key) const;
    /// A nested array; empty (and reported) when missing or of another type.
    PlistList getArray(std::string_view key) const;

    std::optional<int> tryInt(std::string_view key, std::string* error = nullptr) const;
    std::optional<double> tryReal(std::string_view key, std::string* error = nullptr) const;
    std::optional<bool> tryBool(std::string_view key, std::string* error = nullptr) const;
    std::optional<std::string> tryString(std::string_view key, std::string* error = nullptr) const;

    /// The message prefix for this row: "levelsGame/levels/level01.xml: row 3".
    std::string where() const;
    /// Reports "<where>: <message>" through the list's reporter (readers that check values use it).
    void report(std::string_view message) const;

  private:
    const PlistValue* lookup(std::string_view key, PlistType expected, std::string* error) const;
    void reportFailure(const std::string& error) const;

    std::shared_ptr<const PlistSource> source_;
    const PlistValue::Dict* dict_ = nullptr;
    std::string where_;
};

} // namespace stage
