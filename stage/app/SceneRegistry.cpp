/*
 * Keeps one process-wide table from scene name to factory; add fills it, and create looks a name
 * up and runs its factory anew on each call.
 */
#include "stage/app/SceneRegistry.h"

#include <map>

namespace stage {

namespace {
std::map<std::string, SceneRegistry::Factory>& table() {
    // Built on the first call, so add works even from another file's static initializer.
    static std::map<std::string, SceneRegistry::Factory> scenes;
    return scenes;
}
} // namespace

void SceneRegistry::add(const std::string& name, Factory factory) { table()[name] = std::move(factory); }

Scene* SceneRegistry::create(const std::string& name) {
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second();
}

bool SceneRegistry::has(const std::string& name) { return table().count(name) != 0; }

std::vector<std::string> SceneRegistry::names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : table()) out.push_back(name);
    return out;
}

} // namespace stage
