// Costs of the data layer on the paths the game hits while it plays: reading a content table (the NPC
// animation table is read again at every animation change), and saving the stored settings at the
// end of a frame in which a key changed.
#include "stage/data/PropertyList.h"
#include "stage/storage/KeyFormat.h"
#include "stage/storage/Settings.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A table shaped like the NPC animation table: `rows` rows of 17 keys.
std::string npcTable(int rows) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (int r = 0; r < rows; ++r) {
        xml += "<dict><key>number</key><integer>" + std::to_string(r + 1) + "</integer>";
        for (const char* anim : {"stand", "talk", "act01", "act02"}) {
            xml += stage::formatKey(
                "<key>%sstart</key><integer>1</integer><key>%send</key><integer>9</integer>", anim, anim);
            xml += stage::formatKey(
                "<key>%sloops</key><integer>1</integer><key>%sname</key><string>npc%02d%s%%02d.png"
                "</string>",
                anim, anim, r + 1, anim);
        }
        xml += "</dict>\n";
    }
    return xml + "</array>\n</plist>\n";
}

fs::path scratch(const char* name) {
    return fs::temp_directory_path() /
           (std::string("brindlewick-bench-") + name + "-" + std::to_string(::getpid()));
}

void BM_ParseNpcTable(benchmark::State& state) {
    std::string xml = npcTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        auto list = stage::PropertyList::parse(xml, "levelsGame/levels/NPCdetail.xml", error);
        benchmark::DoNotOptimize(list);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseNpcTable)->Arg(20)->Arg(60);

// Load from disk through the asset roots and look one row up, as an animation change does.
void BM_LoadAndFindRow(benchmark::State& state) {
    fs::path dir = scratch("plist");
    fs::create_directories(dir / "levelsGame/levels");
    std::ofstream(dir / "levelsGame/levels/NPCdetail.xml") << npcTable(60);
    stage::Assets assets({dir.string()});
    for (auto _ : state) {
        stage::PropertyList list = stage::PropertyList::load("levelsGame/levels/NPCdetail.xml", assets);
        int found = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            stage::PlistRow row = list.row(i);
            if (row.getInt("number") == 42)
                found = row.getInt("standend");
        }
        benchmark::DoNotOptimize(found);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadAndFindRow);

// One changed key, then the atomic save (temp file, sync, backup link, rename, folder sync) of a
// store holding `range(0)` keys.
void BM_SettingsSave(benchmark::State& state) {
    fs::path dir = scratch("settings");
    fs::remove_all(dir);
    {
        stage::Settings settings;
        settings.open(dir.string());
        for (int i = 0; i < state.range(0); ++i)
            settings.setBool(stage::formatKey("lv%02dCh%02dCo%02d", 1, i / 20, i % 20), true);
        settings.flush();
        int n = 0;
        for (auto _ : state) {
            settings.setInt("Level01MP", ++n);
            if (!settings.flushIfDirty())
                state.SkipWithError("save failed");
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_SettingsSave)->Arg(50)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
