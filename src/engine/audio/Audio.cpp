/*
 * Holds the state of the music and both volumes itself and passes changes on to a backend, which
 * may be absent. A playback or volume call is recorded if recording is on, updates the fields and
 * only then reaches the backend, so the state reads the same with or without a sound device. A
 * backend installed through attachLateBackend is brought up to date from those fields, while
 * setBackend only swaps the pointer.
 */
#include "engine/audio/Audio.h"

#include "engine/media/FileUtils.h"

namespace eng {

namespace {
float clampVolume(float volume) {
    if (!(volume >= 0.0f)) return 0.0f;  // NaN is silence too
    return volume > 1.0f ? 1.0f : volume;
}

AudioCall callOf(const char* op) {
    AudioCall call;
    call.op = op;
    return call;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setRecording(bool on) {
    recording_ = on;
    // Swapping with an empty vector also gives the memory back, which clear() need not do.
    if (!on) std::vector<AudioCall>().swap(calls_);
}

void AudioEngine::record(const AudioCall& call) {
    if (recording_) calls_.push_back(call);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }

void AudioEngine::attachLateBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (!backend_) return;
    // Volumes go first so that the track does not start at the backend's own level.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    FileUtils* files = FileUtils::getInstance();
    if (!musicOn_ || !files->isFileExist(musicFile_)) return;
    backend_->playMusic(files->fullPathFor(musicFile_), musicLoop_);
    // The interface has no way to load a track paused, so it is started and then paused at once.
    if (musicPaused_) backend_->pauseMusic();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioCall call = callOf("playMusic");
    call.file = file;
    call.loop = loop;
    record(call);
    musicOn_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
    musicFile_ = file;
    // The facade keeps its state for a missing file so every backend agrees; only the device is spared.
    if (FileUtils::getInstance()->noteRequest(file) && backend_)
        backend_->playMusic(FileUtils::getInstance()->fullPathFor(file), loop);
}

void AudioEngine::pauseBackgroundMusic() {
    record(callOf("pauseMusic"));
    // The call is recorded even when it changes nothing; the backend hears only a real change from
    // playing to paused.
    if (!musicOn_ || musicPaused_) return;
    musicPaused_ = true;
    if (backend_) backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record(callOf("resumeMusic"));
    if (!musicOn_ || !musicPaused_) return;
    musicPaused_ = false;
    if (backend_) backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    record(callOf("stopMusic"));
    musicOn_ = false;
    musicPaused_ = false;
    musicFile_.clear();
    if (backend_) backend_->stopMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is what gets stored, recorded and sent: 1.7 becomes 1, -0.5 becomes 0.
    musicVolume_ = clampVolume(volume);
    AudioCall call = callOf("musicVolume");
    call.value = musicVolume_;
    record(call);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    // Unsigned overflow wraps to 0, which is reserved, so the id after the largest one is 1 and
    // old ids may come round again.
    if (nextId_ == 0) nextId_ = 1;
    AudioCall call = callOf("playEffect");
    call.file = file;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    record(call);
    // The id is used up and returned even when nothing reaches the backend, so numbering does not
    // depend on files or devices.
    if (FileUtils::getInstance()->noteRequest(file) && backend_)
        backend_->playEffect(id, FileUtils::getInstance()->fullPathFor(file), loop, pitch, pan, gain);
    return id;
}

void AudioEngine::stopAllEffects() {
    record(callOf("stopAllEffects"));
    if (backend_) backend_->stopAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    AudioCall call = callOf("effectsVolume");
    call.value = effectsVolume_;
    record(call);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::reset() {
    if (backend_) {
        backend_->stopMusic();
        backend_->stopAllEffects();
        backend_->setMusicVolume(1.0f);
        backend_->setEffectsVolume(1.0f);
    }
    calls_.clear();
    musicOn_ = false;
    musicPaused_ = false;
    musicLoop_ = false;
    musicFile_.clear();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    // Effect ids start over, so an id from before the reset can be handed out again.
    nextId_ = 1;
}

}  // namespace eng
