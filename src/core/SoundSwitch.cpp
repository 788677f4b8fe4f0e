#include "core/SoundSwitch.h"

#include "core/GameState.h"
#include "engine/audio/Audio.h"

namespace soundswitch {

namespace {
const char* switchOff() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->setEffectsVolume(0.0f);
    return kOffPicture;
}

// Looping: a track played once would end unnoticed, and the next screen, finding music started,
// would leave the game silent.
const char* switchOn() {
    auto* audio = eng::AudioEngine::getInstance();
    audio->playBackgroundMusic(kMenuMusic, true);
    audio->setEffectsVolume(1.0f);
    return kOnPicture;
}
}  // namespace

const char* applyStored() {
    if (!stored::isSound.get()) return switchOff();
    if (eng::AudioEngine::getInstance()->isBackgroundMusicPlaying()) return nullptr;
    return switchOn();
}

const char* flip() {
    const bool on = !stored::isSound.get();
    const char* picture = on ? switchOn() : switchOff();
    stored::isSound.set(on);
    return picture;
}

}  // namespace soundswitch
