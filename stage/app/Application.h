#pragma once

namespace stage {

/// Bit depths of the drawing surface the application asks for before the view exists.
struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

/// The one application object of the process. The platform glue (desktop runner or the phone's
/// entry point) creates it, then calls, in order: `initGLContextAttrs` before any surface exists,
/// `applicationDidFinishLaunching` once, and the background/foreground pair whenever the OS sends
/// the application away and back. The application must not delete itself.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The live application, or null before one is constructed.
    static Application* getInstance();

    /// Asks for drawing-surface attributes; call `setGLContextAttrs` from here.
    virtual void initGLContextAttrs() {}
    /// Creates the view if none exists, configures it and runs the first scene. False aborts start-up.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application went to the background (focus lost, minimised, phone screen off).
    virtual void applicationDidEnterBackground() = 0;
    /// The application came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;

    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getGLContextAttrs();
};

} // namespace stage
