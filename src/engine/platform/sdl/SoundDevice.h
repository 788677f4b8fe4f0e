#pragma once
// Opening the sound device, the SDL2_mixer backend. Builds that link the backend in whole (the
// browser, the tests) make it directly; the desktop window module opens it from a module of its
// own beside it (critterdrive-audio.so), so SDL2_mixer and its codecs load only after the first
// frame is shown, on a thread of their own.

#include <memory>

#include "engine/audio/Audio.h"

namespace eng {

/// The SDL2_mixer backend, or null when it cannot be had (the reason logged under "audio").
/// May run on a thread of its own while the main thread draws; one call at a time.
std::unique_ptr<AudioBackend> openSoundDevice();

/// What the sound module hands the window module.
struct SoundModule {
    /// Bumped whenever this table changes, so a stray module of another build is refused.
    static constexpr unsigned kVersion = 1;
    unsigned version = kVersion;
    /// A new SDL2_mixer backend (owned by the caller).
    AudioBackend* (*open)() = nullptr;
};

/// The name of the sound module's entry point, a `const SoundModule* ()` with C linkage.
inline constexpr const char* kSoundModuleEntry = "critterdrive_sound_module";

}  // namespace eng
