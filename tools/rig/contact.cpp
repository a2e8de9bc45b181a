// contact: draws a contact sheet, every frame and image of the art on one PNG with its name and
// pixel size, on a checkerboard so that transparency and trimming show.
//
//   contact --assets ROOT OUT.png [NAME...]   frames cut from the built sheets ROOT/<sheet>.plist and
//                                            the single images under ROOT (NAME filters: a sheet
//                                            name, or an image path prefix such as "mainGame/")
//   contact --svg DIR... OUT.png             SVG sources rendered at their own size (no packer needed)
//   --cell N before the mode sets the largest size a picture is shown at (default 300)
//
// A frame is put back at its source size from its trimmed rectangle, its offset and its rotation,
// so the sheet reads the way the game will draw it.
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <librsvg/rsvg.h>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Sizes below 1 are raised to 1, so a picture with a zero side still gets a surface to draw on.
// Cairo clears a new ARGB32 surface, so whatever is not painted later stays transparent and lets
// the checkerboard show through.
Surface makeSurface(int w, int h) {
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(w, 1), std::max(h, 1)),
                   &cairo_surface_destroy);
}

// One picture on the sheet. The readers append items in display order, and compose() starts a new
// section wherever `group` differs from the item before, so items of one group must be adjacent to
// share a header. The surface is held by a unique_ptr, so an Item can be moved but not copied.
struct Item {
    std::string group;
    std::string name;
    Surface image{nullptr, &cairo_surface_destroy};
    int width = 0, height = 0; // size as the game sees it
    std::string note;          // e.g. "trimmed 40x38"
};

void complain(const std::string& line) {
    std::cerr << "contact: " << line << '\n';
}

// Numbers out of the plist's "{{x,y},{w,h}}" strings, in order.
std::vector<double> numbers(const std::string& text) {
    // "{{2,3},{40,38}}" yields 2, 3, 40, 38. Braces, commas and blanks only separate, so callers
    // check the count before they index.
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* end = nullptr;
            out.push_back(std::strtod(p, &end));
            // strtod leaves `end` at `p` when nothing parses, as for a lone '-'. Stepping one
            // character then keeps the loop from standing still.
            p = end > p ? end : p + 1;
        } else {
            ++p;
        }
    }
    return out;
}

// A plist dict is a flat run of siblings, each key followed by its value, so the value is the node
// right after the matching key. A missing key gives an empty node, on which pugixml's child() and
// text() return empty results. That is why callers can chain lookups and test only at the end.
pugi::xml_node dictValue(const pugi::xml_node& dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (key == k.text().get())
            return k.next_sibling();
    return {};
}

// PNG through cairo; anything else (JPEG) through SDL_image, copied into a cairo surface.
Surface loadImage(const fs::path& path) {
    // The comparison is case-sensitive: a ".PNG" file goes straight to SDL_image.
    if (path.extension() == ".png") {
        Surface s(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
        // Cairo reports a failed load through the status of the surface it returns, not through a
        // null pointer. A PNG that cairo refuses falls through to SDL_image for a second try.
        if (cairo_surface_status(s.get()) == CAIRO_STATUS_SUCCESS)
            return s;
    }
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        complain(path.string() + ": cannot read the image: " + IMG_GetError());
        return Surface(nullptr, &cairo_surface_destroy);
    }
    // ARGB8888 and cairo's ARGB32 are both native-endian 32-bit words with alpha in the top byte,
    // so the copy below needs no channel swap, only premultiplied colour.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (!rgba)
        return Surface(nullptr, &cairo_surface_destroy);
    Surface s = makeSurface(rgba->w, rgba->h);
    // Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards;
    // otherwise it may work from stale contents.
    cairo_surface_flush(s.get());
    unsigned char* dst = cairo_image_surface_get_data(s.get());
    const int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < rgba->h; ++y) {
        // Pitch and stride are in bytes and can include row padding, so each row start is computed
        // from them and not from the width. The pitch is divided by 4 because `src` counts whole
        // pixels.
        const auto* src = static_cast<const uint32_t*>(rgba->pixels) + y * (rgba->pitch / 4);
        auto* out = reinterpret_cast<uint32_t*>(dst + y * stride);
        for (int x = 0; x < rgba->w; ++x) {
            const uint32_t p = src[x];
            const uint32_t a = p >> 24;
            // Cairo expects colour already multiplied by alpha. The integer division rounds down:
            // colour 200 at alpha 128 becomes 25600 / 255 = 100, and alpha 255 leaves the colour
            // unchanged.
            auto pre = [a](uint32_t c) { return c * a / 255; };
            out[x] = (a << 24) | (pre((p >> 16) & 255) << 16) | (pre((p >> 8) & 255) << 8) | pre(p & 255);
        }
    }
    cairo_surface_mark_dirty(s.get());
    SDL_FreeSurface(rgba);
    return s;
}

