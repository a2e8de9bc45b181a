#pragma once

#include "stage/audio/AudioBackend.h"
#include "stage/data/Assets.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace stage {

class SilentAudio;

/// Sound effects and background music by asset path. Paths are looked up through `Assets`; a file
/// that is missing, refused or cannot be decoded logs one line naming it (once per path) and plays
/// nothing. Behind it sits a backend: the mixer on a device, or the silent one (headless runs, tests,
/// no device), which records what was asked. The music volume belongs to `Audio` and survives a
/// change of backend. Not thread-safe.
class Audio {
  public:
    /// A silent `Audio` reading through `assets` (which must outlive it).
    explicit Audio(const Assets& assets = Assets::shared());
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The process-wide instance the game plays through. Silent until `start`.
    static Audio& shared();

    /// Opens the sound device, unless `headless` or SDL_AUDIODRIVER is "dummy"; without a device
    /// (logged) the silent backend stays.
    void start(bool headless);
    /// Closes the device and goes silent. The runner calls it before SDL shuts down.
    void shutdown();
    /// Replaces the backend (tests); null installs a fresh silent one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    /// The silent backend when it is the one in use, else null.
    SilentAudio* silent();

    /// Starts an effect; its id (never 0) for `stopEffect`, or 0 when nothing plays. `pan` is -1 (left)
    /// to 1 (right), `gain` 0 to 1. The mixer ignores `pitch`.
    unsigned playEffect(std::string_view path, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void preloadEffect(std::string_view path);

    /// Replaces the music. With a missing file the old music stops and nothing plays.
    void playBackgroundMusic(std::string_view path, bool loop = false);
    void stopBackgroundMusic();
    void preloadBackgroundMusic(std::string_view path);
    /// 0 to 1; values outside are clamped, a NaN is ignored.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    bool isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

    /// Silences the music and every effect, or lets them be heard again. Nothing else changes: what
    /// plays goes on playing, the music volume stays, and a new backend gets the state (like the
    /// volume). Unmuted at first; the runner restores the player's choice before `start`.
    void setMuted(bool muted);
    bool isMuted() const { return muted_; }

  private:
    std::optional<std::string> resolve(std::string_view path);
    void reportOnce(const std::string& path, const std::string& line);

    const Assets& assets_;
    std::unique_ptr<AudioBackend> backend_;
    std::set<std::string> reported_;
    unsigned nextId_ = 1;
    float musicVolume_ = 1;
    bool muted_ = false;
};

} // namespace stage
