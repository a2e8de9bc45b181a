/*
 * Reads image sizes from PNG and JPEG headers, turns encoded bytes into packed RGBA pixels,
 * converts between straight and premultiplied alpha and writes PNG files. Sizes come from walking
 * the raw bytes here, while decoding and saving go through SDL surfaces. The `premultiplied` flag
 * ties the steps together: a decoded image starts with it false, the two converters flip it, and
 * saving looks at it to decide whether a straight copy is needed.
 */
#include "stage/render/Image.h"

#include "stage/util/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace stage {

namespace {

// Has no bounds check: the caller must know that `count` bytes follow `at`. The bytes 0x01 0x02
// give 0x0102 = 258.
std::uint32_t readBigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | b[at + static_cast<std::size_t>(i)];
    return value;
}

bool readPngSize(const std::vector<std::uint8_t>& b, int& width, int& height) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes hold the signature (8), the first chunk's length and type (4 + 4) and the width and
    // height (4 + 4), so the reads below stay inside the data.
    if (b.size() < 24 || std::memcmp(b.data(), signature, 8) != 0)
        return false;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0)
        return false;
    width = static_cast<int>(readBigEndian(b, 16, 4));
    height = static_cast<int>(readBigEndian(b, 20, 4));
    return width > 0 && height > 0;
}

// Hops from one marker segment to the next by their stored lengths until a frame header gives the
// size; no pixel data is decoded.
bool readJpegSize(const std::vector<std::uint8_t>& b, int& width, int& height) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF)
            return false;
        std::uint8_t marker = b[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers stand alone with no length after them, so just their two bytes are
        // skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // The length counts its own two bytes, so a value below 2 is malformed.
        std::size_t length = readBigEndian(b, at + 2, 2);
        if (length < 2)
            return false;
        // C4, C8 and CC lie in the same range but are not frame headers (C4 holds Huffman tables,
        // for one).
        bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Marker (2), length (2), sample precision (1), height (2) and width (2) make the nine
            // bytes read here.
            if (at + 9 > b.size())
                return false;
            height = static_cast<int>(readBigEndian(b, at + 5, 2));
            width = static_cast<int>(readBigEndian(b, at + 7, 2));
            return width > 0 && height > 0;
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

// The outputs may be written even when the result is false, so use them only after true.
bool Image::readSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    return readPngSize(bytes, width, height) || readJpegSize(bytes, width, height);
}

Image Image::decode(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    Image image;
    if (bytes.empty()) {
        logError("image %s: no data", name.c_str());
        return image;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_image close `rw` itself, on failure too.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        logError("image %s: cannot decode: %s", name.c_str(), IMG_GetError());
        return image;
    }
    // RGBA32 means the byte order R, G, B, A in memory on either endianness, which is the layout
    // `rgba` promises.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        logError("image %s: cannot convert to RGBA: %s", name.c_str(), SDL_GetError());
        return image;
    }
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    // A surface row may be padded out to `pitch` bytes, so rows are copied one at a time to pack
    // them.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(image.rgba.data() + rowBytes * static_cast<std::size_t>(y),
                    src + static_cast<std::size_t>(rgba->pitch) * static_cast<std::size_t>(y), rowBytes);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

void Image::premultiply() {
    if (premultiplied)
        return;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255)
            continue;
        // Adding 127 rounds to the nearest: colour 200 at alpha 128 gives 25727 / 255 = 100.
        for (int c = 0; c < 3; ++c)
            rgba[i + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>((rgba[i + static_cast<std::size_t>(c)] * a + 127) / 255);
    }
    premultiplied = true;
}

void Image::unpremultiply() {
    if (!premultiplied)
        return;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Alpha 255 needs no change, and alpha 0 would divide by zero and holds no colour to win
        // back.
        if (a == 255 || a == 0)
            continue;
        for (int c = 0; c < 3; ++c) {
            // Rounding makes the trip lossy: 100 at alpha 128 gives 25564 / 128 = 199, not 200. A
            // colour above its alpha would pass 255, hence the cap.
            unsigned v = (rgba[i + static_cast<std::size_t>(c)] * 255u + a / 2) / a;
            rgba[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
        }
    }
    premultiplied = false;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        logError("screenshot %s: nothing to write", path.c_str());
        return false;
    }
    // straight alpha is written as it is; only premultiplied pixels need a converted copy
    Image straight;
    const Image* source = this;
    if (premultiplied) {
        straight = *this;
        straight.unpremultiply();
        source = &straight;
    }
    // SDL takes the pixels as non-const, but only reads them to write the file
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(source->rgba.data()), width,
                                                              height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("png %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // through stdio, whose errors show at the flush and close: SDL's own file writer would take a
    // full disk (or /dev/full) for a written file
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        logError("png %s: cannot write: %s", path.c_str(), std::strerror(errno));
        SDL_FreeSurface(surface);
        return false;
    }
    // SDL_FALSE leaves `file` open when `rw` is closed, so the flush and close below can still
    // report errors.
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_FALSE);
    int rc = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    std::string error = rc != 0 ? std::string(rw ? IMG_GetError() : SDL_GetError()) : std::string();
    SDL_FreeSurface(surface);
    if (std::fflush(file) != 0 || std::ferror(file)) {
        if (error.empty())
            error = std::strerror(errno);
        rc = -1;
    }
    // `fclose` stands first in the condition so that the file is closed after an earlier failure
    // too.
    if (std::fclose(file) != 0 && rc == 0) {
        error = std::strerror(errno);
        rc = -1;
    }
    if (rc != 0) {
        logError("png %s: cannot write: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace stage
