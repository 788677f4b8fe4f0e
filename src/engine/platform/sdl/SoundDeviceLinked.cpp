// The sound device where the SDL2_mixer backend is linked in whole (see SoundDevice.h).

#include "engine/platform/sdl/SdlAudioBackend.h"
#include "engine/platform/sdl/SoundDevice.h"

namespace eng {

std::unique_ptr<AudioBackend> openSoundDevice() { return std::make_unique<SdlAudioBackend>(); }

}  // namespace eng
