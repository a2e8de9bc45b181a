#pragma once

// Shared by the pixel tests: one offscreen GL view for the whole test binary, a way to draw a node
// tree into it and read the pixels back, and a scoped asset root for tests that write files.

#include "stage/base/AutoreleasePool.h"
#include "stage/data/Assets.h"
#include "stage/platform/SdlView.h"
#include "stage/render/Image.h"
#include "stage/render/Renderer.h"
#include "stage/render/Texture.h"
#include "stage/scene/Node.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace stage::test {

/// The frame every pixel test draws into: kFrameSize x kFrameSize pixels showing the world rectangle
/// (0, 0)-(kFrameSize, kFrameSize), so one design unit is one pixel.
inline constexpr int kFrameSize = 128;

/// The offscreen view, made on first use (SDL's offscreen driver, GLES on Mesa). When it cannot be
/// made the calling test FAILS: a CI machine that lost its GL must not pass the pixel tests by
/// skipping them.
inline SdlView* offscreenView() {
    // Never destroyed: tearing the GL driver down at exit would only add its own leaks to the
    // sanitizer's report, and the process is ending anyway.
    static SdlView* view = [] {
        SdlPlatformOptions options;
        options.offscreen = true;
        options.width = kFrameSize;
        options.height = kFrameSize;
        return SdlView::create("pixel tests", options).release();
    }();
    if (!view)
        ADD_FAILURE() << "no offscreen GL view: SDL_VIDEODRIVER=offscreen with GLES (Mesa) is needed";
    return view;
}

/// RGBA of one pixel, straight from the framebuffer (premultiplied, alpha as drawn).
struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool near(const Pixel& o, int tolerance = 3) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance && std::abs(a - o.a) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

/// A frame read back from the view.
struct Frame {
    Image image;
    bool ok() const { return !image.empty(); }
    /// The pixel covering world point (x, y) + half a pixel: y counts up from the bottom.
    Pixel at(int x, int y) const {
        if (!ok() || x < 0 || y < 0 || x >= image.width || y >= image.height)
            return {-1, -1, -1, -1};
        const std::uint8_t* p =
            &image.rgba[(static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    /// Writes the frame for a look with the file viewer when a test is being debugged.
    void save(const std::string& path) const { image.savePng(path); }
};

/// Draws `root` (and its subtree) over a cleared background and reads the frame back. `root` is
/// visited as the top of a tree; the autorelease pool is cleared afterwards like a frame end.
inline Frame renderTree(Node* root, Pixel clear = {0, 0, 0, 255}) {
    Frame frame;
    SdlView* view = offscreenView();
    if (!view || !root)
        return frame;
    Renderer* renderer = view->renderer();
    renderer->beginFrame(0, 0, kFrameSize, kFrameSize, clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f,
                         clear.a / 255.0f);
    root->visit(*renderer, AffineTransform::IDENTITY, true);
    renderer->endFrame();
    frame.image.width = kFrameSize;
    frame.image.height = kFrameSize;
    frame.image.premultiplied = true;
    frame.image.rgba = view->readPixels();
    if (frame.image.rgba.size() != static_cast<std::size_t>(kFrameSize) * kFrameSize * 4)
        frame.image = {};
    return frame;
}

/// An image of w x h pixels made by `colour(x, y)` (y counted from the TOP row, as images are
/// stored), straight alpha.
template <class F> Image makeImage(int w, int h, F colour) {
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Pixel p = colour(x, y);
            std::uint8_t* o = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            o[0] = static_cast<std::uint8_t>(p.r);
            o[1] = static_cast<std::uint8_t>(p.g);
            o[2] = static_cast<std::uint8_t>(p.b);
            o[3] = static_cast<std::uint8_t>(p.a);
        }
    }
    return image;
}

/// A texture of one opaque colour, nearest-filtered.
inline std::shared_ptr<Texture> solidTexture(int w, int h, Pixel colour) {
    auto texture = Texture::createFromImage(makeImage(w, h, [&](int, int) { return colour; }), "solid");
    if (texture)
        texture->setAntiAlias(false);
    return texture;
}

/// Makes a fresh folder the only asset root while it lives, and puts the previous roots back.
class ScopedAssetRoot {
  public:
    ScopedAssetRoot() : saved_(Assets::shared().roots()) {
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("stage-render-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        Assets::shared().clear();
        Assets::shared().setBaseRoot(dir_.string());
    }
    ~ScopedAssetRoot() {
        Assets::shared().clear();
        // roots() lists search order, the base root last; overrides go back front-most last
        if (!saved_.empty()) {
            Assets::shared().setBaseRoot(saved_.back());
            for (auto it = saved_.rbegin() + 1; it != saved_.rend(); ++it)
                Assets::shared().addOverrideRoot(*it);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScopedAssetRoot(const ScopedAssetRoot&) = delete;
    ScopedAssetRoot& operator=(const ScopedAssetRoot&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    /// Writes a text file at an asset path.
    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::FILE* f = std::fopen((dir_ / path).string().c_str(), "wb");
        ASSERT_NE(f, nullptr) << path;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    /// Writes an image as a PNG at an asset path.
    void writePng(const std::string& path, const Image& image) const {
        std::filesystem::create_directories((dir_ / path).parent_path());
        ASSERT_TRUE(image.savePng((dir_ / path).string())) << path;
    }

  private:
    std::vector<std::string> saved_;
    std::filesystem::path dir_;
};

} // namespace stage::test
