#pragma once
// Sound through SDL2_mixer: one music stream (format found from the file's content) and effects
// on mixer channels, with a cache of decoded effects by path. With no sound card and no sound
// server it starts on SDL's dummy driver, and falls back to it when the real device will not
// open; if even that fails every call is a no-op.

#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioBackend : public AudioBackend {
public:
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

private:
    Mix_Chunk* chunk(const std::string& path);
    void applyChannelVolume(int channel);
    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    Mix_Music* music_ = nullptr;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<float> channelGain_;
    std::vector<unsigned> channelEffect_;
};

}  // namespace eng
