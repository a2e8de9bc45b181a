#pragma once

namespace stage {

class Scene;

/// A small scene that proves the main loop without any game content: a node bobbing on a
/// repeat-forever action and a touch listener that logs every touch as
/// "demo: touch began at (X, Y) t=SECONDS". The runner's tests drive it with an input script.
/// Registered as "demo".
Scene* createDemoScene();

} // namespace stage
