#pragma once

// What the story and set-piece tests share: the chapter fixture with the files under fixtures/story
// in front of it. Level 1 there holds chapter 1 (type 1, the black hole), chapter 4 (type 4, a
// performance) and chapter 5 (type 10, a flying chapter won at 3000), each on the platforms of the
// common fixture; level 2 holds the devil's cave -15 (type 2) with its hidden opening; the
// characters the steps address are made in code.

#include "game/actors/Npc.h"
#include "game/chapter/MainGame.h"
#include "tests/game/chapter/ChapterFixture.h"

namespace chaptertest {

class StoryFixture : public ChapterFixture {
  protected:
    void SetUp() override {
        ChapterFixture::SetUp();
        stage::Assets::shared().addOverrideRoot(BRINDLEWICK_SOURCE_DIR "/tests/game/chapter/fixtures/story");
    }
    /// A character with `key` pending, as a closed bubble leaves it.
    static Npc* posting(MainGame* game, int key, stage::Vec2 at = stage::Vec2(300, 400)) {
        Npc* character = addCharacter(game, 1, 1, at);
        character->setNpcKeys(key);
        return character;
    }
};

} // namespace chaptertest
