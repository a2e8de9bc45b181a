#include "tools/sheetpack/Sheet.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace sheetpack {
namespace {

std::string frameName(const fs::path& file) {
    std::string base = file.filename().string();
    return base.substr(0, base.size() - 4); // drop ".svg"
}

bool isSvg(const fs::path& file) {
    const std::string base = file.filename().string();
    return base.size() > 4 && base.compare(base.size() - 4, 4, ".svg") == 0;
}

std::string number(double v) {
    char buf[32];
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

std::string rect(const Rect& r) {
    std::string s = "{";
    s += point(r.x, r.y);
    s += ',';
    s += point(r.w, r.h);
    s += '}';
    return s;
}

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
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(path)) {
                if (entry.is_regular_file() && isSvg(entry.path())) {
                    files.push_back(entry.path());
                }
            }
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

Sheet buildSheet(const std::string& name, const std::vector<SourceFrame>& sources,
                 const PackOptions& options) {
    std::vector<Pixels> pictures;
    std::vector<Rect> trims;
    for (const SourceFrame& s : sources) {
        pictures.push_back(renderSvg(s.path));
        trims.push_back(opaqueBounds(pictures.back()));
    }
    auto layout = pack(trims, options);
    if (!layout) {
        throw std::runtime_error("sheet " + name + ": " + std::to_string(sources.size()) +
                                 " frames do not fit in " + std::to_string(options.maxSize) + " x " +
                                 std::to_string(options.maxSize) + "; split the sheet or shrink its frames");
    }
    Sheet sheet{name, Pixels{layout->width, layout->height, {}}, {}};
    sheet.texture.argb.assign(static_cast<std::size_t>(layout->width) * layout->height, 0);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const Pixels& src = pictures[i];
        const Rect& trim = trims[i];
        const Rect& at = layout->placed[i];
        blitExtruded(src, trim, sheet.texture, at.x, at.y, options.extrude);
        FrameEntry entry;
        entry.name = sources[i].name;
        entry.frame = at;
        entry.sourceColor = trim;
        entry.sourceWidth = src.width;
        entry.sourceHeight = src.height;
        entry.offsetX = (trim.x + trim.w / 2.0) - src.width / 2.0;
        entry.offsetY = src.height / 2.0 - (trim.y + trim.h / 2.0);
        sheet.frames.push_back(entry);
    }
    return sheet;
}

std::string sheetPlist(const Sheet& sheet) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    out << "    <key>frames</key>\n    <dict>\n";
    for (const FrameEntry& f : sheet.frames) {
        out << "        <key>" << escaped(f.name) << "</key>\n        <dict>\n";
        out << "            <key>frame</key>\n            <string>" << rect(f.frame) << "</string>\n";
        out << "            <key>offset</key>\n            <string>" << point(f.offsetX, f.offsetY)
            << "</string>\n";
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
    out << "        <key>size</key>\n        <string>" << point(sheet.texture.width, sheet.texture.height)
        << "</string>\n";
    out << "        <key>textureFileName</key>\n        <string>" << escaped(sheet.name) << ".png</string>\n";
    out << "    </dict>\n</dict>\n</plist>\n";
    return out.str();
}

void writeSheet(const Sheet& sheet, const std::string& dir) {
    fs::create_directories(dir);
    const std::string base = (fs::path(dir) / sheet.name).string();
    writePng(sheet.texture, base + ".png");
    const std::string part = base + ".plist.part";
    {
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
