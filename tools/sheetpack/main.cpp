// sheetpack: turns SVG art into the sprite sheets and single images of the asset root.
//
//   sheetpack sheet --name NAME --out DIR [--max N] [--page N] [--padding N] [--extrude N] SOURCE...
//     --page N: a sheet bigger than N x N goes on pages of at most that (0: one picture; see Sheet.h)
//   sheetpack image SOURCE.svg OUTPUT.png|OUTPUT.jpg
//     a PNG gets "OUTPUT.png.strips" beside it: the parts that hold pixels (see Strips.h), or the
//     whole picture as one translucent strip when cutting it would save little
//
// Exit status 0 on success; on any failure one line on stderr naming the sheet or file, status 1.
#include "tools/sheetpack/Sheet.h"
#include "tools/sheetpack/Strips.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The SVG renderer's text layout keeps font caches for the life of the process; they are not ours
// to free, and the sanitizer build must not fail the asset build over them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz.so\nleak:libglib-2.0.so\n";
}

namespace {

int usage() {
    std::fprintf(stderr, "usage: sheetpack sheet --name NAME --out DIR [--max N] [--page N] [--padding N] [--extrude N] "
                         "SOURCE...\n       sheetpack image SOURCE.svg OUTPUT.png|OUTPUT.jpg\n");
    return 2;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int runSheet(const std::vector<std::string>& args) {
    std::string name;
    std::string out;
    sheetpack::PackOptions options;
    sheetpack::PageOptions pages;
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                throw std::runtime_error(a + " needs a value");
            }
            return args[++i];
        };
        if (a == "--name") {
            name = value();
        } else if (a == "--out") {
            out = value();
        } else if (a == "--max") {
            options.maxSize = std::stoi(value());
        } else if (a == "--page") {
            pages.pageSize = std::stoi(value());
        } else if (a == "--padding") {
            options.padding = std::stoi(value());
        } else if (a == "--extrude") {
            options.extrude = std::stoi(value());
        } else {
            sources.push_back(a);
        }
    }
    if (name.empty() || out.empty() || options.maxSize < 16 || pages.pageSize < 0 || (pages.pageSize > 0 && pages.pageSize < 16) ||
        options.padding < 0 || options.extrude < 0) {
        return usage();
    }
    const auto frames = sheetpack::collectSources(sources);
    if (frames.empty()) {
        throw std::runtime_error("sheet " + name + ": no SVG frames");
    }
    sheetpack::writeSheet(sheetpack::buildSheet(name, frames, options, pages), out);
    return 0;
}

int runImage(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        return usage();
    }
    const std::string& output = args[1];
    const auto pixels = sheetpack::renderSvg(args[0]);
    std::filesystem::path parent = std::filesystem::path(output).parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent);
    }
    if (endsWith(output, ".jpg") || endsWith(output, ".jpeg")) {
        sheetpack::writeJpeg(pixels, output);
    } else if (endsWith(output, ".png")) {
        sheetpack::writePng(pixels, output);
        auto strips = sheetpack::coverStrips(pixels);
        if (!sheetpack::stripsWorthIt(pixels.width, pixels.height, strips))
            strips = {{sheetpack::Rect{0, 0, pixels.width, pixels.height}, false}};
        std::ofstream file(output + ".strips", std::ios::binary | std::ios::trunc);
        file << sheetpack::stripsText(pixels.width, pixels.height, strips);
        if (!file.flush())
            throw std::runtime_error(output + ".strips: cannot write");
    } else {
        throw std::runtime_error(output + ": the image name must end in .png or .jpg");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string mode = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (mode == "sheet") {
            return runSheet(args);
        }
        if (mode == "image") {
            return runImage(args);
        }
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sheetpack: %s\n", e.what());
        return 1;
    }
}
