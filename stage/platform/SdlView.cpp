/*
 * Provides a view on SDL2 and OpenGL ES 2, either as a window or offscreen. open() builds video,
 * window, context, frame buffer and renderer in that order, since each needs the ones before it,
 * and the destructor takes them down in reverse. Drawing goes into an own frame buffer, which
 * present() copies to the window and the screenshot functions read back. pollEvents() turns SDL's
 * queue into view events whose touch positions are in pixels of that frame buffer. The background,
 * pointer and tilt flags live across polls so that paired events stay paired.
 */
#include "stage/platform/SdlView.h"

#include "stage/app/Application.h"
#include "stage/render/FrameBuffer.h"
#include "stage/render/GLRenderer.h"
#include "stage/util/Log.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace stage {

namespace {

// In units of g, like the sensor readings once they are divided by the constant below.
constexpr float kTiltFromKeys = 0.6f;
constexpr float kStandardGravity = 9.80665f;

bool offscreenDriverAsked() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

} // namespace

void installSdlPlatform(const SdlPlatformOptions& options) {
    // The options are captured by value because the factory may run after the caller's struct is
    // gone.
    View::setFactory([options](const std::string& title) -> std::unique_ptr<View> {
        return SdlView::create(title, options);
    });
}

SdlView::WindowSize SdlView::defaultWindowSize(int displayWidth, int displayHeight) {
    constexpr double kShare = 0.85;
    constexpr double kWidthPerHeight = 852.0 / 1136.0;
    if (displayWidth <= 0 || displayHeight <= 0)
        return {426, 568};
    double height = displayHeight * kShare;
    // The tighter side wins. A 1920 x 1200 display is limited by height and gives 765 x 1020; a
    // 600 x 1200 one is limited by width and gives 510 x 680.
    height = std::min(height, displayWidth * kShare / kWidthPerHeight);
    WindowSize size{static_cast<int>(std::lround(height * kWidthPerHeight)), static_cast<int>(std::lround(height))};
    // Rounding on a tiny display could give 0, which is no usable window size.
    size.width = std::max(size.width, 1);
    size.height = std::max(size.height, 1);
    return size;
}

namespace {

/// The usable part of the first display (without task bars), else its whole mode; 0 x 0 when
/// neither can be had.
SdlView::WindowSize usableDisplaySize() {
    SDL_Rect usable{};
    // SDL returns 0 for success here; the extra size tests reject an answer that is empty.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        return {usable.w, usable.h};
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0)
        return {mode.w, mode.h};
    // defaultWindowSize() answers a zero size with its fixed fallback.
    return {};
}

} // namespace

std::unique_ptr<SdlView> SdlView::create(const std::string& title, const SdlPlatformOptions& options) {
    std::unique_ptr<SdlView> view(new SdlView());
    // On failure the destructor releases whatever open() had made up to that point.
    if (!view->open(title, options))
        return nullptr;
    return view;
}

