// Costs of the NPC on the paths a chapter hits: every animation change reads the NPC table from disk
// again (a chapter's NPCs change animation a few times a second between them), and every talk lays
// out a bubble with its text (a bubble now and then, but it must fit in a frame).
#include "game/actors/Npc.h"
#include "game/actors/PopupLayer.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Layer.h"
#include "stage/scene/Scene.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"
#include "stage/util/Log.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 60;
constexpr int kEntries = 40;

void addFrame(const std::string& name, float w, float h) {
    stage::Image image;
    image.width = image.height = 2;
    image.rgba.assign(16, 255);
    auto* frame =
        stage::SpriteFrame::create(stage::Texture::createFromImage(image, name), stage::Rect(0, 0, 2, 2),
                                   false, stage::Vec2(0, 0), stage::Size(w, h));
    stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

std::string intKey(const char* key, int value) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
}
std::string textKey(const char* key, const std::string& value) {
    return std::string("<key>") + key + "</key><string>" + value + "</string>";
}

// A table of 60 NPCs with all four animations of eight frames, and a dialogue file of 40 single
// bubbles of 80 characters for NPC 7, as a full chapter's content would have.
fs::path writeContent() {
    const fs::path dir = fs::temp_directory_path() / ("brindlewick-bench-npc-" + std::to_string(::getpid()));
    fs::create_directories(dir / "levelsGame/levels");
    fs::create_directories(dir / "levelsGame/talking/EN");
    const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    std::ofstream table(dir / "levelsGame/levels/NPCdetail.xml");
    table << header;
    for (int n = 1; n <= kRows; ++n) {
        table << "<dict>" << intKey("number", n);
        for (const char* anim : {"stand", "talk", "act01", "act02"}) {
            const std::string a = anim;
            table << intKey((a + "start").c_str(), 1) << intKey((a + "end").c_str(), 9)
                  << intKey((a + "loops").c_str(), a == "stand" ? -1 : 1)
                  << textKey((a + "name").c_str(), "npc%02d.png");
        }
        table << "</dict>\n";
    }
    table << "</array>\n</plist>\n";
    std::ofstream talk(dir / "levelsGame/talking/EN/npc07.xml");
    talk << header;
    const std::string text(80, 'a');
    for (int d = 1; d <= kEntries; ++d)
        talk << "<dict>" << intKey("dialog", d) << intKey("mainline", 0) << intKey("type", 1)
             << textKey("name", "Mossy") << textKey("talking", text) << intKey("UIID", 1)
             << "<key>delay</key><real>1</real>" << intKey("act", 0) << intKey("btn", -1)
             << intKey("picture", -1) << intKey("iscg", 0) << intKey("color", 1) << "</dict>\n";
    talk << "</array>\n</plist>\n";
    for (int k = 1; k < 9; ++k)
        addFrame("npc0" + std::to_string(k) + ".png", 120, 200);
    addFrame("shadow01.png", 60, 20);
    addFrame("mainGame/talksign01.png", 30, 30);
    addFrame("mainGame/dialog01.png", 90, 90);
    return dir;
}

struct Stage {
    Stage() {
        // a talk logs a dozen lines; writing them is not what is measured
        stage::Log::setSink([](std::string_view) {});
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Settings::shared().clear();
        stage::DeviceLanguage::setOverride("en");
        dir = writeContent();
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(dir.string());
        scene = stage::Scene::create();
        stage::Director::getInstance()->runWithScene(scene);
        npc = Npc::create();
        npc->initNpc(7, 1);
        npc->setPosition(400, 500);
        npc->setContentSize(npc->GetSprite()->getContentSize());
        scene->addChild(npc);
    }
    ~Stage() {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::DeviceLanguage::clearOverride();
        stage::Log::setSink({});
        fs::remove_all(dir);
    }
    fs::path dir;
    stage::Scene* scene = nullptr;
    Npc* npc = nullptr;
};

// One animation change: the table read again, eight frames looked up, the animation started.
void BM_NpcAnimationChange(benchmark::State& state) {
    Stage s;
    for (auto _ : state) {
        s.npc->setNpcTalkTo();
        benchmark::DoNotOptimize(s.npc->getCurrentAnimate());
    }
}
BENCHMARK(BM_NpcAnimationChange);

// One talk: the bubble of an 80-character line built, laid out as it enters the stage and taken
// away again (the text is measured, not drawn).
void BM_NpcTalkBubble(benchmark::State& state) {
    Stage s;
    auto* layer = stage::Layer::create();
    s.scene->addChild(layer);
    s.npc->setnpcTalkLayer(layer);
    int dialog = 0;
    for (auto _ : state) {
        s.npc->setDialog(1 + dialog++ % kEntries);
        s.npc->getTalkDetail();
        s.npc->remove(s.npc->getNpcTalkType());
    }
    state.counters["bubbles"] = static_cast<double>(dialog);
}
BENCHMARK(BM_NpcTalkBubble);

} // namespace

BENCHMARK_MAIN();
