#pragma once

// What the actor tests share: a fresh headless director with a running scene, the sprite-frame cache
// holding only the frames a test names (made in code, any size), the asset search path pointing at
// the small fixture tables next to this file, and a silent sound backend that records the effects.

#include "stage/audio/Audio.h"
#include "stage/audio/SilentAudio.h"
#include "stage/data/Assets.h"
#include "stage/director/Director.h"
#include "stage/render/Image.h"
#include "stage/render/SpriteFrame.h"
#include "stage/render/SpriteFrameCache.h"
#include "stage/render/Texture.h"
#include "stage/scene/Scene.h"
#include "stage/scheduler/Scheduler.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace actortest {

inline constexpr float kStep = 1.0f / 60;

class ActorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/actors/fixtures");
        stage::Audio::shared().setBackend(nullptr);
        scene = stage::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        stage::Director::resetForTests();
        stage::SpriteFrameCache::getInstance().removeSpriteFrames();
        stage::Assets::shared().clear();
        stage::Assets::shared().setBaseRoot(BRINDLEWICK_ASSET_ROOT);
        stage::Audio::shared().setBackend(nullptr);
    }

    static stage::Director* director() { return stage::Director::getInstance(); }
    static float timeScale() { return director()->getScheduler()->getTimeScale(); }
    static void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            director()->mainLoop(kStep);
    }

    /// Puts a frame of the given untrimmed size into the cache under `name`.
    static stage::SpriteFrame* addFrame(const std::string& name, float width = 80, float height = 120) {
        stage::Image image;
        image.width = image.height = 2;
        image.rgba.assign(2 * 2 * 4, 255);
        auto texture = stage::Texture::createFromImage(image, name);
        stage::SpriteFrame* frame = stage::SpriteFrame::create(texture, stage::Rect(0, 0, 2, 2), false,
                                                               stage::Vec2(0, 0), stage::Size(width, height));
        stage::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        return frame;
    }
    static stage::SpriteFrame* frame(const std::string& name) {
        return stage::SpriteFrameCache::getInstance().findSpriteFrame(name);
    }
    static std::vector<std::string> playedEffects() {
        return stage::Audio::shared().silent()->playedEffects();
    }

    stage::Scene* scene = nullptr;
};

} // namespace actortest
