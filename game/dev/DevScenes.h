#pragma once

/// Adds the scenes the game does not need to be played (the actors showcase) to the runner's scene
/// registry, beside the game's own. Calling it again is harmless.
void registerDevScenes();
