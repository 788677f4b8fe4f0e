#include "engine/platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/media/FileUtils.h"

namespace eng {

namespace {

constexpr int kChannels = 32;

constexpr int kRate = 44100;

int mixerVolume(float v) {
    if (!(v > 0.0f)) return 0;
    return std::clamp(int(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME) / SdlAudioBackend::kMixHeadroom;
}

// In floats the mixer's sum keeps its headroom up to the limiter; SDL converts for the device.
bool openDevice() {
    return Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024) == 0;
}

struct LimitedMix {
    PeakLimiter* limiter;
    int channels;
};

void limitMix(void* mix, Uint8* stream, int bytes) {
    const auto* m = static_cast<const LimitedMix*>(mix);
    m->limiter->process(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)) / m->channels, m->channels);
}

LimitedMix limitedMix;

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// True when /proc/asound/cards names a card: its card lines start with the card's number.
bool alsaListsACard() {
    std::ifstream cards("/proc/asound/cards");
    for (std::string line; std::getline(cards, line);) {
        const auto first = line.find_first_not_of(' ');
        if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(line[first]))) return true;
    }
    return exists("/dev/snd") && !exists("/proc/asound");
}

// Whether sound could reach anyone: a local card, or a sound server (PulseAudio, PipeWire) to
// talk to. When in doubt the answer is yes, and SDL tries its real drivers.
bool soundOutputPresent() {
#ifdef __EMSCRIPTEN__
    return true;  // a browser always has Web Audio; it waits for the player's first touch
#endif
    if (alsaListsACard()) return true;
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    for (const std::string& dir : {std::string(runtime ? runtime : ""), "/run/user/" + std::to_string(::getuid())}) {
        if (dir.empty() || dir == "/") continue;
        if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
    }
    return false;
}

// ALSA's library prints its own errors on standard error (eight lines when no card answers);
// the backend reports the failure in one line of its own, so those are dropped. The library is
// opened by name, as SDL opens it, so the game has no link dependency on it.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsaErrors() {
#ifdef __EMSCRIPTEN__
    return;  // no ALSA in a browser, and no dlopen either
#endif
    static const bool once = [] {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // Left open: the handler has to stay in place for as long as SDL talks to ALSA.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        auto* setHandler = alsa ? reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")) : nullptr;
        if (setHandler) setHandler(&ignoreAlsaError);
        return true;
    }();
    (void)once;
}

// With no card and no server SDL would start ALSA only to watch it fail (ALSA prints its own
// errors on the way), then the backend would have to restart audio on the dummy driver.
// A driver the user chose (SDL_AUDIODRIVER or the hint) is always tried as it is.
bool startOnTheDummyDriver() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return false;
    const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    if (chosen && *chosen) return false;
    if (soundOutputPresent()) return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    return true;
}

}  // namespace

PeakLimiter::PeakLimiter(float makeup, float ceiling, int sampleRate)
    : makeup_(makeup), ceiling_(ceiling), release_(1.0f / (0.05f * float(std::max(1, sampleRate)))) {}

void PeakLimiter::process(float* samples, int frames, int channels) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + std::size_t(f) * std::size_t(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c] * makeup_));
        gain_ = std::min(1.0f, gain_ + release_);
        if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak;
        for (int c = 0; c < channels; ++c) frame[c] = std::clamp(frame[c] * makeup_ * gain_, -ceiling_, ceiling_);
    }
}

SdlAudioBackend::SdlAudioBackend() {
    const bool silentFromTheStart = startOnTheDummyDriver();
    if (!silentFromTheStart) silenceAlsaErrors();
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    open_ = SDL_WasInit(SDL_INIT_AUDIO) && openDevice();
    if (silentFromTheStart) {
        if (open_) warn("audio", "no sound card or sound server; using the dummy driver");
        else warn("audio", "no sound card or sound server, and no dummy driver (%s); sound is off", SDL_GetError());
    } else if (!open_) {
        const std::string first = SDL_GetError();
        // No sound card: keep the game running on SDL's silent driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        open_ = ownsAudioSubsystem_ && openDevice();
        if (open_) warn("audio", "no audio device (%s); using the dummy driver", first.c_str());
        else warn("audio", "no audio device (%s) and no dummy driver (%s); sound is off", first.c_str(), SDL_GetError());
    }
    if (open_) {
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) && format == AUDIO_F32SYS && channels > 0) {
            limiter_ = std::make_unique<PeakLimiter>(kMakeup, kCeiling, frequency);
            limitedMix = {limiter_.get(), channels};
            Mix_SetPostMix(&limitMix, &limitedMix);
        }
        Mix_AllocateChannels(kChannels);
        channelGain_.assign(kChannels, 1.0f);
        channelEffect_.assign(kChannels, 0);
    }
}

SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
    }
    limiter_.reset();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    if (open_) Mix_CloseAudio();
    Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioBackend::driverName() const {
    const char* name = open_ ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    stopMusic();
    const std::string full = FileUtils::getInstance()->fullPathFor(path);
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    // By stream rather than by name: the mixer then detects the format from the content.
    music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music_) {
        warn("audio", "cannot play music %s: %s", full.c_str(), Mix_GetError());
        return;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) warn("audio", "cannot play music %s: %s", full.c_str(), Mix_GetError());
}

void SdlAudioBackend::pauseMusic() {
    if (open_ && music_) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (open_ && music_) Mix_ResumeMusic();
}

void SdlAudioBackend::stopMusic() {
    if (!open_ || !music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    const std::string full = FileUtils::getInstance()->fullPathFor(path);
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        warn("audio", "cannot load effect %s: %s", full.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, c);
    return c;
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    if (!open_) return;
    Mix_Chunk* c = chunk(path);
    if (!c) return;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelGain_.size())) return;
    channelGain_[std::size_t(channel)] = std::isfinite(gain) ? gain : 1.0f;
    channelEffect_[std::size_t(channel)] = id;
    applyChannelVolume(channel);
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const auto left = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    const auto right = Uint8(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void SdlAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (!open_) return;
    for (int ch = 0; ch < int(channelGain_.size()); ++ch) applyChannelVolume(ch);
}

void SdlAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(channelGain_[std::size_t(channel)] * effectsVolume_));
}

int SdlAudioBackend::channelOf(unsigned id) const {
    for (std::size_t ch = 0; ch < channelEffect_.size(); ++ch)
        if (channelEffect_[ch] == id && Mix_Playing(int(ch))) return int(ch);
    return -1;
}

}  // namespace eng
