// Property-list text, as every content file is written: parsed, then every row, key and nested value
// read back with each of the typed reads the game and the checker use.

#include "fuzz/FuzzSupport.h"
#include "stage/data/PropertyList.h"

namespace {

void walk(const stage::PlistRow& row, int depth);

void walk(const stage::PlistList& list, int depth) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const stage::PlistValue* v = list.value(i);
        if (v && v->dict())
            walk(list.row(i), depth + 1);
        else if (v && v->array())
            continue; // a list in a list is not a row; the reader refuses it (below)
        std::string error;
        (void)list.tryRow(i, &error);
    }
    (void)list.row(list.size()); // one past the end: reported, invalid, no crash
}

void walk(const stage::PlistRow& row, int depth) {
    for (const std::string& key : row.keys()) {
        (void)row.getInt(key);
        (void)row.getReal(key);
        (void)row.getFloat(key);
        (void)row.getBool(key);
        (void)row.getString(key);
        std::string error;
        (void)row.tryInt(key, &error);
        (void)row.tryReal(key, &error);
        (void)row.tryBool(key, &error);
        (void)row.tryString(key, &error);
        const stage::PlistValue* v = row.value(key);
        if (v && v->dict())
            walk(row.getDict(key), depth + 1);
        else if (v && v->array())
            walk(row.getArray(key), depth + 1);
    }
    (void)row.getInt("no such key");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::size_t lines = 0;
    auto list = stage::PropertyList::parse(fuzz::asText(data, size), "fuzz.xml", error,
                                           [&lines](const std::string&) { ++lines; });
    if (!list)
        return 0;
    if (list->isArray())
        walk(list->rows(), 0);
    else if (list->isDict())
        walk(list->dict(), 0);
    // the reads of the other shape are refused with a line, not a crash
    (void)list->row(0);
    (void)list->dict().getInt("level");
    return 0;
}
