#pragma once
// Sound through SDL2_mixer: one music stream (format found from the file's content) and effects
// on mixer channels, with a cache of decoded effects by path. With no sound card and no sound
// server it starts on SDL's dummy driver, and falls back to it when the real device will not
// open; if even that fails every call is a no-op.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

/// Brings the mix back to full level and holds its peaks under a ceiling: every frame above it is
/// turned down at once (no sample ever passes it) and the gain recovers over about 50 ms.
/// Runs on the audio thread, on interleaved float frames.
class PeakLimiter {
public:
    /// `makeup` multiplies the mix first; `ceiling` is the largest magnitude let through (linear).
    PeakLimiter(float makeup, float ceiling, int sampleRate);
    void process(float* samples, int frames, int channels);
    /// The gain applied to the last frame, 0..1 (1: not limiting).
    float gain() const { return gain_; }

private:
    float makeup_, ceiling_, release_;
    float gain_ = 1.0f;
};

class SdlAudioBackend : public AudioBackend {
public:
    /// Every source is mixed at 1 / kMixHeadroom of its volume, so sounds that meet never reach
    /// the mixer's full scale; the limiter then brings the sum back up by kMakeup, under kCeiling.
    static constexpr int kMixHeadroom = 4;
    static constexpr float kMakeup = 2.0f;
    /// −1.2 dBFS: peaks stay under −1 dBFS after the device's own conversion.
    static constexpr float kCeiling = 0.87f;

    /// Opens the audio device (SDL's audio subsystem is initialised here if needed).
    SdlAudioBackend();
    /// Frees every sound and closes the device.
    ~SdlAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    /// Pitch is ignored; pan -1 (left) .. 1 (right); the channel volume is gain × effects volume.
    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    /// True when a device (real or dummy) is open.
    bool isOpen() const { return open_; }
    /// The SDL audio driver in use ("" when none).
    std::string driverName() const;
    /// The mixer channel the effect `id` started on, or -1 (tests).
    int channelOf(unsigned id) const;
    /// Number of decoded effects kept.
    std::size_t cachedEffects() const { return chunks_.size(); }
    /// The limiter on the finished mix, or null when the device did not open in floats.
    const PeakLimiter* limiter() const { return limiter_.get(); }

private:
    Mix_Chunk* chunk(const std::string& path);
    void applyChannelVolume(int channel);
    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    /// Set when the device runs in floats, so the limiter can see the mix before it is clipped.
    std::unique_ptr<PeakLimiter> limiter_;
    int deviceChannels_ = 2;
    Mix_Music* music_ = nullptr;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<float> channelGain_;
    std::vector<unsigned> channelEffect_;
};

}  // namespace eng
