#pragma once
// What the game's scene tests share: sprite frames made in code, and the engine put back between
// tests.
#include "stage/audio/Audio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/storage/Settings.h"
#include "stage/util/DeviceLanguage.h"

#include <string>

namespace gametest {

/// A sprite frame `name` in the frame cache with the content size `width` x `height`, over a white
/// 2 x 2 texture: enough for every placement by size, and nothing to load.
inline void addFrame(const std::string& name, float width, float height) {
    stage::Image image;
    image.width = image.height = 2;
    image.rgba.assign(2 * 2 * 4, 255);
    auto texture = stage::Texture::createFromImage(image, name);
    stage::SpriteFrame* frame = stage::SpriteFrame::create(texture, stage::Rect(0, 0, 2, 2), false,
                                                           stage::Vec2(0, 0), stage::Size(width, height));
    stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
}

/// The engine as the test binary found it: no scene, no frames, the built asset root, no sound
/// device, an empty store and the real device language.
inline void resetEngine() {
    stage::Director::resetForTests();
    stage::SpriteFrameCache::getInstance().removeSpriteFrames();
    stage::Assets::shared().clear();
    stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
    stage::Audio::shared().setBackend(nullptr);
    stage::Settings::shared().clear();
    stage::DeviceLanguage::clearOverride();
}

} // namespace gametest
