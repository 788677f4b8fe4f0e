#pragma once
// Background music and sound effects. The facade keeps the state (what plays, volumes) the
// same in every backend and, while recording is on, records every call so tests and the runner
// can tell what was heard; the shipped game records nothing.

#include <memory>
#include <string>
#include <vector>

namespace eng {

/// What a backend does with sound; the headless backend does nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

/// One recorded facade call: op is "playMusic", "pauseMusic", "resumeMusic", "stopMusic",
/// "musicVolume", "playEffect", "stopAllEffects" or "effectsVolume".
struct AudioCall {
    std::string op;
    std::string file;
    bool loop = false;
    float value = 0.0f;  ///< volume for the volume ops
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;
    unsigned id = 0;
};

class AudioEngine {
public:
    static AudioEngine* getInstance();
    /// Installs the backend (null: silent).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// Installs a backend that comes after the game began (a sound device opened once the first
    /// frame is shown) and brings it to the facade's state: both volumes, then the music that is
    /// playing, from its start, paused if it is paused. Effects begun before it are not heard.
    void attachLateBackend(std::unique_ptr<AudioBackend> backend);

    /// Starts a music file from its beginning (an asset name).
    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    /// True from a play until a stop (a paused track still counts as playing; it can be resumed).
    bool isBackgroundMusicPlaying() const { return musicOn_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    const std::string& getBackgroundMusicFile() const { return musicFile_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    /// Starts an effect; returns its id (never 0).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f, float gain = 1.0f);
    void stopAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    /// Whether calls are recorded (default false). Switching it off forgets the recorded ones.
    void setRecording(bool on);
    bool isRecording() const { return recording_; }
    /// The calls recorded since recording began or the last `clearCalls`.
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Back to silence and defaults (volumes 1), calls cleared; the backend and recording stay.
    void reset();

private:
    AudioEngine() = default;
    void record(const AudioCall& call);
    std::unique_ptr<AudioBackend> backend_;
    bool recording_ = false;
    std::vector<AudioCall> calls_;
    bool musicOn_ = false;
    bool musicPaused_ = false;
    bool musicLoop_ = false;
    std::string musicFile_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace eng
