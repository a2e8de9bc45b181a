/*
 * Reads typed values out of one dictionary and words the message when a key is missing or holds
 * the wrong type. The reads share `lookup`, which finds the value and checks its type; the
 * `try...` calls convert what it returns, and the scalar `get...` calls wrap those with reporting
 * and a zero value. Nested dicts and arrays come back as new rows and lists that share the source
 * and extend the position text, so a message deep in the tree shows the whole way there.
 */
#include "stage/data/PlistRow.h"

#include "stage/data/PlistList.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace stage {

namespace {

// `keys()` returns a reference, so an invalid row needs an empty vector that outlives the call.
const std::vector<std::string>& noKeys() {
    static const std::vector<std::string> none;
    return none;
}

std::string quoted(std::string_view key) {
    return "key \"" + std::string(key) + "\"";
}

// Integer and Real stand in for each other; other types must match exactly. Callers that ask for a
// number must therefore handle both stored forms.
bool accepts(PlistType expected, PlistType found) {
    if (expected == found)
        return true;
    bool numbers = (expected == PlistType::Integer || expected == PlistType::Real) &&
                   (found == PlistType::Integer || found == PlistType::Real);
    return numbers;
}

// 17 significant digits are enough to tell any two doubles apart, and "%g" switches to an exponent
// for huge values, so the text fits the buffer easily.
std::string formatReal(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

} // namespace

PlistRow::PlistRow(std::shared_ptr<const PlistSource> source, const PlistValue::Dict* dict, std::string where)
    : source_(std::move(source)), dict_(dict), where_(std::move(where)) {}

const std::vector<std::string>& PlistRow::keys() const {
    return dict_ ? dict_->keys() : noKeys();
}

std::string PlistRow::where() const {
    std::string name = source_ ? source_->name : std::string("(no file)");
    return where_.empty() ? name : name + ": " + where_;
}

void PlistRow::report(std::string_view message) const {
    if (source_)
        source_->report(where() + ": " + std::string(message));
}

// The `get...` calls send their errors through here, which is what keeps a chain of reads on a
// missing dict down to the one message from its first failure.
void PlistRow::reportFailure(const std::string& error) const {
    // An invalid row stands for a failure that was reported already.
    if (dict_ && source_)
        source_->report(error);
}

// Returns null with the reason in `error`, if given, and otherwise a value whose type `accepts`
// allows. The pointer leads into the shared tree and must not outlive the source.
const PlistValue* PlistRow::lookup(std::string_view key, PlistType expected, std::string* error) const {
    if (!dict_) {
        if (error)
            *error = where() + ": " + quoted(key) + ": no such row";
        return nullptr;
    }
    const PlistValue* v = dict_->find(key);
    if (!v) {
        if (error)
            *error = where() + ": " + quoted(key) + ": missing, expected " + plistTypeName(expected);
        return nullptr;
    }
    if (!accepts(expected, v->type())) {
        if (error)
            *error = where() + ": " + quoted(key) + ": expected " + plistTypeName(expected) + ", found " +
                     plistTypeName(v->type());
        return nullptr;
    }
    return v;
}

// Takes a stored integer or real and refuses whatever does not fit an int, rather than wrapping or
// clamping it.
std::optional<int> PlistRow::tryInt(std::string_view key, std::string* error) const {
    const PlistValue* v = lookup(key, PlistType::Integer, error);
    if (!v)
        return std::nullopt;
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    if (const std::int64_t* i = v->integer()) {
        if (*i >= lo && *i <= hi)
            return static_cast<int>(*i);
        if (error)
            *error = where() + ": " + quoted(key) + ": integer " + std::to_string(*i) + " is out of range";
        return std::nullopt;
    }
    // `lookup` let through only integers and reals, so `real()` is not null here. Truncating
    // before the range check means 2147483647.9 is accepted as 2147483647 and 2147483648.0 is
    // refused; -2.7 gives -2.
    double d = std::trunc(*v->real());
    // NaN fails both comparisons.
    if (d >= lo && d <= hi)
        return static_cast<int>(d);
    if (error)
        *error = where() + ": " + quoted(key) + ": real " + formatReal(*v->real()) +
                 " is out of range for an integer";
    return std::nullopt;
}

// A stored integer is converted; beyond 2^53 in size it may be rounded to the nearest double.
std::optional<double> PlistRow::tryReal(std::string_view key, std::string* error) const {
    const PlistValue* v = lookup(key, PlistType::Real, error);
    if (!v)
        return std::nullopt;
    if (const std::int64_t* i = v->integer())
        return static_cast<double>(*i);
    return *v->real();
}

std::optional<bool> PlistRow::tryBool(std::string_view key, std::string* error) const {
    const PlistValue* v = lookup(key, PlistType::Boolean, error);
    if (!v)
        return std::nullopt;
    return *v->boolean();
}

std::optional<std::string> PlistRow::tryString(std::string_view key, std::string* error) const {
    const PlistValue* v = lookup(key, PlistType::String, error);
    if (!v)
        return std::nullopt;
    return *v->string();
}

// Zero is returned both for a stored 0 and for a failure. Code that must tell them apart should
// use `tryInt`.
int PlistRow::getInt(std::string_view key) const {
    std::string error;
    auto v = tryInt(key, &error);
    if (!v)
        reportFailure(error);
    return v.value_or(0);
}

double PlistRow::getReal(std::string_view key) const {
    std::string error;
    auto v = tryReal(key, &error);
    if (!v)
        reportFailure(error);
    return v.value_or(0.0);
}

bool PlistRow::getBool(std::string_view key) const {
    std::string error;
    auto v = tryBool(key, &error);
    if (!v)
        reportFailure(error);
    return v.value_or(false);
}

std::string PlistRow::getString(std::string_view key) const {
    std::string error;
    auto v = tryString(key, &error);
    if (!v)
        reportFailure(error);
    return v ? std::move(*v) : std::string();
}

// On failure the result carries a null dict, so further reads from it return zero values in
// silence.
PlistRow PlistRow::getDict(std::string_view key) const {
    std::string error;
    const PlistValue* v = lookup(key, PlistType::Dict, &error);
    if (!v) {
        reportFailure(error);
        return PlistRow(source_, nullptr, where_);
    }
    // The position grows with each level: the dict under "pos" in row 3 becomes `row 3: key
    // "pos"`. In a root dict, whose position is empty, it is just `key "pos"`.
    std::string inner = where_.empty() ? quoted(key) : where_ + ": " + quoted(key);
    return PlistRow(source_, v->dict(), std::move(inner));
}

// Works like `getDict`. The null array on failure has size 0, so loops over it do nothing, and
// `PlistList::row` stays quiet on it.
PlistList PlistRow::getArray(std::string_view key) const {
    std::string error;
    const PlistValue* v = lookup(key, PlistType::Array, &error);
    if (!v) {
        reportFailure(error);
        return PlistList(source_, nullptr, where_);
    }
    std::string inner = where_.empty() ? quoted(key) : where_ + ": " + quoted(key);
    return PlistList(source_, v->array(), std::move(inner));
}

} // namespace stage
