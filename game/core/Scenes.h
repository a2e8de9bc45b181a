#pragma once

// The scene routing every scene stands on: the names of the scenes and the one call that opens one.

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

/// Builds the named game scene; null (with a log line) for a name the game does not have.
/// This is how a scene opens the next one: every scene calls it, and the application floor
/// (game/app/GameScenes.cpp) implements it, so no scene includes another.
stage::Scene* createGameScene(const std::string& name);
