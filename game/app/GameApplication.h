#pragma once

#include "stage/app/Application.h"

/// The game's application object, one for the process. It asks for an 8-bit RGBA surface with a
/// 24-bit depth and 8-bit stencil buffer, shows the game at the 852 x 1136 design resolution with
/// the whole height always visible (on a screen taller than 640 x 1136, 640 units across and
/// more of the world above and below), and starts with the loading scene. Going to the background
/// stops the main loop and coming back starts it again; sound is left alone both ways.
class GameApplication : public stage::Application {
  public:
    /// The title of the view the application creates when the platform has not installed one.
    static constexpr const char* viewTitle = "Brindlewick";
    static constexpr float designWidth = 852;
    static constexpr float designHeight = 1136;
    /// The narrowest width the layouts are made for: a taller screen shows this much across and
    /// more than the design height.
    static constexpr float narrowestWidth = 640;

    void initGLContextAttrs() override;
    /// Creates the view unless one is installed, sets the design resolution and runs the loading
    /// scene. False, with a log line, only when the loading scene cannot be built.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
