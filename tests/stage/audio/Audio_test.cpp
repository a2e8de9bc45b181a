/*
 * Plays effects and music through Audio with the silent backend, which records each request
 * instead of making a sound. Audio looks paths up in the asset roots and keeps the volume and mute
 * state itself, passing both on to whichever backend is installed. The tests ask through Audio and
 * then read the backend's record, so start(true) must come before silent() is used.
 */
#include "stage/audio/Audio.h"
#include "stage/audio/SilentAudio.h"
#include "stage/util/LogCapture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace stage;
namespace fs = std::filesystem;

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders, which TearDown deletes.
        dir = fs::temp_directory_path() / ("brindlewick-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sounds/music");
        for (const char* f :
             {"sounds/jump.wav", "sounds/coin.wav", "sounds/music/level1.mp3", "sounds/music/title.mp3"})
            std::ofstream(dir / f) << "RIFF";
        assets.setBaseRoot(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    Assets assets;
};

} // namespace

TEST_F(AudioTest, TheSilentBackendRecordsWhatTheGameAskedFor) {
    Audio audio(assets);
    audio.start(true);
    SilentAudio* silent = audio.silent();
    ASSERT_NE(silent, nullptr);

    audio.preloadEffect("sounds/jump.wav");
    unsigned jump = audio.playEffect("sounds/jump.wav");
    // After the path come loop, pitch, pan and gain, as the recorded call below confirms.
    unsigned coin = audio.playEffect("sounds/coin.wav", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(jump, 0u);
    EXPECT_NE(coin, jump);
    // The preloaded effect is listed once, for its playback: preloading does not count as playing.
    EXPECT_EQ(silent->playedEffects(), (std::vector<std::string>{"sounds/jump.wav", "sounds/coin.wav"}));
    const SilentAudio::Call& last = silent->calls().back();
    EXPECT_TRUE(last.loop);
    EXPECT_FLOAT_EQ(last.pitch, 1.5f);
    EXPECT_FLOAT_EQ(last.pan, -0.5f);
    EXPECT_FLOAT_EQ(last.gain, 0.25f);
    // Only the looping effect is kept here, under the id that playEffect returned and stopEffect
    // takes.
    EXPECT_EQ(silent->loopingEffects(), (std::set<unsigned>{coin}));
    audio.stopEffect(coin);
    EXPECT_TRUE(silent->loopingEffects().empty());

    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("sounds/music/level1.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(silent->lastMusicPath(), "sounds/music/level1.mp3");
    EXPECT_TRUE(silent->musicLoops());
    audio.setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(silent->musicVolume(), 0.4f);
    // Volumes are held within 0 to 1, so 3 becomes 1 and -1 below becomes 0.
    audio.setBackgroundMusicVolume(3);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1);
    audio.setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    // The volume belongs to Audio: a new backend gets it.
    audio.setBackgroundMusicVolume(0.7f);
    audio.setBackend(std::make_unique<SilentAudio>());
    EXPECT_FLOAT_EQ(audio.silent()->musicVolume(), 0.7f);
}

TEST_F(AudioTest, MissingOrRefusedFilesLogOnceAndPlayNothing) {
    Audio audio(assets);
    audio.start(true);
    // Music has to be playing before the missing track is asked for, or the check that it stops
    // would prove nothing. The capture starts after this, so it holds only the complaints.
    audio.playBackgroundMusic("sounds/music/title.mp3", true);
    LogCapture capture;
    // An effect that cannot be found gives id 0, which a real playback must not use.
    EXPECT_EQ(audio.playEffect("sounds/missing.wav"), 0u);
    EXPECT_EQ(audio.playEffect("sounds/missing.wav"), 0u);
    audio.preloadEffect("../outside.wav");
    audio.playBackgroundMusic("sounds/music/none.mp3", true);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying()) << "the old music stops even when the new one is missing";
    EXPECT_TRUE(audio.silent()->playedEffects().empty());
    // The whole log is compared. The missing effect was asked for twice but has one line, and a
    // path that leaves the root gets a message of its own.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "audio: sounds/missing.wav: not found in the asset roots",
                                   "audio: ../outside.wav: refused, the path leaves the asset root",
                                   "audio: sounds/music/none.mp3: not found in the asset roots",
                               }));
}

TEST_F(AudioTest, MutingSilencesEverythingButLetsItGoOn) {
    Audio audio(assets);
    audio.start(true);
    EXPECT_FALSE(audio.isMuted());
    audio.playBackgroundMusic("sounds/music/level1.mp3", true);
    audio.setBackgroundMusicVolume(0.8f);
    unsigned loop = audio.playEffect("sounds/coin.wav", true);

    audio.setMuted(true);
    SilentAudio* silent = audio.silent();
    EXPECT_TRUE(audio.isMuted());
    EXPECT_TRUE(silent->muted());
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the music goes on unheard";
    // There are two volumes: the one the game set, which muting leaves alone, and the one heard,
    // which is 0 while muted.
    EXPECT_FLOAT_EQ(silent->heardMusicVolume(), 0);
    EXPECT_EQ(silent->loopingEffects(), (std::set<unsigned>{loop}));
    // what the game asks while muted still happens, unheard
    audio.setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(silent->heardMusicVolume(), 0);
    EXPECT_NE(audio.playEffect("sounds/jump.wav"), 0u);
    EXPECT_TRUE(silent->calls().back().muted);
    // The record is emptied first, so any call after the repeated setMuted would be seen.
    silent->clearCalls();
    audio.setMuted(true);
    EXPECT_TRUE(silent->calls().empty()) << "muting twice tells the backend once";

    // a backend installed while muted starts muted, with the volume the game set
    audio.setBackend(std::make_unique<SilentAudio>());
    // The pointer has to be fetched again, because the one from before does not point to the
    // backend now installed.
    silent = audio.silent();
    EXPECT_TRUE(silent->muted());
    EXPECT_FLOAT_EQ(silent->musicVolume(), 0.5f);

    audio.playBackgroundMusic("sounds/music/title.mp3", true);
    // The music was started while muted and must become audible without being started again.
    audio.setMuted(false);
    EXPECT_FALSE(silent->muted());
    EXPECT_FLOAT_EQ(silent->heardMusicVolume(), 0.5f) << "heard again at the volume set while muted";
    audio.playEffect("sounds/jump.wav");
    // Each call records whether it was made while muted, so an effect played after unmuting is
    // marked as heard.
    EXPECT_FALSE(silent->calls().back().muted);
}
