/*
 * Drives the mixer wrapper through one long scenario: opening, effects, undecodable files, music,
 * muting and teardown. The steps share one mixer, one error string and one temporary folder, so
 * their order matters. The volume checks read SDL_mixer channels 0 and 1, which the later effects
 * get only because all earlier ones were stopped. If no audio device opens, the test skips itself.
 */
#include "stage/audio/MixerAudio.h"

#include <SDL_mixer.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace stage;
namespace fs = std::filesystem;

namespace {

// A mono 16-bit WAV of `samples` silent samples at 22050 Hz.
void writeWav(const fs::path& path, std::uint32_t samples) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size counts what follows its own field: 36 header bytes plus two bytes a sample, so
    // 110250 samples give 220536.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        u16(0);
}

} // namespace

// Runs on SDL's dummy driver, so the real mixer calls are exercised without a sound card.
TEST(MixerAudio, PlaysStopsAndRefusesUndecodableFiles) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied because the setenv call below may invalidate the pointer that getenv returned.
    std::string savedDriver = driver ? driver : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto mixer = MixerAudio::open(error);
    // Put back before the skip, so a skipped run restores the environment too.
    if (driver)
        ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
    if (!mixer)
        GTEST_SKIP() << "no audio driver: " << error;

    fs::path dir = fs::temp_directory_path() / ("brindlewick-mixer-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Five seconds of sound, so effects and music don't run out while the checks are made.
    writeWav(dir / "tone.wav", 22050 * 5);
    std::ofstream(dir / "bad.wav") << "not a sound";
    std::string tone = (dir / "tone.wav").string(), bad = (dir / "bad.wav").string();

    EXPECT_TRUE(mixer->preloadEffect("tone.wav", tone, error)) << error;
    EXPECT_TRUE(mixer->playEffect(1, "tone.wav", tone, true, 2.0f, -1.0f, 0.5f, error)) << error;
    EXPECT_TRUE(mixer->playEffect(2, "tone.wav", tone, false, 1.0f, 1.0f, 1.0f, error)) << error;
    mixer->stopEffect(1);
    mixer->stopEffect(99);
    mixer->stopAllEffects();

    EXPECT_FALSE(mixer->preloadEffect("bad.wav", bad, error));
    EXPECT_FALSE(error.empty());
    // Emptied so the next check proves that playEffect filled it, not the preload before it.
    error.clear();
    EXPECT_FALSE(mixer->playEffect(3, "bad.wav", bad, false, 1, 0, 1, error));
    EXPECT_FALSE(error.empty());

    EXPECT_TRUE(mixer->playMusic("tone.wav", tone, true, error)) << error;
    EXPECT_TRUE(mixer->isMusicPlaying());
    mixer->setMusicVolume(0.5f);

    // muted, nothing is heard but everything goes on; unmuted, each volume comes back
    EXPECT_TRUE(mixer->playEffect(4, "tone.wav", tone, true, 1, 0, 0.5f, error)) << error; // channel 0
    mixer->setMuted(true);
    // Passing -1 reads a volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    EXPECT_TRUE(mixer->isMusicPlaying());
    EXPECT_TRUE(mixer->playEffect(5, "tone.wav", tone, false, 1, 0, 1, error)) << error; // channel 1
    EXPECT_EQ(Mix_Volume(1, -1), 0);
    mixer->setMusicVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    mixer->setMuted(false);
    // The 0.25 set while muted was remembered and is applied now: 128 / 4 = 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(1, -1), MIX_MAX_VOLUME);
    mixer->stopAllEffects();

    mixer->stopMusic();
    EXPECT_FALSE(mixer->isMusicPlaying());
    EXPECT_FALSE(mixer->playMusic("bad.wav", bad, false, error));

    // Destroyed before the folder goes, so no sound file is deleted while the mixer may still use
    // it.
    mixer.reset();
    fs::remove_all(dir);
}
