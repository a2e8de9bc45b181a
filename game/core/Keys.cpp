/*
 * Typed reads and writes of the game's settings all go through one shared store, and the key's
 * type picks the overload and with it the store's accessor. The builders under `keys` only format
 * text and touch no setting. Their exact spelling decides which stored value is found, so a
 * changed format no longer reaches values saved under the old text.
 */
#include "game/core/Keys.h"

#include "stage/storage/KeyFormat.h"
#include "stage/storage/Settings.h"

namespace {

stage::Settings& store() {
    return stage::Settings::shared();
}

} // namespace

bool get(const Key<bool>& key) {
    return store().getBool(key.name);
}
int get(const Key<int>& key) {
    return store().getInt(key.name);
}
float get(const Key<float>& key) {
    return store().getFloat(key.name);
}
bool get(const NamedKey<bool>& key) {
    return store().getBool(key.name);
}
int get(const NamedKey<int>& key) {
    return store().getInt(key.name);
}
float get(const NamedKey<float>& key) {
    return store().getFloat(key.name);
}

void set(const Key<bool>& key, bool value) {
    store().setBool(key.name, value);
}
void set(const Key<int>& key, int value) {
    store().setInt(key.name, value);
}
void set(const Key<float>& key, float value) {
    store().setFloat(key.name, value);
}
void set(const NamedKey<bool>& key, bool value) {
    store().setBool(key.name, value);
}
void set(const NamedKey<int>& key, int value) {
    store().setInt(key.name, value);
}
void set(const NamedKey<float>& key, float value) {
    store().setFloat(key.name, value);
}

// Only an exact zero is replaced; 0.25 or a negative value comes back unchanged.
float getOr(const Key<float>& key, float whenZero) {
    const float value = get(key);
    return value == 0.0f ? whenZero : value;
}

void flushSettings() {
    store().flush();
}

namespace keys {

// The caller works out the number: level 2, chapter 3 is 10 x 2 + 3 - 10 = 13, hence "Fnish13".
NamedKey<bool> finish(int globalChapter) {
    return {stage::formatKey("Fnish%02d", globalChapter)};
}

// Chapter 3 becomes 103, so positive chapters cannot share a key with hidden ones such as -2,
// which becomes 98.
NamedKey<bool> hideLevelChapter(int level, int chapter) {
    return {stage::formatKey("hideLevel%02dChapter%02d", level, chapter + 100)};
}

NamedKey<int> levelMP(int level) {
    return {stage::formatKey("Level%02dMP", level)};
}

NamedKey<bool> coin(int level, int chapter, int index) {
    return {stage::formatKey("lv%02dCh%02dCo%02d", level, chapter, index)};
}

NamedKey<bool> npcDialog(int npc, int dialog) {
    return {stage::formatKey("npc%02ddialog%02d", npc, dialog)};
}

NamedKey<bool> oneTimeNpcDialog(int npc, int dialog) {
    return {stage::formatKey("OneTimeNpc%02dDialog%02d", npc, dialog)};
}

// Copies the text, so the key stays valid after the viewed string is gone.
NamedKey<bool> flag(std::string_view name) {
    return {std::string(name)};
}

} // namespace keys