// An image passes when a filter equals its whole group or is a prefix of its name. rfind with
// position 0 can only match at the start, so "mainGame/" accepts "mainGame/a.png" but not
// "old/mainGame/a.png". With no filters everything passes.
bool wanted(const std::vector<std::string>& filters, const std::string& group, const std::string& name) {
    if (filters.empty())
        return true;
    for (const std::string& f : filters)
        if (group == f || name.rfind(f, 0) == 0)
            return true;
    return false;
}

// Cuts each frame out of its atlas and paints it back at its source size. `sheetTextures` is a
// second result: readImages() needs it to leave the atlases out of the single images.
void readSheets(const fs::path& root, const std::vector<std::string>& filters, std::vector<Item>& items,
                std::vector<fs::path>& sheetTextures) {
    std::vector<fs::path> plists;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().extension() == ".plist")
            plists.push_back(entry.path());
    // Directory iteration has no defined order; sorting keeps the contact sheet the same from run
    // to run.
    std::sort(plists.begin(), plists.end());
    for (const fs::path& plist : plists) {
        const std::string sheet = plist.stem().string();
        pugi::xml_document doc;
        if (!doc.load_file(plist.c_str())) {
            complain(plist.string() + ": not a property list");
            continue;
        }
        const pugi::xml_node top = doc.child("plist").child("dict");
        const pugi::xml_node frames = dictValue(top, "frames");
        const pugi::xml_node meta = dictValue(top, "metadata");
        // A property list without both entries does not describe a sheet and is passed over
        // without a message.
        if (!frames || !meta)
            continue;
        const fs::path texture = root / dictValue(meta, "textureFileName").text().get();
        // Recorded before the filter is applied, so the atlas of a sheet that was filtered out
        // does not turn up among the single images.
        sheetTextures.push_back(texture);
        if (!filters.empty() && std::find(filters.begin(), filters.end(), sheet) == filters.end())
            continue;
        Surface atlas = loadImage(texture);
        if (!atlas)
            continue;
        for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
            const std::string name = k.text().get();
            const pugi::xml_node f = k.next_sibling("dict");
            const std::vector<double> rect = numbers(dictValue(f, "frame").text().get());
            const std::vector<double> offset = numbers(dictValue(f, "offset").text().get());
            const std::vector<double> source = numbers(dictValue(f, "sourceSize").text().get());
            // A plist boolean is an empty element, <true/> or <false/>, so its value is the
            // element's name. A missing key gives an empty name and counts as not rotated.
            const bool rotated = std::string(dictValue(f, "rotated").name()) == "true";
            // The drawing below indexes these vectors without further checks, so a frame with any
            // other count of numbers is dropped here and the rest of the sheet goes on.
            if (rect.size() != 4 || offset.size() != 2 || source.size() != 2) {
                complain(plist.string() + ": frame '" + name + "': frame, offset or sourceSize unreadable");
                continue;
            }
            Item item;
            item.group = sheet;
            item.name = name;
            item.width = int(source[0]);
            item.height = int(source[1]);
            // Width and height of the trimmed picture when upright. A rotated frame takes up h by
            // w in the atlas, with the sides exchanged.
            const double w = rect[2], h = rect[3];
            char note[64];
            std::snprintf(note, sizeof note, "trim %gx%g%s", w, h, rotated ? " rot" : "");
            item.note = note;
            item.image = makeSurface(item.width, item.height);
            cairo_t* cr = cairo_create(item.image.get());
            // Top-left of the trimmed rectangle in the source frame; the offset's y points up.
            const double left = (source[0] - w) / 2 + offset[0];
            // Trimming is measured between centres: source height 80, h 38 and offset 3 give 21 -
            // 3 = 18, so a positive offset moves the picture up.
            const double top = (source[1] - h) / 2 - offset[1];
            cairo_translate(cr, left, top);
            // The clip keeps neighbouring atlas frames out. It is set before any rotation, while w
            // and h still run along the upright axes.
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_clip(cr);
            if (rotated) {
                // Stored turned a quarter clockwise: turn it back.
                cairo_translate(cr, 0, h);
                // After both steps an atlas point (u, v), counted from the rectangle's corner,
                // lands at (v, h - u). With u up to h and v up to w, this fills exactly the
                // clipped w by h area.
                cairo_rotate(cr, -M_PI / 2);
            }
            // Shifts the atlas so that the rectangle's top-left corner falls on the current
            // origin; the clip discards the rest.
            cairo_set_source_surface(cr, atlas.get(), -rect[0], -rect[1]);
            cairo_paint(cr);
            cairo_destroy(cr);
            items.push_back(std::move(item));
        }
    }
}

