#pragma once

#include "stage/app/RunOptions.h"

#include <functional>
#include <string>

namespace stage {

class Application;

/// What the program adds to a run: listing its asset names, and a per-step hook (the built-in
/// player uses it). Every hook is optional.
struct RunnerHooks {
    /// Prints the names for `--list-assets` to stdout.
    std::function<void()> listAssets;
    /// Called after the settings, assets and language are set up, before the application launches.
    std::function<void(const RunOptions&)> beforeLaunch;
    /// Called before every fixed step with the game time about to be run.
    std::function<void(double time)> beforeStep;
    /// True when the run should end now (e.g. the built-in player reached its goal).
    std::function<bool()> finished;
};

/// Runs an application the way the command line asks: sets up the log, the asset search path, the
/// stored settings (writing `--set` values), the random seed, the device language, sound and the
/// view, launches the application, opens `--scene` if given, and then steps the director at a fixed
/// 1/60 s, feeding the input script, until the frame or time limit, a quit, or a screenshot ends it.
/// A quit is the window's close button, or a back key (the window's or the script's) that no
/// back-key listener takes; either ends the run with exit code 0.
/// Headless runs step as fast as the CPU allows; a window paces the steps to real time and draws
/// once per shown frame. The stored settings are written at the end of every frame in which a key
/// changed, when the application goes to the background, and at exit.
/// Returns the process exit code.
int runApplication(Application& app, const RunOptions& options, const RunnerHooks& hooks = {});

/// Where the assets are: $BRINDLEWICK_ASSETS if set; else `installedRoot` (an absolute folder, or one
/// relative to the executable's folder, such as "../share/brindlewick/assets") when it exists: an
/// installed game, run from any folder; else, for the runner in its build tree only, `buildRoot`
/// relative to the executable's folder. Neither path is absolute in the executable unless the
/// install folder was configured so, so an installed runner never carries nor reads the build tree.
std::string defaultAssetRoot(const char* installedRoot, const char* buildRoot);

} // namespace stage
