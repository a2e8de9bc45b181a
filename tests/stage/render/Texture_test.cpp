/*
 * Checks how Texture loads, premultiplies and versions its pixels, how TextureCache shares
 * textures, and how strip descriptions are parsed. The file tests write small pictures into a
 * scoped asset root and load them by bare name, so the root has to live as long as the loads.
 * Generated pictures go straight in through createFromImage. Failures are judged by a null or
 * false result together with the captured log.
 */
#include "stage/render/Texture.h"
#include "stage/render/TextureCache.h"
#include "stage/util/LogCapture.h"
#include "tests/stage/render/OffscreenFixture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

namespace stage {
namespace {

using test::Pixel;
using test::ScopedAssetRoot;

// Sizes are compared before pixelsForUpload is first called, so they have to be known without it.
// The two pictures have unequal sides, 37 x 11 and 20 x 9, so swapped width and height would show.
TEST(Texture, SizeComesFromTheHeaderWithoutAContext) {
    ScopedAssetRoot root;
    root.writePng("wide.png", test::makeImage(37, 11, [](int, int) { return Pixel{1, 2, 3, 255}; }));
    // a JPEG through SDL2_image's writer
    {
        Image image = test::makeImage(20, 9, [](int x, int) { return Pixel{x * 10, 0, 0, 255}; });
        // The surface borrows the image's memory instead of copying it, so image must outlive s.
        // The pitch is 20 pixels of 4 bytes, 80 bytes a row.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), 20, 9, 32, 80, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SaveJPG(s, (root.dir() / "photo.jpg").string().c_str(), 90), 0);
        SDL_FreeSurface(s);
    }
    auto png = Texture::createFromFile("wide.png");
    auto jpg = Texture::createFromFile("photo.jpg");
    ASSERT_TRUE(png && jpg);
    EXPECT_EQ(png->pixelsWide(), 37);
    EXPECT_EQ(png->pixelsHigh(), 11);
    EXPECT_EQ(jpg->pixelsWide(), 20);
    EXPECT_EQ(jpg->pixelsHigh(), 9);
    // the pixels come only when a backend asks, and arrive premultiplied
    const Image* pixels = png->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    EXPECT_TRUE(pixels->premultiplied);
    EXPECT_EQ(pixels->width, 37);
}

TEST(Texture, BadFilesLogOneLineAndGiveNothing) {
    ScopedAssetRoot root;
    // This one begins like a PNG signature and then turns into plain text, while notes.png has no
    // signature at all, so both a late and an early refusal are covered.
    root.write("broken.png", "\x89PNG but not really");
    root.write("notes.png", "hello");
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {{"missing.png", "missing.png"}, {"broken.png", "broken.png"}, {"notes.png", "notes.png"}};
    for (const Case& c : cases) {
        // A new capture for each file keeps a line logged for one case from counting for the next.
        LogCapture capture;
        EXPECT_EQ(TextureCache::getInstance().addImage(c.path), nullptr) << c.path;
        EXPECT_GE(capture.count(c.logged), 1) << c.path;
    }
}

TEST(Texture, GeneratedPixelsArePremultipliedOnce) {
    Image image = test::makeImage(1, 1, [](int, int) { return Pixel{200, 100, 50, 128}; });
    auto texture = Texture::createFromImage(image, "half");
    ASSERT_NE(texture, nullptr);
    const Image* pixels = texture->pixelsForUpload();
    ASSERT_NE(pixels, nullptr);
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 is 100, 100 gives 50 and 50 gives 25.
    // Scaling twice would turn the first into 50, which the check after setImage would catch.
    EXPECT_EQ(pixels->rgba[0], 100);
    EXPECT_EQ(pixels->rgba[1], 50);
    EXPECT_EQ(pixels->rgba[2], 25);
    EXPECT_EQ(pixels->rgba[3], 128);
    // handing in pixels already premultiplied leaves them alone
    image.premultiply();
    std::uint64_t before = texture->version();
    texture->setImage(image);
    EXPECT_EQ(texture->pixelsForUpload()->rgba[0], 100);
    // The version has to rise on setImage even though the new pixels equal the old ones.
    EXPECT_GT(texture->version(), before);
}

TEST(Texture, CacheSharesAndForgetsUnusedTextures) {
    ScopedAssetRoot root;
    root.writePng("a.png", test::makeImage(4, 4, [](int, int) { return Pixel{0, 0, 0, 255}; }));
    TextureCache& cache = TextureCache::getInstance();
    // The cache is one instance for the whole process, so textures left by other tests are dropped
    // first.
    cache.removeAllTextures();
    auto first = cache.addImage("a.png");
    EXPECT_EQ(cache.addImage("a.png"), first);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("a.png"), first) << "still held here";
    // This was the last reference outside the cache; with it gone the texture counts as unused and
    // the next sweep drops it.
    first.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureForKey("a.png"), nullptr);
}

} // namespace
} // namespace stage

namespace stage {
namespace {

TEST(Texture, StripsFilesThatDoNotDescribeThePictureAreLoggedAndIgnored) {
    // One texture serves all the cases, so their order matters: the third leaves strips set, and
    // the refused text after it must end with hasStrips false. A refusal therefore also drops
    // strips accepted earlier. The strip at x 60 is refused because 60 + 16 = 76 runs past the
    // width of 64.
    auto texture = test::solidTexture(64, 32, {255, 255, 255, 255});
    struct Case {
        const char* text;
        bool accepted;
        bool strips;
        const char* logged;
    } cases[] = {
        {"strips 1 64 32\n0 0 16 16 1\n16 0 48 32 0\n", true, true, nullptr},
        {"strips 1 64 32\n0 0 64 32 0\n", true, false, nullptr}, // the whole picture: one quad
        {"strips 1 64 32\n", true, true, nullptr},               // nothing holds pixels
        {"strips 2 64 32\n", false, false, "strips 1"},
        {"strips 1 64 64\n0 0 16 16 1\n", false, false, "made for 64x64"},
        {"strips 1 64 32\n60 0 16 16 1\n", false, false, "strip 1"},
        {"strips 1 64 32\n0 0 16 16 2\n", false, false, "strip 1"},
        {"strips 1 64 32\n0 0 16 16 1\n0 0 x\n", false, false, "strip 2"},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        EXPECT_EQ(texture->setStripsFromText(c.text, "t.png.strips"), c.accepted) << c.text;
        EXPECT_EQ(texture->hasStrips(), c.strips) << c.text;
        if (c.logged) {
            EXPECT_GE(capture.count(c.logged), 1) << c.text;
            EXPECT_GE(capture.count("t.png.strips"), 1) << c.text;
        }
    }
}

} // namespace
} // namespace stage
