// The sound device of the desktop window module: opened from the sound module beside it.

#include <dlfcn.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/platform/ModuleFile.h"
#include "engine/platform/sdl/SoundDevice.h"

namespace eng {

std::unique_ptr<AudioBackend> openSoundDevice() {
    Dl_info self{};
    std::string path = "critterdrive-audio.so";
    if (dladdr(reinterpret_cast<void*>(&openSoundDevice), &self) && self.dli_fname) {
        const std::string here = self.dli_fname;
        path = here.substr(0, here.rfind('/') + 1) + path;
    }
    // A module cut short would be mapped past its end and kill the game inside dlopen.
    if (const std::string problem = moduleFileProblem(path); !problem.empty()) {
        warn("audio", "cannot load the sound module (%s: %s); sound is off", path.c_str(), problem.c_str());
        return nullptr;
    }
    // Kept loaded for the process' life, as SDL2_mixer's codecs expect.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        warn("audio", "cannot load the sound module (%s); sound is off", why ? why : path.c_str());
        return nullptr;
    }
    using Entry = const SoundModule* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kSoundModuleEntry));
    const SoundModule* module = entry ? entry() : nullptr;
    if (!module || module->version != SoundModule::kVersion || !module->open) {
        warn("audio", "the sound module %s is from another build of the game; sound is off", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<AudioBackend>(module->open());
}

}  // namespace eng
