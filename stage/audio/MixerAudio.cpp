/*
 * Plays effects and music through SDL_mixer. Each file is decoded on first use and kept in a map
 * keyed by its path on disk, so preloading and playing share one copy. An effect takes the first
 * idle channel, and the id stored for that channel is how a later stop finds it. Requested volumes
 * are stored apart from the mute flag, and the two are combined only when a volume is sent to the
 * mixer.
 */
#include "stage/audio/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>

namespace stage {

namespace {
// Upper limit of effects heard at once; with all 32 playing, the next one is refused.
constexpr int kChannels = 32;
}

// The object is created only once the device is open, so a failure before that must undo the
// earlier steps here: its destructor will not run.
std::unique_ptr<MixerAudio> MixerAudio::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Formats that fail to initialise only matter when a file needs them; the load then says so.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudio> mixer(new MixerAudio);
    int channels = Mix_AllocateChannels(kChannels);
    // Sized by what the mixer really allocated, since the channel number is the index into both
    // vectors.
    mixer->channelIds_.assign(static_cast<size_t>(std::max(channels, 0)), 0);
    mixer->channelGains_.assign(mixer->channelIds_.size(), 1.0f);
    return mixer;
}

// Order matters: playback stops before the sounds are freed, and they are freed before the device
// closes.
MixerAudio::~MixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : chunks_)
        Mix_FreeChunk(c);
    for (auto& [file, m] : musics_)
        Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The cache owns the returned chunk, so callers must not free it. A failed load is not stored, and
// the next call tries the file again.
Mix_Chunk* MixerAudio::chunk(const std::string& file, std::string& error) {
    auto it = chunks_.find(file);
    if (it != chunks_.end())
        return it->second;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    // Closed here rather than by the mixer: it leaks the stream when decoding fails.
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (!c) {
        error = Mix_GetError();
        return nullptr;
    }
    chunks_.emplace(file, c);
    return c;
}

_Mix_Music* MixerAudio::music(const std::string& file, std::string& error) {
    auto it = musics_.find(file);
    if (it != musics_.end())
        return it->second;
    Mix_Music* m = Mix_LoadMUS(file.c_str());
    if (!m) {
        error = Mix_GetError();
        return nullptr;
    }
    musics_.emplace(file, m);
    return m;
}

bool MixerAudio::preloadEffect(const std::string&, const std::string& file, std::string& error) {
    return chunk(file, error) != nullptr;
}

// Plays no effect by cutting off another: without an idle channel it fails.
bool MixerAudio::playEffect(unsigned id, const std::string&, const std::string& file, bool loop, float,
                            float pan, float gain, std::string& error) {
    Mix_Chunk* c = chunk(file, error);
    if (!c)
        return false;
    int channel = -1;
    for (int i = 0; i < static_cast<int>(channelIds_.size()); ++i) {
        if (!Mix_Playing(i)) {
            channel = i;
            break;
        }
    }
    if (channel < 0) {
        error = "all " + std::to_string(channelIds_.size()) + " channels are busy";
        return false;
    }
    // Volume and panning belong to the channel: set them before it starts, for every effect.
    channelGains_[static_cast<size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
    applyChannelVolume(channel);
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives 127 left and 255
    // right.
    auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p));
    auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p));
    Mix_SetPanning(channel, left, right);
    if (Mix_PlayChannel(channel, c, loop ? -1 : 0) < 0) {
        error = Mix_GetError();
        return false;
    }
    // Stored only after a successful start; it replaces the id of the channel's previous effect.
    channelIds_[static_cast<size_t>(channel)] = id;
    return true;
}

// A channel keeps its id after its effect has ended, hence the check that it is still playing.
void MixerAudio::stopEffect(unsigned id) {
    for (size_t i = 0; i < channelIds_.size(); ++i) {
        if (channelIds_[i] == id && Mix_Playing(static_cast<int>(i)))
            Mix_HaltChannel(static_cast<int>(i));
    }
}

void MixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
}

bool MixerAudio::preloadMusic(const std::string&, const std::string& file, std::string& error) {
    return music(file, error) != nullptr;
}

// The file is loaded before the current track is halted, so a failed load leaves that track
// playing.
bool MixerAudio::playMusic(const std::string&, const std::string& file, bool loop, std::string& error) {
    Mix_Music* m = music(file, error);
    if (!m)
        return false;
    // Halting first keeps a fading track from blocking the new one.
    Mix_HaltMusic();
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
        error = Mix_GetError();
        return false;
    }
    return true;
}

void MixerAudio::stopMusic() {
    Mix_HaltMusic();
}

void MixerAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume();
}

// Channel gains are resent too, so a loop started while muted becomes audible at its own gain.
void MixerAudio::setMuted(bool muted) {
    muted_ = muted;
    applyMusicVolume();
    for (int i = 0; i < static_cast<int>(channelGains_.size()); ++i)
        applyChannelVolume(i);
}

// Adding 0.5 rounds to the nearest step: with a maximum of 128, volume 0.7 gives 89.6 and is sent
// as 90.
void MixerAudio::applyMusicVolume() {
    Mix_VolumeMusic(muted_ ? 0 : static_cast<int>(musicVolume_ * MIX_MAX_VOLUME + 0.5f));
}

void MixerAudio::applyChannelVolume(int channel) {
    float gain = channelGains_[static_cast<size_t>(channel)];
    Mix_Volume(channel, muted_ ? 0 : static_cast<int>(gain * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudio::isMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

} // namespace stage
