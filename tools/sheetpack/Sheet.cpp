/*
 * Builds a sprite sheet from SVG files: gathers and names the sources, renders and trims each one,
 * packs the trims onto one or more pages, and writes the page PNGs with a plist describing the
 * frames. The sources' order is the shared index: pictures, trims and frame entries all use it,
 * while each page lists the indexes it holds. collectSources() returns names in sorted order, and
 * pagination relies on that to find runs of related frames. buildSheet() works in memory;
 * writeSheet() then puts the result on disk.
 */
#include "tools/sheetpack/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace sheetpack {
namespace {

// Call only for files that passed isSvg(), which guarantees more than the four characters cut off
// here.
std::string frameName(const fs::path& file) {
    std::string base = file.filename().string();
    return base.substr(0, base.size() - 4); // drop ".svg"
}

// The suffix is case-sensitive, and a file named just ".svg" is refused because its frame name
// would be empty.
bool isSvg(const fs::path& file) {
    const std::string base = file.filename().string();
    return base.size() > 4 && base.compare(base.size() - 4, 4, ".svg") == 0;
}

std::string number(double v) {
    char buf[32];
    // Whole numbers avoid %g, which keeps six significant digits and would turn 1234567 into
    // 1.23457e+06. Halves such as -2.5 take the other branch.
    if (v == static_cast<long long>(v)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    } else {
        std::snprintf(buf, sizeof buf, "%g", v);
    }
    return buf;
}

// Built by appending: GCC 12 at -O3 warns (wrongly) about overlapping copies in "{" + std::string.
std::string point(double x, double y) {
    std::string s = "{";
    s += number(x);
    s += ',';
    s += number(y);
    s += '}';
    return s;
}

// Nested form of origin and size: x 1, y 2, w 10, h 12 becomes {{1,2},{10,12}}.
std::string rect(const Rect& r) {
    std::string s = "{";
    s += point(r.x, r.y);
    s += ',';
    s += point(r.w, r.h);
    s += '}';
    return s;
}

// Covers element text only; quotes pass through unchanged, so the result does not suit attribute
// values.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::vector<SourceFrame> collectSources(const std::vector<std::string>& paths) {
    // The map does two jobs: it catches two files with the same frame name, even from different
    // folders, and it yields the frames sorted by name.
    std::map<std::string, std::string> byName;
    auto add = [&](const fs::path& file) {
        const std::string name = frameName(file);
        auto [it, fresh] = byName.emplace(name, file.string());
        if (!fresh) {
            throw std::runtime_error("frame \"" + name + "\" comes from both " + it->second + " and " +
                                     file.string());
        }
    };
    for (const std::string& p : paths) {
        const fs::path path(p);
        // With an error code, a path that does not exist makes both tests false and reaches the
        // message below instead of a filesystem exception.
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(path)) {
                if (entry.is_regular_file() && isSvg(entry.path())) {
                    files.push_back(entry.path());
                }
            }
            // Directory order is unspecified; sorting makes a name clash report the same file
            // first each time. Subfolders are not searched.
            std::sort(files.begin(), files.end());
            for (const fs::path& f : files) {
                add(f);
            }
        } else if (fs::is_regular_file(path, ec) && isSvg(path)) {
            add(path);
        } else {
            throw std::runtime_error(p + ": not an SVG file or a folder");
        }
    }
    std::vector<SourceFrame> out;
    for (const auto& [name, file] : byName) {
        out.push_back({name, file});
    }
    return out;
}

// Pages count from 0 but file names from 1, and the first page has no suffix: page 1 of "hero" is
// "hero-page2.png".
std::string pageFileName(const std::string& sheetName, int page) {
    return page == 0 ? sheetName + ".png" : sheetName + "-page" + std::to_string(page + 1) + ".png";
}

// Cuts everything from the last dot, unless the name starts with it, then the trailing digits:
// "walk_01.png" and "walk_02.png" both give "walk_". A name made only of digits gives an empty
// run.
std::string runOf(const std::string& frameName) {
    std::string run = frameName;
    const std::size_t dot = run.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        run.erase(dot);
    }
    while (!run.empty() && run.back() >= '0' && run.back() <= '9') {
        run.pop_back();
    }
    return run;
}