// Must run after readSheets(), which fills `sheetTextures`. Names are paths relative to the root,
// and the group is the folder with "images " in front, so "mainGame/a.png" belongs to "images
// mainGame".
void readImages(const fs::path& root, const std::vector<std::string>& filters,
                const std::vector<fs::path>& sheetTextures, std::vector<Item>& items) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        // Paths are compared as spelled, not resolved on disk. They match because the texture
        // paths and the iterated entries both begin with the same `root`.
        if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg") &&
            std::find(sheetTextures.begin(), sheetTextures.end(), entry.path()) == sheetTextures.end())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, root).string();
        const std::string group = "images " + fs::relative(file, root).parent_path().string();
        if (!wanted(filters, group, name))
            continue;
        Item item;
        item.group = group;
        item.name = name;
        item.image = loadImage(file);
        if (!item.image)
            continue;
        item.width = cairo_image_surface_get_width(item.image.get());
        item.height = cairo_image_surface_get_height(item.image.get());
        items.push_back(std::move(item));
    }
}

// Renders every SVG below `dir`, grouped by subfolder. A file that cannot be loaded or has no
// pixel size is reported and skipped, and the others are still read.
void readSvgs(const fs::path& dir, std::vector<Item>& items) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        GError* error = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
        if (!handle) {
            complain(file.string() + ": " + (error ? error->message : "unreadable"));
            if (error)
                g_error_free(error);
            continue;
        }
        gdouble w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
            complain(file.string() + ": the SVG has no width and height");
            g_object_unref(handle);
            continue;
        }
        Item item;
        item.group = fs::relative(file.parent_path(), dir).string();
        // A file directly in `dir` has the relative folder ".", which would make a poor header, so
        // the folder's own name is used. Given "art/", the normalised path ends in a slash and its
        // filename is empty; the next step then takes the name from the parent path, again "art".
        if (item.group == ".")
            item.group = fs::absolute(dir).lexically_normal().filename().string();
        if (item.group.empty())
            item.group = fs::absolute(dir).lexically_normal().parent_path().filename().string();
        item.name = file.stem().string();
        // Rounded up so a fractional edge is not cut off: a width of 12.3 gets 13 pixels, while
        // the viewport keeps the exact 12.3 and the drawing is not stretched.
        item.width = int(std::ceil(w));
        item.height = int(std::ceil(h));
        item.image = makeSurface(item.width, item.height);
        cairo_t* cr = cairo_create(item.image.get());
        const RsvgRectangle viewport{0, 0, w, h};
        // `error` is still null here because loading succeeded, as GLib requires before it is
        // passed again. A failed render is reported, yet the item is kept with whatever reached
        // its surface.
        if (!rsvg_handle_render_document(handle, cr, &viewport, &error)) {
            complain(file.string() + ": " + (error ? error->message : "cannot render"));
            if (error)
                g_error_free(error);
        }
        cairo_destroy(cr);
        g_object_unref(handle);
        items.push_back(std::move(item));
    }
}

