// rig: turns a character rig (assets/rigs/<name>.rig.xml) into one SVG per frame.
//
//   rig --out OUT_DIR RIG.xml   writes OUT_DIR/<sheet>/<frame>.svg for every frame of every set
//   rig RIG.xml OUT_DIR         the same
//   rig --list RIG.xml          prints "<sheet>/<frame>.svg" per frame, writes nothing
//
// Files whose text is unchanged are not rewritten, so the packer only repacks sheets whose frames
// changed. Each run records what it wrote in OUT_DIR/<sheet>/.<rig>.rig and removes frames it made
// before but no longer makes. Every problem is one line on stderr naming the file and the key; the
// frames that can be made are still written, and the exit status is 1 when there was any problem.
#include "Rig.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeIfChanged(const fs::path& path, const std::string& text) {
    std::error_code ec;
    if (fs::exists(path, ec) && readFile(path) == text)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int usage() {
    std::cerr << "usage: rig --out OUT_DIR RIG.xml\n       rig RIG.xml OUT_DIR\n       rig --list RIG.xml\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    bool list = false;
    std::string outArg;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list")
            list = true;
        else if (arg == "--out" && i + 1 < argc)
            outArg = argv[++i];
        else if (arg.rfind("--", 0) == 0)
            return usage();
        else
            positional.push_back(arg);
    }
    if (!list && outArg.empty() && positional.size() == 2)
        outArg = positional[1];
    else if (positional.size() != 1)
        return usage();
    if (!list && outArg.empty())
        return usage();
    const std::string rigPath = positional[0];

    int problems = 0;
    const rig::Report report = [&](const std::string& line) {
        ++problems;
        std::cerr << "rig: " << line << '\n';
    };
    const std::optional<rig::Rig> rig = rig::Rig::load(rigPath, report);
    if (!rig)
        return 1;
    const std::vector<rig::Frame> frames = rig->frames(report);
    if (frames.empty())
        report(rigPath + ": the rig makes no frame");

    if (list) {
        for (const rig::Frame& frame : frames)
            std::cout << frame.sheet << '/' << frame.name << ".svg\n";
        return problems ? 1 : 0;
    }

    const fs::path outDir = outArg;
    std::map<std::string, std::set<std::string>> made;
    for (const rig::Frame& frame : frames) {
        const fs::path dir = outDir / frame.sheet;
        std::error_code ec;
        fs::create_directories(dir, ec);
        const fs::path file = dir / (frame.name + ".svg");
        if (ec || !writeIfChanged(file, rig->svg(frame))) {
            report(file.string() + ": cannot write the frame");
            continue;
        }
        made[frame.sheet].insert(frame.name);
    }
    // A sheet this rig fed before but feeds no more: take back everything it wrote there.
    std::error_code walk;
    for (const auto& entry : fs::directory_iterator(outDir, walk)) {
        const std::string sheet = entry.path().filename().string();
        if (entry.is_directory() && !made.count(sheet) &&
            fs::exists(entry.path() / ("." + rig->name() + ".rig")))
            made[sheet];
    }
    for (const auto& [sheet, names] : made) {
        const fs::path manifest = outDir / sheet / ("." + rig->name() + ".rig");
        std::istringstream before(readFile(manifest));
        for (std::string name; std::getline(before, name);) {
            std::error_code ec;
            if (!name.empty() && !names.count(name) && name.find('/') == std::string::npos)
                fs::remove(outDir / sheet / (name + ".svg"), ec);
        }
        std::string now;
        for (const std::string& name : names)
            now += name + '\n';
        std::error_code ec;
        if (names.empty())
            fs::remove(manifest, ec);
        else
            writeIfChanged(manifest, now);
    }
    std::cout << "rig: " << rig->name() << ": " << frames.size() << " frames\n";
    return problems ? 1 : 0;
}
