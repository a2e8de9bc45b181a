#pragma once

#include <functional>
#include <map>
#include <string>

namespace stage {
class Scene;
} // namespace stage

/// Names of the scenes the game opens by name.
inline constexpr const char* loadingSceneName = "loading";
inline constexpr const char* titleSceneName = "title";
inline constexpr const char* tutorialSceneName = "tutorial";
/// Level selection.
inline constexpr const char* levelsSceneName = "levels";
/// Chapter selection of the stored "CurrentLevels".
inline constexpr const char* chaptersSceneName = "chapters";
/// The chapter of the stored "CurrentLevels" and "CurrentChapter".
inline constexpr const char* chapterSceneName = "chapter";
/// The level interlude of the stored "CurrentLevels".
inline constexpr const char* interludeSceneName = "interlude";

/// The game's scene factories by name. Each builds a new autoreleased scene, or null when it cannot.
/// Scenes that are not written yet stand in as an empty named scene so that the flow between them
/// can be followed with scene traces.
std::map<std::string, std::function<stage::Scene*()>> gameScenes();

/// Builds the named game scene; null (with a log line) for a name the game does not have.
stage::Scene* createGameScene(const std::string& name);

/// Adds every game scene to the runner's scene registry (`--scene NAME`). Calling it again is harmless.
void registerGameScenes();
