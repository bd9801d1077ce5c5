// Every test program runs headless: no display server and no sound card needed, whoever
// starts it (ctest, an IDE, by hand). Settings already in the environment win.
#include <cstdlib>

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
