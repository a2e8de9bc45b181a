/*
 * Stands in for a sound device by appending a record of each request to one list and reporting
 * success. Beside that list it tracks the current state: looping ids, last music, volume and mute.
 * Clearing the list leaves this state untouched.
 */
#include "stage/audio/SilentAudio.h"

namespace stage {

bool SilentAudio::preloadEffect(const std::string& path, const std::string&, std::string&) {
    Call c;
    c.kind = Call::Kind::PreloadEffect;
    c.path = path;
    calls_.push_back(c);
    return true;
}

// The file on disk is never opened, so a missing one goes unnoticed here.
bool SilentAudio::playEffect(unsigned id, const std::string& path, const std::string&, bool loop, float pitch,
                             float pan, float gain, std::string&) {
    Call c;
    c.kind = Call::Kind::PlayEffect;
    c.path = path;
    c.id = id;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    c.muted = muted_;
    calls_.push_back(c);
    // One-shot effects are not tracked, as nothing here would mark their end.
    if (loop)
        looping_.insert(id);
    return true;
}

// Recorded even when the id is unknown; erasing an absent id does nothing.
void SilentAudio::stopEffect(unsigned id) {
    Call c;
    c.kind = Call::Kind::StopEffect;
    c.id = id;
    calls_.push_back(c);
    looping_.erase(id);
}

void SilentAudio::stopAllEffects() {
    Call c;
    c.kind = Call::Kind::StopAllEffects;
    calls_.push_back(c);
    looping_.clear();
}

bool SilentAudio::preloadMusic(const std::string& path, const std::string&, std::string&) {
    Call c;
    c.kind = Call::Kind::PreloadMusic;
    c.path = path;
    calls_.push_back(c);
    return true;
}

bool SilentAudio::playMusic(const std::string& path, const std::string&, bool loop, std::string&) {
    Call c;
    c.kind = Call::Kind::PlayMusic;
    c.path = path;
    c.loop = loop;
    c.muted = muted_;
    calls_.push_back(c);
    musicPath_ = path;
    musicLoop_ = loop;
    musicPlaying_ = true;
    return true;
}

// The path and loop flag stay, so the last music can still be queried after a stop.
void SilentAudio::stopMusic() {
    Call c;
    c.kind = Call::Kind::StopMusic;
    calls_.push_back(c);
    musicPlaying_ = false;
}

// Kept exactly as passed, without clamping to 0 to 1.
void SilentAudio::setMusicVolume(float volume) {
    Call c;
    c.kind = Call::Kind::MusicVolume;
    c.volume = volume;
    calls_.push_back(c);
    musicVolume_ = volume;
}

void SilentAudio::setMuted(bool muted) {
    Call c;
    c.kind = Call::Kind::Muted;
    c.muted = muted;
    calls_.push_back(c);
    muted_ = muted;
}

// Includes effects started while muted, but none from before the last `clearCalls()`.
std::vector<std::string> SilentAudio::playedEffects() const {
    std::vector<std::string> out;
    for (const Call& c : calls_)
        if (c.kind == Call::Kind::PlayEffect)
            out.push_back(c.path);
    return out;
}

} // namespace stage
