#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace stage {

class Renderer;

/// One thing the platform reports to the main loop. Positions are frame pixels, origin top-left.
/// Back is the back key: the scenes hear it first, and it quits only when none of them takes it.
/// Mute is the desktop's mute key: the runner switches the sound off or on, the scenes never see it.
struct ViewEvent {
    enum class Type {
        Quit,
        Back,
        Background,
        Foreground,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        Acceleration,
        Resized,
        Mute
    };
    Type type = Type::Quit;
    float x = 0, y = 0;          // touches: frame pixels; Resized: new frame size
    float ax = 0, ay = 0, az = 0; // Acceleration: in g
};

/// The surface the game is shown on: a window, an offscreen surface, or nothing at all (headless).
/// The director owns the installed view. A view without a renderer draws nothing, but everything
/// else (sizes, layout, input) behaves the same.
class View {
public:
    virtual ~View();

    /// Size of the drawable surface in pixels.
    virtual float frameWidth() const = 0;
    virtual float frameHeight() const = 0;
    /// The renderer drawing into this view, or null when nothing is drawn.
    virtual Renderer* renderer() { return nullptr; }
    /// Shows the frame just drawn.
    virtual void present() {}
    /// Appends the platform events that arrived since the last call.
    virtual void pollEvents(std::vector<ViewEvent>& out) {}
    /// Reads the pixels of the frame just drawn as RGBA rows, top row first. Empty when nothing draws.
    virtual std::vector<unsigned char> readPixels() { return {}; }
    /// Writes the frame just drawn as a PNG. False (and a log line) when it cannot.
    virtual bool saveScreenshot(const std::string& path) { return false; }
    virtual bool isHeadless() const { return const_cast<View*>(this)->renderer() == nullptr; }

    /// Creates the platform's view for a title. The platform code registers the factory; without one
    /// (tests, headless builds) a headless view of the design size is made.
    static std::unique_ptr<View> create(const std::string& title);
    using Factory = std::function<std::unique_ptr<View>(const std::string& title)>;
    static void setFactory(Factory factory);
};

/// A view with a size and nothing else: headless runs and tests.
class HeadlessView : public View {
public:
    HeadlessView(float width = 852, float height = 1136) : width_(width), height_(height) {}
    float frameWidth() const override { return width_; }
    float frameHeight() const override { return height_; }

private:
    float width_;
    float height_;
};

} // namespace stage