// Shelf layout: each item scaled down to fit a cell of at most `cell` units, never scaled up.
bool compose(const std::vector<Item>& items, const std::string& out, double cell) {
    // Each picture has a strip of `label` units below it for two caption lines. The sheet is 1900
    // wide unless one cell plus its margins needs more: a cell of 4096 gives 4128.
    const double label = 34, gap = 16, width = std::max(1900.0, cell + 2 * gap);
    // Holds a pointer into `items`, so that vector must stay unchanged until drawing is done.
    // Layout is a separate pass because the sheet's height has to be known before its surface can
    // be created.
    struct Placed {
        const Item* item;
        double x, y, scale;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, double>> headers;
    double x = gap, y = 0, rowHeight = 0;
    // A marker no real group is expected to equal, so the first item opens a section like any
    // other. It also selects the smaller gap above the first header.
    std::string group = "\x01";
    for (const Item& item : items) {
        // With a cell of 300, a 600x450 picture gets min(1, 0.5, 0.667) = 0.5. The inner max()
        // prevents division by zero for an empty side.
        const double scale = std::min({1.0, cell / std::max(1, item.width), cell / std::max(1, item.height)});
        // At least 150 units are reserved across, to leave narrow pictures some room for their
        // captions.
        const double w = std::max(item.width * scale, 150.0), h = item.height * scale + label;
        if (item.group != group) {
            // Closes the open row before the header is placed. For the first group this gives a
            // header at 16 and pictures from 56.
            y += rowHeight + (group == "\x01" ? gap : 2 * gap);
            headers.emplace_back(item.group, y);
            y += 40;
            x = gap;
            rowHeight = 0;
            group = item.group;
        } else if (x + w > width - gap) {
            // The row is full. At the default width, pictures 300 wide start at 16, 332, 648, 964
            // and 1280; a sixth would end at 1896, past the limit of 1884, and moves down.
            y += rowHeight + gap;
            x = gap;
            rowHeight = 0;
        }
        placed.push_back({&item, x, y, scale});
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
    }
    // `y` is the top of the last row, so that row's height still has to be added.
    const int height = int(y + rowHeight + gap);
    Surface sheet = makeSurface(int(width), height);
    cairo_t* cr = cairo_create(sheet.get());
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.19);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (const auto& [name, hy] : headers) {
        cairo_set_source_rgb(cr, 1, 0.85, 0.45);
        cairo_set_font_size(cr, 24);
        cairo_move_to(cr, gap, hy + 28);
        cairo_show_text(cr, name.c_str());
    }
    for (const Placed& p : placed) {
        const double w = p.item->width * p.scale, h = p.item->height * p.scale;
        // The board is drawn first and in sheet units, so its squares are 12 wide whatever the
        // picture's scale. The last square is cut to fit: a width of 30 gives 12, 12 and 6.
        for (int cy = 0; cy * 12 < h; ++cy)
            for (int cx = 0; cx * 12 < w; ++cx) {
                const double v = (cx + cy) % 2 ? 0.55 : 0.68;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_rectangle(cr, p.x + cx * 12, p.y + cy * 12, std::min(12.0, w - cx * 12),
                                std::min(12.0, h - cy * 12));
                cairo_fill(cr);
            }
        cairo_save(cr);
        // Translating before scaling keeps the position in sheet units. The save and restore
        // around this keep the scale away from the captions.
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, p.scale, p.scale);
        cairo_set_source_surface(cr, p.item->image.get(), 0, 0);
        // The filter belongs to the source pattern, so it has to be set after each
        // cairo_set_source_surface(), which installs a new one.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        char size[96];
        // Gives, for example, "600x450 (shown 50%)", or "100x80  trim 40x38 rot" for an unscaled
        // frame. The temporary strings behind the c_str() calls live until the call ends, so they
        // must stay inside this expression.
        std::snprintf(size, sizeof size, "%dx%d%s%s%s", p.item->width, p.item->height,
                      p.scale < 1 ? " (shown " : "",
                      p.scale < 1 ? std::to_string(int(std::lround(p.scale * 100))).append("%)").c_str() : "",
                      p.item->note.empty() ? "" : ("  " + p.item->note).c_str());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, p.x, p.y + h + 15);
        cairo_show_text(cr, p.item->name.c_str());
        cairo_set_source_rgb(cr, 0.7, 0.75, 0.8);
        cairo_set_font_size(cr, 12);
        cairo_move_to(cr, p.x, p.y + h + 30);
        cairo_show_text(cr, size);
    }
    cairo_destroy(cr);
    // This also catches a sheet too large for cairo: drawing on a failed surface does nothing, and
    // its error status comes back from the write.
    if (cairo_surface_write_to_png(sheet.get(), out.c_str()) != CAIRO_STATUS_SUCCESS) {
        complain(out + ": cannot write the contact sheet");
        return false;
    }
    std::cout << "contact: " << items.size() << " pictures -> " << out << '\n';
    return true;
}