namespace {

// The two members run in parallel: layout.placed[k] is the place of source items[k].
struct Page {
    std::vector<std::size_t> items; // indexes into the sources
    Layout layout;
};

std::optional<Layout> packItems(const std::vector<Rect>& trims, const std::vector<std::size_t>& items,
                                const PackOptions& options) {
    std::vector<Rect> sizes;
    sizes.reserve(items.size());
    for (std::size_t i : items) {
        sizes.push_back(trims[i]);
    }
    return pack(sizes, options);
}

// Whole runs to a page while they fit, in name order (the sources come sorted by name); a run that
// fills more than a page by itself is laid frame by frame.
std::optional<std::vector<Page>> paginate(const std::vector<SourceFrame>& sources, const std::vector<Rect>& trims,
                                          const PackOptions& options, int pageSize) {
    // Only ordinary pages get the tighter limit; `options` keeps the full one for a frame too big
    // for a page.
    PackOptions onePage = options;
    onePage.maxSize = std::min(options.maxSize, pageSize);
    std::vector<std::vector<std::size_t>> runs;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        // Only neighbours are joined, so a run can be split by a name sorting in between: "walk1",
        // "walk1b", "walk2" make three runs.
        if (runs.empty() || runOf(sources[i].name) != runOf(sources[runs.back().front()].name)) {
            runs.emplace_back();
        }
        runs.back().push_back(i);
    }
    std::vector<Page> pages;
    Page open;
    // Packs the open page again from scratch with the new items, so frames already on it may move.
    // When they do not fit, the open page is left as it was.
    auto tryAdd = [&](const std::vector<std::size_t>& more) {
        std::vector<std::size_t> items = open.items;
        items.insert(items.end(), more.begin(), more.end());
        auto layout = packItems(trims, items, onePage);
        if (!layout) {
            return false;
        }
        open.items = std::move(items);
        open.layout = std::move(*layout);
        return true;
    };
    auto close = [&] {
        if (!open.items.empty()) {
            pages.push_back(std::move(open));
        }
        // Assigning a new Page gives a known empty state after the move.
        open = Page{};
    };
    // A run is tried on the open page, then on an empty one, and only then split up. The page left
    // open at the end of a run can still take the next run.
    for (const auto& run : runs) {
        if (tryAdd(run)) {
            continue;
        }
        close();
        if (tryAdd(run)) {
            continue;
        }
        for (std::size_t i : run) {
            if (tryAdd({i})) {
                continue;
            }
            close();
            if (tryAdd({i})) {
                continue;
            }
            // a frame bigger than a page has a picture of its own
            auto layout = packItems(trims, {i}, options);
            if (!layout) {
                return std::nullopt;
            }
            // The open page is empty here, as close() has just stored it, so pages stay in name
            // order.
            pages.push_back({{i}, std::move(*layout)});
        }
    }
    close();
    return pages;
}

} // namespace

Sheet buildSheet(const std::string& name, const std::vector<SourceFrame>& sources, const PackOptions& options,
                 const PageOptions& pageOptions) {
    std::vector<Pixels> pictures;
    std::vector<Rect> trims;
    for (const SourceFrame& s : sources) {
        pictures.push_back(renderSvg(s.path));
        trims.push_back(opaqueBounds(pictures.back()));
    }
    std::vector<Page> pages;
    std::vector<std::size_t> all(sources.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = i;
    }
    const bool paged = pageOptions.pageSize > 0;
    const int limit = paged ? std::min(options.maxSize, pageOptions.pageSize) : options.maxSize;
    // one picture when it stays within a page (the packer's smallest sheet, as without pages)
    auto whole = packItems(trims, all, options);
    if (whole && whole->width <= limit && whole->height <= limit) {
        pages.push_back({all, std::move(*whole)});
    } else if (auto cut = paged ? paginate(sources, trims, options, pageOptions.pageSize) : std::nullopt) {
        pages = std::move(*cut);
    } else {
        throw std::runtime_error("sheet " + name + ": " + std::to_string(sources.size()) +
                                 (paged ? " frames do not go on pages of " : " frames do not fit in ") +
                                 std::to_string(limit) + " x " + std::to_string(limit) +
                                 "; split the sheet or shrink its frames");
    }
    // Sized up front because the entries are filled page by page but stored by source index.
    Sheet sheet{name, {}, {}, std::vector<FrameEntry>(sources.size())};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const Layout& layout = pages[p].layout;
        Pixels picture{layout.width, layout.height, {}};
        // Zero is fully transparent, which is what the gaps between frames must be.
        picture.argb.assign(static_cast<std::size_t>(layout.width) * layout.height, 0);
        for (std::size_t k = 0; k < pages[p].items.size(); ++k) {
            // k counts within the page, i within the sources; layouts use the first, pictures and
            // trims the second.
            const std::size_t i = pages[p].items[k];
            const Pixels& src = pictures[i];
            const Rect& trim = trims[i];
            const Rect& at = layout.placed[k];
            blitExtruded(src, trim, picture, at.x, at.y, options.extrude);
            FrameEntry& entry = sheet.frames[i];
            entry.name = sources[i].name;
            entry.page = static_cast<int>(p);
            entry.frame = at;
            entry.sourceColor = trim;
            entry.sourceWidth = src.width;
            entry.sourceHeight = src.height;
            // Distance from the centre of the source to the centre of the trim, with y turned
            // upward. For a 100 x 80 source and trim {10, 20, 40, 30} this gives 30 - 50 = -20 and
            // 40 - 35 = 5.
            entry.offsetX = (trim.x + trim.w / 2.0) - src.width / 2.0;
            entry.offsetY = src.height / 2.0 - (trim.y + trim.h / 2.0);
        }
        if (p == 0) {
            sheet.texture = std::move(picture);
        } else {
            // Page p therefore sits at laterPages[p - 1], the order writeSheet() counts on for its
            // file names.
            sheet.laterPages.push_back(std::move(picture));
        }
    }
    return sheet;
}

