#pragma once

#include "stage/audio/AudioBackend.h"

#include <set>
#include <string>
#include <vector>

namespace stage {

/// The backend without a device (headless runs, tests, no sound card): plays nothing and records
/// what it was asked, so tests can check what the game wanted to hear. Time does not pass for it:
/// music plays until stopped or replaced.
class SilentAudio : public AudioBackend {
  public:
    /// One call as it arrived.
    struct Call {
        enum class Kind {
            PreloadEffect,
            PlayEffect,
            StopEffect,
            StopAllEffects,
            PreloadMusic,
            PlayMusic,
            StopMusic,
            MusicVolume,
            Muted
        };
        Kind kind = Kind::PlayEffect;
        std::string path; // asset path (empty for stops and the volume)
        unsigned id = 0;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1, volume = 1;
        bool muted = false; // Muted: the new state; PlayEffect and PlayMusic: started unheard
    };

    const char* name() const override { return "silent"; }

    bool preloadEffect(const std::string& path, const std::string& file, std::string& error) override;
    bool playEffect(unsigned id, const std::string& path, const std::string& file, bool loop, float pitch,
                    float pan, float gain, std::string& error) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool preloadMusic(const std::string& path, const std::string& file, std::string& error) override;
    bool playMusic(const std::string& path, const std::string& file, bool loop, std::string& error) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override { return musicPlaying_; }
    void setMuted(bool muted) override;

    /// Every call so far, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    /// The asset path of the music played last ("" when none was), whether it loops, the volume.
    const std::string& lastMusicPath() const { return musicPath_; }
    bool musicLoops() const { return musicLoop_; }
    float musicVolume() const { return musicVolume_; }
    bool muted() const { return muted_; }
    /// What a listener would hear of the music now: its volume, or 0 when muted or stopped.
    float heardMusicVolume() const { return musicPlaying_ && !muted_ ? musicVolume_ : 0; }
    /// The effects started so far, oldest first (asset paths).
    std::vector<std::string> playedEffects() const;
    /// Ids of looping effects not stopped yet.
    const std::set<unsigned>& loopingEffects() const { return looping_; }
    void clearCalls() { calls_.clear(); }

  private:
    std::vector<Call> calls_;
    std::set<unsigned> looping_;
    std::string musicPath_;
    bool musicLoop_ = false;
    bool musicPlaying_ = false;
    float musicVolume_ = 1;
    bool muted_ = false;
};

} // namespace stage
