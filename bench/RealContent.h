#pragma once
// What the chapter benchmarks share: the real asset root with a clean store and no log output, every
// sheet the game loads at start, and an offscreen GL view at the design size.
#include "game/core/Keys.h"
#include "game/app/LoadingAssets.h"
#include "stage/data/Assets.h"
#include "stage/data/PropertyList.h"
#include "stage/director/Director.h"
#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/storage/Settings.h"
#include "stage/util/Log.h"

#include <cstdio>
#include <string>

namespace bench {

inline void loadSheets() {
    auto& frames = stage::SpriteFrameCache::getInstance();
    for (auto sheet : loadingAssets::sheets) frames.addSpriteFramesWithFile(std::string(sheet));
}

/// Every power owned (the first chosen) and every item in stock, on chapter 3: the chapter's HUD with
/// every button and counter, and a pause panel with every toggle.
inline void ownEverything() {
    for (const BoolKey* owned : {&keys::smoke, &keys::meteor, &keys::fire, &keys::galaxy, &keys::sun, &keys::flower})
        set(*owned, true);
    set(keys::particleChoice, 1);
    set(keys::helper, true);
    set(keys::helpItemNumber, 2);
    set(keys::quiteStart, true);
    set(keys::quiteItemNumber, 3);
    set(keys::relive, true);
    set(keys::reliveItemNumber, 4);
    set(keys::CurrentChapter, 3);
}

/// The real content for one benchmark: level 1 stored as the current level; everything cached is
/// dropped again at the end.
struct RealContent {
    RealContent() {
        stage::Log::setSink([](std::string_view) {});
        stage::Director::resetForTests();
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::Settings::shared().clear();
        set(keys::CurrentLevels, 1);
    }
    ~RealContent() {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::TextureCache::getInstance().removeAllTextures();
        stage::Log::setSink({});
    }
    RealContent(const RealContent&) = delete;
    RealContent& operator=(const RealContent&) = delete;
};

/// An offscreen GL view at 852 x 1136; false when this machine cannot make one.
inline bool offscreenView() {
    stage::SdlPlatformOptions offscreen;
    offscreen.offscreen = true;
    stage::installSdlPlatform(offscreen);
    stage::Director* director = stage::Director::getInstance();
    director->setView(stage::View::create("Brindlewick"));
    director->setDesignResolutionSize(852, 1136, stage::ResolutionPolicy::FixedHeight);
    return director->getView()->renderer() != nullptr;
}

/// The chapter (1 to 10) of `level` whose setting file places the most rows below its "maxblock"
/// (with `litOnly`, the characters and blocks only: coins carry no light), or 0 when the level has no
/// content; the story flags those rows name are stored true, so that every one of them is placed.
inline int busiestChapter(int level, int& placed, bool litOnly = false) {
    int best = 0;
    placed = -1;
    char path[64];
    std::snprintf(path, sizeof path, "levelsGame/levels/level%02d.xml", level);
    stage::PropertyList entries = stage::PropertyList::load(path);
    for (size_t i = 0; i < entries.size(); ++i) {
        auto entry = entries.row(i);
        const int chapter = entry.getInt("level"); // a chapter entry is keyed by "level"
        if (chapter < 1 || chapter > 10) continue;
        std::snprintf(path, sizeof path, "levelsGame/levels/setting%02d.xml", 10 * level + chapter);
        stage::PropertyList rows = stage::PropertyList::load(path);
        int count = 0;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows.row(r).getInt("block") < entry.getInt("maxblock") && (!litOnly || rows.row(r).getInt("crush") != 3))
                ++count;
        if (count > placed) {
            placed = count;
            best = chapter;
        }
    }
    if (best == 0) return 0;
    std::snprintf(path, sizeof path, "levelsGame/levels/setting%02d.xml", 10 * level + best);
    stage::PropertyList rows = stage::PropertyList::load(path);
    for (size_t r = 0; r < rows.size(); ++r) {
        auto row = rows.row(r);
        const std::string name = row.getString("name");
        if (row.getInt("npc") > 0 && name.size() > 1 && name != "onlyCreateOneTime") set(keys::flag(name), true);
    }
    return best;
}

} // namespace bench
