#pragma once

namespace stage {

/// How the SDL view is made. Sizes are in frame pixels; 0 takes the default of the mode.
struct SdlPlatformOptions {
    /// Window: portrait, about 85 % of the display's height by default (426 x 568 when the display
    /// cannot be measured). Offscreen: 852 x 1136.
    int width = 0;
    int height = 0;
    /// No window on screen: a hidden window on SDL's offscreen video driver (EGL on Mesa) drawing
    /// into a framebuffer of the requested size. Also chosen when SDL_VIDEODRIVER=offscreen is set.
    bool offscreen = false;
};

/// Registers the SDL view as the platform's view factory (`View::setFactory`). The runner calls this
/// before the application creates its view; tests and headless runs simply never call it, so they
/// never touch SDL video. When a view cannot be made (no display, no GL) the factory logs why and
/// yields nothing, and the application falls back to a headless view.
void installSdlPlatform(const SdlPlatformOptions& options);

} // namespace stage
