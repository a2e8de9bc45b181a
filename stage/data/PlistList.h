#pragma once

#include "stage/data/PlistRow.h"
#include "stage/data/PlistSource.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace stage {

/// One array of a property list (the root array, whose items are the rows, or a nested array)
/// with the context its messages need. Stays valid after the `PropertyList` is gone.
/// A default-constructed list is empty.
class PlistList {
  public:
    PlistList() = default;
    PlistList(std::shared_ptr<const PlistSource> source, const PlistValue::Array* array, std::string where);

    size_t size() const { return array_ ? array_->size() : 0; }
    bool empty() const { return size() == 0; }
    /// Item `i` as a dict. An index past the end or an item of another type is reported once and
    /// gives an invalid row (message "row 7: no such row (3 rows)" or "row 2: expected dict, found string").
    PlistRow row(size_t i) const;
    /// Item `i` as a dict, or nothing with the reason in `error`; reports nothing.
    std::optional<PlistRow> tryRow(size_t i, std::string* error = nullptr) const;
    /// The raw item `i`, or null past the end.
    const PlistValue* value(size_t i) const { return array_ && i < array_->size() ? &(*array_)[i] : nullptr; }

    /// The message prefix for this list: the file name, plus the key for a nested array.
    std::string where() const;
    /// The prefix of item `i`: "row 3" in the root array, "item 3" in a nested one.
    std::string itemWhere(size_t i) const;
    /// Reports "<where>: <message>" through the list's reporter.
    void report(std::string_view message) const;

  private:
    std::shared_ptr<const PlistSource> source_;
    const PlistValue::Array* array_ = nullptr;
    std::string where_;
};

} // namespace stage