bool SdlView::open(const std::string& title, const SdlPlatformOptions& options) {
    offscreen_ = options.offscreen || offscreenDriverAsked();
    // The driver is chosen when video starts, so the hint has to come first and is pointless once
    // video is running.
    if (offscreen_ && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logError("view: cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    // The GL library stays loaded for the life of the process: SDL would unload it with the last
    // window, and the driver loses track of its memory when unloaded (leak checkers then fail every
    // run). Video stays up after the view for the same reason.
    static bool libraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    // The static is set once per process, so a failed load is remembered and later views fail here
    // too.
    if (!libraryHeld) {
        logError("view: cannot load the OpenGL ES library: %s", SDL_GetError());
        return false;
    }

    GLContextAttrs attrs = Application::getGLContextAttrs();
    // SDL reads these attributes when it creates the window and the context, so they must all be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int width = offscreen_ ? 852 : 0, height = offscreen_ ? 1136 : 0;
    if (!offscreen_) {
        const SdlView::WindowSize display = usableDisplaySize();
        const SdlView::WindowSize fit = defaultWindowSize(display.width, display.height);
        width = fit.width;
        height = fit.height;
    }
    // Each side is overridden on its own: giving just a width keeps the default height, and the
    // ratio is not restored.
    if (options.width > 0)
        width = options.width;
    if (options.height > 0)
        height = options.height;
    // With high DPI allowed, the drawable may have more pixels than the window has points.
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (offscreen_)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window_) {
        logError("view: cannot open a window: %s", SDL_GetError());
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        logError("view: cannot create an OpenGL ES 2 context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this follows MakeCurrent. Offscreen
    // views do not swap.
    if (!offscreen_)
        SDL_GL_SetSwapInterval(1);

    // The frame is sized in real pixels: a 426 x 568 window on a display with scale 2 gets an 852
    // x 1136 frame.
    int frameW = width, frameH = height;
    if (!offscreen_)
        SDL_GL_GetDrawableSize(window_, &frameW, &frameH);
    // The renderer does not exist yet, so makeFrameBuffer() cannot give it a target; that is done
    // further down.
    if (!makeFrameBuffer(frameW, frameH))
        return false;
    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->ok()) {
        logError("view: the renderer's programs do not build on %s", GLRenderer::describeContext().c_str());
        return false;
    }
    renderer_->setTarget(frame_->framebufferName(), frame_->width(), frame_->height());
    // present() returns early offscreen, so no buffer swap marks the end of a frame there.
    renderer_->setFinishEachFrame(offscreen_);
    // Too few stencil bits are reported but do not stop the view from opening.
    if (frame_->stencilBits() < 8)
        logWarning("view: only %d stencil bits; nested clipping is limited", frame_->stencilBits());
    log("view: %s %dx%d, %s", offscreen_ ? "offscreen" : "window", frameW, frameH,
        GLRenderer::describeContext().c_str());
    if (!offscreen_)
        openSensor();
    return true;
}

// The new buffer is built before the old one is let go, so a failed resize leaves the view drawing
// into the old frame.
bool SdlView::makeFrameBuffer(int width, int height) {
    auto frame = std::make_unique<FrameBuffer>(width, height);
    if (!frame->ok()) {
        logError("view: no %dx%d framebuffer to draw into", width, height);
        return false;
    }
    frame_ = std::move(frame);
    // The old framebuffer is gone after the move, so the renderer must be pointed at the new name
    // and size.
    if (renderer_)
        renderer_->setTarget(frame_->framebufferName(), frame_->width(), frame_->height());
    return true;
}

// A sensor is optional: any failure leaves sensor_ null without a message. The first accelerometer
// that opens is taken.
void SdlView::openSensor() {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0)
        return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            sensor_ = SDL_SensorOpen(i);
            if (sensor_)
                return;
        }
    }
}

SdlView::~SdlView() {
    // The renderer and the frame own GL objects, and deleting those needs this context to be
    // current. The null tests cover a view whose open() stopped halfway.
    if (window_ && context_)
        SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();
    frame_.reset();
    if (sensor_)
        SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
}

float SdlView::frameWidth() const {
    return frame_ ? static_cast<float>(frame_->width()) : 0;
}
float SdlView::frameHeight() const {
    return frame_ ? static_cast<float>(frame_->height()) : 0;
}

Renderer* SdlView::renderer() {
    return renderer_.get();
}

// The drawable size is asked anew each time because the window can change before its resize event
// is handled; the blit gets both sizes.
void SdlView::present() {
    if (offscreen_ || !renderer_ || !frame_)
        return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer_->blitToScreen(frame_->colorTexture(), frame_->width(), frame_->height(), w, h);
    SDL_GL_SwapWindow(window_);
}

std::vector<unsigned char> SdlView::readPixels() {
    if (!frame_)
        return {};
    return frame_->readPixels().rgba;
}

bool SdlView::saveScreenshot(const std::string& path) {
    if (!frame_) {
        logError("screenshot %s: nothing is drawn", path.c_str());
        return false;
    }
    Image image = frame_->readPixels();
    // The window shows the frame as opaque: premultiplied colour over black is the colour itself.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        image.rgba[i] = 255;
    // At alpha 255 the straight and premultiplied forms have the same bytes, so changing the flag
    // is enough.
    image.premultiplied = false;
    return image.savePng(path);
}

