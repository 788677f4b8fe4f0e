// The sound module's entry point (see SoundDevice.h).

#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SoundDevice.h"

namespace eng {
namespace {

AudioBackend* open() { return new SdlAudioBackend(); }

const SoundModule kModule{SoundModule::kVersion, &open};

}  // namespace
}  // namespace eng

extern "C" __attribute__((visibility("default"))) const eng::SoundModule* critterdrive_sound_module() {
    return &eng::kModule;
}
