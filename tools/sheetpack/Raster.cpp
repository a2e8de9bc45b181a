/*
 * Turns SVG files into premultiplied pixel buffers, measures and copies parts of them, and saves
 * the results as PNG or JPEG. Cairo draws into and reads from the Pixels memory directly through
 * wrap(), so no copy is made between rendering and saving. Both writers go through
 * writeAtomically(), and their callbacks remove the partial file when saving fails. Errors are
 * reported as std::runtime_error, so handles that are not held by a Surface have to be released by
 * hand before a throw.
 */
#include "tools/sheetpack/Raster.h"

#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace sheetpack {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

/// Writes to "<path>.part" first and renames, so a failed run never leaves a half file behind that a
/// later incremental build would take for finished.
template <typename Write> void writeAtomically(const std::string& path, Write write) {
    // The temporary name sits next to the target, which keeps the rename within one directory.
    const std::string part = path + ".part";
    write(part);
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw std::runtime_error(path + ": cannot move the finished file into place");
    }
}

// The surface borrows the pixel vector's memory: `pixels` must outlive it and must not be resized
// meanwhile. renderSvg() also draws through such a surface, into a Pixels object of its own that
// is not const.
Surface wrap(const Pixels& pixels) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pixels.width);
    // Pixels::at() assumes rows without gaps, so any other stride would shear the picture. Cairo's
    // -1 for a width it cannot handle ends here too.
    if (stride != pixels.width * 4) {
        throw std::runtime_error("unexpected cairo stride");
    }
    // cairo only reads through this surface while writing the PNG
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.argb.data()));
    return Surface(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixels.width,
                                                       pixels.height, stride));
}

} // namespace

Pixels renderSvg(const std::string& path) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
    if (!handle) {
        std::string why = error ? error->message : "unknown error";
        if (error) {
            g_error_free(error);
        }
        throw std::runtime_error(path + ": cannot read SVG: " + why);
    }
    // Set before the size is asked for, since physical units are converted with it: one inch
    // becomes 96 pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    double w = 0;
    double h = 0;
    // Fails when width and height cannot be turned into pixels by themselves, as with percentages;
    // the viewBox then supplies the size.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            w = viewBox.width;
            h = viewBox.height;
        }
    }
    // The small subtraction absorbs rounding noise: 64.0000001 stays 64, while 64.3 becomes 65.
    const int width = static_cast<int>(std::ceil(w - 1e-6));
    const int height = static_cast<int>(std::ceil(h - 1e-6));
    // Also catches a document with neither a usable size nor a viewBox, as w and h then give no
    // positive size.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        g_object_unref(handle);
        throw std::runtime_error(path + ": SVG needs a width and height (or viewBox) between 1 and 8192");
    }

    Pixels pixels{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    Surface surface = wrap(pixels);
    cairo_t* cr = cairo_create(surface.get());
    // The document is fitted to the rounded-up size, not to its fractional one.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    const gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // Pending drawing has to reach the vector before the pixels are handed out.
    cairo_surface_flush(surface.get());
    g_object_unref(handle);
    if (!ok) {
        std::string why = error ? error->message : "unknown error";
        if (error) {
            g_error_free(error);
        }
        throw std::runtime_error(path + ": cannot render SVG: " + why);
    }
    return pixels;
}

Rect opaqueBounds(const Pixels& pixels) {
    // The bounds start inside out, so the first visible pixel sets all four; maxX still at -1
    // afterwards means there was none.
    int minX = pixels.width;
    int minY = pixels.height;
    int maxX = -1;
    int maxY = -1;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if ((pixels.at(x, y) >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {
        return {(pixels.width - 1) / 2, (pixels.height - 1) / 2, 1, 1};
    }
    // Both ends are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// `from` must be at least 1 x 1 for the clamps to be valid, which opaqueBounds() ensures for a
// non-empty picture. `dst` needs `extrude` spare pixels around the target, because at() does no
// bounds check. With width 4 and extrude 1 the source columns read are 0, 0, 1, 2, 3, 3.
void blitExtruded(const Pixels& src, const Rect& from, Pixels& dst, int x, int y, int extrude) {
    for (int dy = -extrude; dy < from.h + extrude; ++dy) {
        const int sy = from.y + std::clamp(dy, 0, from.h - 1);
        for (int dx = -extrude; dx < from.w + extrude; ++dx) {
            const int sx = from.x + std::clamp(dx, 0, from.w - 1);
            dst.at(x + dx, y + dy) = src.at(sx, sy);
        }
    }
}

void writePng(const Pixels& pixels, const std::string& path) {
    writeAtomically(path, [&](const std::string& file) {
        Surface surface = wrap(pixels);
        if (cairo_surface_write_to_png(surface.get(), file.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::remove(file.c_str());
            throw std::runtime_error(path + ": cannot write PNG");
        }
    });
}

void writeJpeg(const Pixels& pixels, const std::string& path) {
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 24, SDL_PIXELFORMAT_RGB24);
    if (!rgb) {
        throw std::runtime_error(path + ": cannot allocate the JPEG picture");
    }
    for (int y = 0; y < pixels.height; ++y) {
        // SDL may pad rows, so each row start comes from the pitch rather than from 3 * width.
        auto* row = static_cast<unsigned char*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.at(x, y);
            const unsigned a = p >> 24;
            // premultiplied colour over white: c + (1 - a) * 255
            row[3 * x + 0] = static_cast<unsigned char>(((p >> 16) & 0xff) + 255 - a);
            row[3 * x + 1] = static_cast<unsigned char>(((p >> 8) & 0xff) + 255 - a);
            row[3 * x + 2] = static_cast<unsigned char>((p & 0xff) + 255 - a);
        }
    }
    IMG_Init(IMG_INIT_JPG);
    try {
        writeAtomically(path, [&](const std::string& file) {
            if (IMG_SaveJPG(rgb, file.c_str(), 90) != 0) {
                std::remove(file.c_str());
                throw std::runtime_error(path + ": cannot write JPEG: " + IMG_GetError());
            }
        });
    } catch (...) {
        SDL_FreeSurface(rgb);
        throw;
    }
    SDL_FreeSurface(rgb);
}

Pixels readPng(const std::string& path) {
    Surface surface(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(path + ": cannot read PNG");
    }
    // Cairo picks the surface format from the PNG, for instance one without alpha for an opaque
    // file. Repainting into ARGB32 gives a single known pixel layout.
    Surface argb(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface.get()),
                                            cairo_image_surface_get_height(surface.get())));
    cairo_t* cr = cairo_create(argb.get());
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb.get());
    Pixels pixels{cairo_image_surface_get_width(argb.get()), cairo_image_surface_get_height(argb.get()), {}};
    const int stride = cairo_image_surface_get_stride(argb.get());
    const unsigned char* data = cairo_image_surface_get_data(argb.get());
    pixels.argb.resize(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y) {
        // Copied row by row, since the stride of a surface cairo allocated is its own choice.
        std::memcpy(&pixels.argb[static_cast<std::size_t>(y) * pixels.width], data + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(pixels.width) * 4);
    }
    return pixels;
}

} // namespace sheetpack
