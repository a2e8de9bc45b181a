#pragma once

#include "game/core/Scenes.h"

#include <functional>
#include <map>
#include <string>

/// The game's scene factories by name. Each builds a new autoreleased scene, or null when it cannot.
std::map<std::string, std::function<stage::Scene*()>> gameScenes();

/// Adds every game scene to the runner's scene registry (`--scene NAME`). Calling it again is harmless.
void registerGameScenes();
