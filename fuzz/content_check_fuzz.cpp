// One content file, read by every rule of the content checker at once: the input is written as a
// level file, a chapter's platform and setting files, the tutorial's, both animation tables, a
// dialogue file, a summary, the tutorial texts, a sheet and a particle file, and the checker runs
// over that tree (so the level's references land on the same text too).

#include "fuzz/FuzzSupport.h"
#include "tools/contentcheck/Checker.h"

#include <cstdlib>
#include <cstdio>
#include <fstream>

namespace {

const char* const kPaths[] = {
    "levelsGame/levels/level01.xml",      "levelsGame/levels/Chapter11.xml",
    "levelsGame/levels/setting11.xml",    "levelsGame/levels/Chapter00.xml",
    "levelsGame/levels/setting00.xml",    "levelsGame/levels/HEROdetail.xml",
    "levelsGame/levels/NPCdetail.xml",    "levelsGame/levels/ENsummary.xml",
    "levelsGame/levels/FIRSTtalking.xml", "levelsGame/talking/EN/npc01.xml",
    "levelsGame/talking/EN/npc02.xml",    "sheet.plist",
    "particles/fuzz.plist",
};

// The glyph rule asks fontconfig for the system fonts on every check; an empty configuration keeps
// each run to the files themselves (every character then counts as missing, which is one more
// finding, not a different path).
void emptyFontConfig() {
    static const std::string conf = fuzz::scratchRoot() + "-fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
    std::atexit([] { std::remove(conf.c_str()); });
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (emptyFontConfig(), true);
    (void)ready;
    const std::string_view text = fuzz::asText(data, size);
    for (const char* path : kPaths)
        fuzz::writeAsset(path, text);
    contentcheck::Options options;
    options.roots = {fuzz::scratchRoot()};
    const contentcheck::Result result = contentcheck::check(options);
    for (const contentcheck::Finding& finding : result.findings)
        (void)contentcheck::format(finding);
    return 0;
}
