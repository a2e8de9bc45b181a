#pragma once
// What the chapter benchmarks share: the real asset root with a clean store and no log output, every
// sheet the game loads at start, and an offscreen GL view at the design size.
#include "game/app/Keys.h"
#include "game/app/LoadingAssets.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/platform/SdlPlatform.h"
#include "stage/platform/View.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/TextureCache.h"
#include "stage/storage/Settings.h"
#include "stage/util/Log.h"

#include <string>

namespace bench {

inline void loadSheets() {
    auto& frames = stage::SpriteFrameCache::getInstance();
    for (auto sheet : loadingAssets::sheets) frames.addSpriteFramesWithFile(std::string(sheet));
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

} // namespace bench
