#pragma once

#include "stage/audio/AudioBackend.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace stage {

/// The backend on a sound device, through SDL2_mixer. Decoded effects and music stay cached until the
/// backend is destroyed; destroying it closes the device (do that before SDL_Quit). Pitch is not
/// supported by the mixer and is ignored; pan and gain are applied per channel.
class MixerAudio : public AudioBackend {
  public:
    /// Opens the default device; nothing, with the reason in `error`, when there is none.
    static std::unique_ptr<MixerAudio> open(std::string& error);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    const char* name() const override { return "mixer"; }

    bool preloadEffect(const std::string& path, const std::string& file, std::string& error) override;
    bool playEffect(unsigned id, const std::string& path, const std::string& file, bool loop, float pitch,
                    float pan, float gain, std::string& error) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    bool preloadMusic(const std::string& path, const std::string& file, std::string& error) override;
    bool playMusic(const std::string& path, const std::string& file, bool loop, std::string& error) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    bool isMusicPlaying() const override;
    void setMuted(bool muted) override;

  private:
    MixerAudio() = default;
    Mix_Chunk* chunk(const std::string& file, std::string& error);
    _Mix_Music* music(const std::string& file, std::string& error);

    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, _Mix_Music*> musics_;
    void applyMusicVolume();
    void applyChannelVolume(int channel);

    std::vector<unsigned> channelIds_; // the effect id each channel was last started for
    std::vector<float> channelGains_;  // and its gain, heard again when unmuted
    float musicVolume_ = 1;
    bool muted_ = false;
};

} // namespace stage