void SdlView::toggleFullscreen() {
    if (offscreen_ || !window_)
        return;
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    // The new size comes back as a SIZE_CHANGED event, and pollEvents() rebuilds the frame then.
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Appends to the list without clearing it, in the order SDL queued the events; the arrow key tilt
// comes last.
void SdlView::pollEvents(std::vector<ViewEvent>& out) {
    auto push = [&out](ViewEvent::Type type, float x = 0, float y = 0) {
        ViewEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        out.push_back(e);
    };
    // window points to frame pixels (they differ on high-DPI screens)
    auto toFrame = [this](int x, int y, float& fx, float& fy) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // With a window 426 points wide and a frame of 852 pixels, x = 100 becomes 200. The y axis
        // keeps SDL's direction, downwards from the top.
        fx = static_cast<float>(x) * frameWidth() / static_cast<float>(ww > 0 ? ww : 1);
        fy = static_cast<float>(y) * frameHeight() / static_cast<float>(wh > 0 ? wh : 1);
    };
    auto goBackground = [&] {
        // Minimising can bring both a focus loss and a minimise event; the flag lets one
        // Background through, and likewise one Foreground on return.
        if (!background_)
            push(ViewEvent::Type::Background);
        background_ = true;
    };
    auto goForeground = [&] {
        if (background_)
            push(ViewEvent::Type::Foreground);
        background_ = false;
    };

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        float x = 0, y = 0;
        switch (event.type) {
        case SDL_QUIT:
            push(ViewEvent::Type::Quit);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            goForeground();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
                goBackground();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                goForeground();
                break;
            // the offscreen window is hidden by design; that says nothing about the application
            case SDL_WINDOWEVENT_HIDDEN:
                if (!offscreen_)
                    goBackground();
                break;
            case SDL_WINDOWEVENT_SHOWN:
                if (!offscreen_)
                    goForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                if (offscreen_)
                    break;
                int w = 0, h = 0;
                SDL_GL_GetDrawableSize(window_, &w, &h);
                // A zero size or an unchanged one needs no new buffer. Resized is sent after the
                // new frame exists, so whoever handles it already sees the new frameWidth() and
                // frameHeight().
                if (w > 0 && h > 0 && (w != frame_->width() || h != frame_->height()) &&
                    makeFrameBuffer(w, h))
                    push(ViewEvent::Type::Resized, static_cast<float>(w), static_cast<float>(h));
                break;
            }
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is dropped, so holding Escape, M or F11 acts once.
            if (event.key.repeat)
                break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                push(ViewEvent::Type::Back);
            if (event.key.keysym.sym == SDLK_F11)
                toggleFullscreen();
            if (event.key.keysym.sym == SDLK_m)
                push(ViewEvent::Type::Mute);
            if (event.key.keysym.sym == SDLK_LEFT)
                leftHeld_ = true;
            if (event.key.keysym.sym == SDLK_RIGHT)
                rightHeld_ = true;
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_LEFT)
                leftHeld_ = false;
            if (event.key.keysym.sym == SDLK_RIGHT)
                rightHeld_ = false;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also reports touches as mouse events under this id; taking both would count one
            // touch twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // Mouse and finger share a single touch: whichever is down first blocks the other.
            if (mouseDown_ || finger_ >= 0)
                break;
            mouseDown_ = true;
            toFrame(event.button.x, event.button.y, x, y);
            push(ViewEvent::Type::TouchBegan, x, y);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_)
                break;
            toFrame(event.motion.x, event.motion.y, x, y);
            push(ViewEvent::Type::TouchMoved, x, y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            // A release whose press was ignored is dropped, so TouchEnded has a TouchBegan before
            // it.
            if (!mouseDown_)
                break;
            mouseDown_ = false;
            toFrame(event.button.x, event.button.y, x, y);
            push(ViewEvent::Type::TouchEnded, x, y);
            break;
        case SDL_FINGERDOWN:
            if (finger_ >= 0 || mouseDown_)
                break; // one finger at a time
            finger_ = static_cast<long long>(event.tfinger.fingerId);
            // Finger positions arrive as fractions of the window, so 0.5 on an 852 pixel frame is
            // 426; toFrame() is not needed.
            push(ViewEvent::Type::TouchBegan, event.tfinger.x * frameWidth(),
                 event.tfinger.y * frameHeight());
            break;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(event.tfinger.fingerId) != finger_)
                break;
            push(ViewEvent::Type::TouchMoved, event.tfinger.x * frameWidth(),
                 event.tfinger.y * frameHeight());
            break;
        case SDL_FINGERUP:
            // Lifting some other finger must not end the touch being followed.
            if (static_cast<long long>(event.tfinger.fingerId) != finger_)
                break;
            finger_ = -1;
            push(ViewEvent::Type::TouchEnded, event.tfinger.x * frameWidth(),
                 event.tfinger.y * frameHeight());
            break;
        case SDL_SENSORUPDATE: {
            // Other sensors may report through the same queue, so the instance is compared.
            if (!sensor_ || event.sensor.which != SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_)))
                break;
            ViewEvent e;
            e.type = ViewEvent::Type::Acceleration;
            // SDL gives m/s²; a device at rest reads about 1 g in total.
            e.ax = event.sensor.data[0] / kStandardGravity;
            e.ay = event.sensor.data[1] / kStandardGravity;
            e.az = event.sensor.data[2] / kStandardGravity;
            out.push_back(e);
            break;
        }
        default:
            break;
        }
    }

    // the arrow keys tilt the desktop "phone" for as long as they are held
    float tilt = (rightHeld_ ? kTiltFromKeys : 0.0f) - (leftHeld_ ? kTiltFromKeys : 0.0f);
    // Sent on every poll while a key is held, and once more after release so that the tilt goes
    // back to 0; then it falls silent and leaves a real sensor undisturbed. Both keys together
    // cancel to 0.
    if (leftHeld_ || rightHeld_ || tiltReported_) {
        ViewEvent e;
        e.type = ViewEvent::Type::Acceleration;
        e.ax = tilt;
        out.push_back(e);
        tiltReported_ = leftHeld_ || rightHeld_;
    }
}

} // namespace stage
