#pragma once

#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace stage {

class FrameBuffer;
class GLRenderer;

/// The platform's view on SDL2 with an OpenGL ES 2 context: a portrait window (resizable, high-DPI
/// aware, fullscreen on F11) or an offscreen surface. Every frame is drawn into an offscreen
/// framebuffer of the frame size; `present` shows it in the window. So `readPixels` and
/// `saveScreenshot` read exactly the frame just drawn, in both modes.
///
/// Input: the mouse acts as the one finger (touch events from a touch screen are used as they are,
/// and the mouse events SDL makes up from them are ignored); positions are frame pixels, origin
/// top-left. The accelerometer is SDL's accelerometer sensor when the device has one, and on a
/// desktop the left and right arrow keys (x = -0.6 / +0.6 g while held, 0 on release). Focus lost or
/// minimised gives Background, back again gives Foreground; Escape and the system back button give
/// Back, M gives Mute, the close button gives Quit.
///
/// Owns the SDL window, the GL context, the framebuffer and the renderer; the one who holds the view
/// (the director) must destroy it before SDL is shut down.
class SdlView : public View {
  public:
    /// A view with `title`, or null (and one log line saying why) when SDL video or GL fail.
    static std::unique_ptr<SdlView> create(const std::string& title, const SdlPlatformOptions& options);
    ~SdlView() override;

    float frameWidth() const override;
    float frameHeight() const override;
    Renderer* renderer() override;
    void present() override;
    void pollEvents(std::vector<ViewEvent>& out) override;
    std::vector<unsigned char> readPixels() override;
    bool saveScreenshot(const std::string& path) override;

    /// The window's size in screen points when none is asked for, given the display's usable size
    /// (0 x 0: no display to measure). Portrait in the design's 3:4 shape, about 85 % of the
    /// display's height and never wider than 85 % of its width; 426 x 568 without a display.
    struct WindowSize {
        int width = 0, height = 0;
        bool operator==(const WindowSize&) const = default;
    };
    static WindowSize defaultWindowSize(int displayWidth, int displayHeight);

    bool isOffscreen() const { return offscreen_; }
    /// Toggles desktop fullscreen (F11 does it too). Nothing happens offscreen.
    void toggleFullscreen();

  private:
    SdlView() = default;
    bool open(const std::string& title, const SdlPlatformOptions& options);
    bool makeFrameBuffer(int width, int height);
    void openSensor();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* sensor_ = nullptr;
    std::unique_ptr<FrameBuffer> frame_;
    std::unique_ptr<GLRenderer> renderer_;
    bool offscreen_ = false;
    bool background_ = false;
    bool leftHeld_ = false;
    bool rightHeld_ = false;
    bool tiltReported_ = false;
    bool mouseDown_ = false;
    long long finger_ = -1;
};

} // namespace stage
