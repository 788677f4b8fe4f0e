// The environment every test here runs in, set before the first test touches SDL: no display
// and no sound card needed. Sanitizer builds also keep llvmpipe on the calling thread, because
// the leak checker stops every thread at exit and the rasteriser's threads can crash it there.

#include <cstdlib>

namespace {
struct SdlTestEnvironment {
    SdlTestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef CRITTERDRIVE_SANITIZED_TESTS
        setenv("LP_NUM_THREADS", "0", 1);
#endif
    }
};
const SdlTestEnvironment environment;
}  // namespace
