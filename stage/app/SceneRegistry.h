#pragma once

#include <functional>
#include <string>
#include <vector>

namespace stage {

class Scene;

/// Scenes by name, for `--scene NAME` and for tools that open a scene on its own. Every scene
/// registers its name as it is built into the program; the factory returns a new autoreleased
/// scene (or null when it cannot be built).
class SceneRegistry {
public:
    using Factory = std::function<Scene*()>;

    /// Adds or replaces the factory for `name`.
    static void add(const std::string& name, Factory factory);
    /// Builds the named scene, or returns null when no scene has that name.
    static Scene* create(const std::string& name);
    static bool has(const std::string& name);
    /// Every registered name, sorted.
    static std::vector<std::string> names();
};

} // namespace stage
