/*
 * Turns an asset path into sound in two steps: the path is resolved to a file through the assets,
 * then the file goes to the installed backend. A failure at either step is logged through one
 * shared set of reported paths. A silent backend stands in whenever no device is used, so the
 * methods call the backend without a null check. Volume and mute are kept here and outlive any
 * backend.
 */
#include "stage/audio/Audio.h"

#include "stage/audio/MixerAudio.h"
#include "stage/audio/SilentAudio.h"
#include "stage/util/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace stage {

Audio::Audio(const Assets& assets) : assets_(assets), backend_(std::make_unique<SilentAudio>()) {}

Audio::~Audio() = default;

Audio& Audio::shared() {
    // Never destroyed: closing the device after SDL has shut down at exit would crash.
    static Audio* audio = new Audio;
    return *audio;
}

void Audio::start(bool headless) {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (headless || (driver && std::strcmp(driver, "dummy") == 0)) {
        setBackend(nullptr);
        return;
    }
    std::string error;
    if (auto mixer = MixerAudio::open(error)) {
        setBackend(std::move(mixer));
        return;
    }
    logWarning("audio: no sound device (%s); playing silently", error.c_str());
    setBackend(nullptr);
}

void Audio::shutdown() {
    setBackend(nullptr);
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old device must close before a new one opens.
    backend_.reset();
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
    // Hands over the volume and mute chosen under the previous backend; this is what lets setMuted
    // take effect when called before start.
    backend_->setMusicVolume(musicVolume_);
    if (muted_)
        backend_->setMuted(true);
}

void Audio::setMuted(bool muted) {
    if (muted == muted_)
        return;
    muted_ = muted;
    backend_->setMuted(muted);
}

SilentAudio* Audio::silent() {
    return dynamic_cast<SilentAudio*>(backend_.get());
}

void Audio::reportOnce(const std::string& path, const std::string& line) {
    // The insert succeeds only for a path not yet in the set, so a file that failed to preload is
    // not logged again when it later fails to play.
    if (reported_.insert(path).second)
        logError("audio: " + line);
}

std::optional<std::string> Audio::resolve(std::string_view path) {
    std::string error;
    auto file = assets_.fullPath(path, error);
    if (!file)
        reportOnce(std::string(path), error);
    return file;
}

unsigned Audio::playEffect(std::string_view path, bool loop, float pitch, float pan, float gain) {
    auto file = resolve(path);
    if (!file)
        return 0;
    unsigned id = nextId_++;
    // With a 32-bit counter, the id after 4294967295 wraps to 0, which callers read as nothing
    // playing, so counting resumes at 1. A failed start still uses up its id.
    if (nextId_ == 0)
        nextId_ = 1;
    std::string error, name(path);
    if (!backend_->playEffect(id, name, *file, loop, pitch, pan, gain, error)) {
        reportOnce(name, name + ": cannot be played (" + error + ")");
        return 0;
    }
    return id;
}

void Audio::stopEffect(unsigned id) {
    if (id != 0)
        backend_->stopEffect(id);
}

void Audio::stopAllEffects() {
    backend_->stopAllEffects();
}

void Audio::preloadEffect(std::string_view path) {
    auto file = resolve(path);
    if (!file)
        return;
    std::string error, name(path);
    if (!backend_->preloadEffect(name, *file, error))
        reportOnce(name, name + ": cannot be decoded (" + error + ")");
}

void Audio::playBackgroundMusic(std::string_view path, bool loop) {
    auto file = resolve(path);
    if (!file) {
        backend_->stopMusic();
        return;
    }
    std::string error, name(path);
    if (!backend_->playMusic(name, *file, loop, error)) {
        // Makes a file that cannot be played end like a missing one: the old track does not play
        // on.
        backend_->stopMusic();
        reportOnce(name, name + ": cannot be played (" + error + ")");
    }
}

void Audio::stopBackgroundMusic() {
    backend_->stopMusic();
}

void Audio::preloadBackgroundMusic(std::string_view path) {
    auto file = resolve(path);
    if (!file)
        return;
    std::string error, name(path);
    if (!backend_->preloadMusic(name, *file, error))
        reportOnce(name, name + ": cannot be decoded (" + error + ")");
}

void Audio::setBackgroundMusicVolume(float volume) {
    // Every comparison with NaN is false, so clamp would let it through to be stored and passed to
    // each later backend.
    if (std::isnan(volume)) {
        logWarning("audio: music volume NaN ignored");
        return;
    }
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

} // namespace stage
