#pragma once

#include <string>

namespace stage {

/// What plays the sounds `Audio` asks for: the mixer on a device, or the silent recorder.
/// Paths come resolved (the asset path for messages and records, the file on disk to open).
/// Calls that fail return false with the reason in `error`; `Audio` logs it.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    /// "mixer" or "silent".
    virtual const char* name() const = 0;

    /// Decodes an effect now so its first play does not wait.
    virtual bool preloadEffect(const std::string& path, const std::string& file, std::string& error) = 0;
    /// Starts effect `id` (chosen by `Audio`). `pan` is -1 (left) to 1 (right), `gain` 0 to 1.
    virtual bool playEffect(unsigned id, const std::string& path, const std::string& file, bool loop,
                            float pitch, float pan, float gain, std::string& error) = 0;
    /// Stops effect `id` if it still plays; ids of finished effects are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;

    virtual bool preloadMusic(const std::string& path, const std::string& file, std::string& error) = 0;
    /// Replaces the music that plays.
    virtual bool playMusic(const std::string& path, const std::string& file, bool loop,
                           std::string& error) = 0;
    virtual void stopMusic() = 0;
    /// 0 to 1.
    virtual void setMusicVolume(float volume) = 0;
    virtual bool isMusicPlaying() const = 0;
    /// While muted nothing is heard, but everything goes on as if it were: music keeps playing (it
    /// is heard again from where it got to), effects start and loop, volumes are kept for later.
    virtual void setMuted(bool muted) = 0;
};

} // namespace stage