std::string sheetPlist(const Sheet& sheet) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "    <key>frames</key>\n    <dict>\n";
    for (const FrameEntry& f : sheet.frames) {
        out << "        <key>" << escaped(f.name) << "</key>\n        <dict>\n";
        // Frames on the first page carry no file name of their own; the metadata names that
        // picture.
        if (f.page > 0) {
            out << "            <key>textureFileName</key>\n            <string>"
                << escaped(pageFileName(sheet.name, f.page)) << "</string>\n";
        }
        out << "            <key>frame</key>\n            <string>" << rect(f.frame) << "</string>\n";
        out << "            <key>offset</key>\n            <string>" << point(f.offsetX, f.offsetY)
            << "</string>\n";
        // Constant, because the packer never turns an item.
        out << "            <key>rotated</key>\n            <false/>\n";
        out << "            <key>sourceColorRect</key>\n            <string>" << rect(f.sourceColor)
            << "</string>\n";
        out << "            <key>sourceSize</key>\n            <string>"
            << point(f.sourceWidth, f.sourceHeight) << "</string>\n";
        out << "        </dict>\n";
    }
    out << "    </dict>\n";
    out << "    <key>metadata</key>\n    <dict>\n";
    out << "        <key>format</key>\n        <integer>2</integer>\n";
    out << "        <key>realTextureFileName</key>\n        <string>" << escaped(sheet.name)
        << ".png</string>\n";
    // Describes the first page only; later pages may have other sizes.
    out << "        <key>size</key>\n        <string>" << point(sheet.texture.width, sheet.texture.height)
        << "</string>\n";
    out << "        <key>textureFileName</key>\n        <string>" << escaped(sheet.name) << ".png</string>\n";
    out << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

// The pictures are written before the plist, so a new plist is moved into place only once the
// pages it names exist.
void writeSheet(const Sheet& sheet, const std::string& dir) {
    fs::create_directories(dir);
    const std::string base = (fs::path(dir) / sheet.name).string();
    writePng(sheet.texture, base + ".png");
    int page = 1;
    for (const Pixels& picture : sheet.laterPages) {
        writePng(picture, (fs::path(dir) / pageFileName(sheet.name, page++)).string());
    }
    // pages left from a bigger build of the sheet would be installed with it for nothing
    for (std::error_code ec; fs::remove(fs::path(dir) / pageFileName(sheet.name, page), ec); ++page) {
    }
    const std::string part = base + ".plist.part";
    {
        // Binary mode keeps the line ends as plain \n on every platform, and the enclosing block
        // closes the stream before the rename.
        std::ofstream out(part, std::ios::binary);
        out << sheetPlist(sheet);
        if (!out) {
            throw std::runtime_error(base + ".plist: cannot write");
        }
    }
    if (std::rename(part.c_str(), (base + ".plist").c_str()) != 0) {
        throw std::runtime_error(base + ".plist: cannot move the finished file into place");
    }
}

} // namespace sheetpack