// Returns 2 so that bad arguments can be told apart from the 1 used for failed work.
int usage() {
    std::cerr << "usage: contact [--cell N] --assets ROOT OUT.png [NAME...]\n"
                 "       contact [--cell N] --svg DIR... OUT.png\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // --cell N: the largest size a picture is shown at (default 300; large pictures shrink to it).
    double cell = 300;
    if (argc > 2 && std::string(argv[1]) == "--cell") {
        // atof gives 0 for text that is not a number, which the clamp turns into 32.
        cell = std::clamp(std::atof(argv[2]), 32.0, 4096.0);
        // Moves the mode back to argv[1], so the code below works the same with or without --cell.
        // argv[0] now holds N and must not be used as the program name.
        argv += 2;
        argc -= 2;
    }
    // Both modes need at least a mode, one input and the output path.
    if (argc < 4)
        return usage();
    const std::string mode = argv[1];
    std::vector<Item> items;
    std::string out;
    if (mode == "--assets") {
        const fs::path root = argv[2];
        out = argv[3];
        if (!fs::is_directory(root)) {
            complain(root.string() + ": no such asset root");
            return 1;
        }
        // With no names given the range is empty, and an empty filter list means everything.
        const std::vector<std::string> filters(argv + 4, argv + argc);
        std::vector<fs::path> textures;
        readSheets(root, filters, items, textures);
        readImages(root, filters, textures, items);
    } else if (mode == "--svg") {
        out = argv[argc - 1];
        // The last argument is the output, so the folders end just before it. A missing folder is
        // reported without stopping the others and does not change the exit status by itself.
        for (int i = 2; i < argc - 1; ++i) {
            if (!fs::is_directory(argv[i])) {
                complain(std::string(argv[i]) + ": no such folder");
                continue;
            }
            readSvgs(argv[i], items);
        }
    } else {
        return usage();
    }
    // Filters that match nothing also end here, before any output file is written.
    if (items.empty()) {
        complain("nothing to show");
        return 1;
    }
    return compose(items, out, cell) ? 0 : 1;
}
