/*
 * Gives out the items of a property-list array as rows and builds the messages for items that
 * cannot be one. `tryRow` does the checking and words the error; `row` calls it, reports a failure
 * unless an earlier one already covers it, and hands back an invalid row so that callers can go
 * on. The list holds a raw pointer to the array and a shared pointer to the source, which keeps
 * the tree alive.
 */
#include "stage/data/PlistList.h"

#include "stage/data/PlistRow.h"

namespace stage {

// `array` must belong to the tree owned by `source`, since nothing else keeps it alive. Null
// stands for an array that could not be had.
PlistList::PlistList(std::shared_ptr<const PlistSource> source, const PlistValue::Array* array,
                     std::string where)
    : source_(std::move(source)), array_(array), where_(std::move(where)) {}

std::string PlistList::where() const {
    std::string name = source_ ? source_->name : std::string("(no file)");
    return where_.empty() ? name : name + ": " + where_;
}

std::string PlistList::itemWhere(size_t i) const {
    // Only the root array's items are rows; deeper arrays number items.
    if (where_.empty())
        return "row " + std::to_string(i);
    return where_ + ": item " + std::to_string(i);
}

void PlistList::report(std::string_view message) const {
    if (source_)
        source_->report(where() + ": " + std::string(message));
}

// Checks the index first, then the item's type. The row it returns shares this list's source, so
// it may outlive the list.
std::optional<PlistRow> PlistList::tryRow(size_t i, std::string* error) const {
    std::string name = source_ ? source_->name : std::string("(no file)");
    if (!array_ || i >= array_->size()) {
        if (error)
            *error = name + ": " + itemWhere(i) + ": no such row (" + std::to_string(size()) + " rows)";
        return std::nullopt;
    }
    const PlistValue& item = (*array_)[i];
    if (!item.dict()) {
        if (error)
            *error = name + ": " + itemWhere(i) + ": expected dict, found " + plistTypeName(item.type());
        return std::nullopt;
    }
    return PlistRow(source_, item.dict(), itemWhere(i));
}

// The returned row is invalid on failure but keeps its position, so its `where()` still names the
// item asked for.
PlistRow PlistList::row(size_t i) const {
    std::string error;
    auto r = tryRow(i, &error);
    if (r)
        return *r;
    // A list that stands for a failed load or a missing array was reported already.
    if (source_ && array_ && !source_->failed)
        source_->report(error);
    return PlistRow(source_, nullptr, itemWhere(i));
}

} // namespace stage
