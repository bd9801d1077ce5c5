#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/WebClient.h"

namespace {

// The page's origin ("origin"), whose endpoints the client uses (no cross-origin request, no
// CORS), or a parameter of its address, e.g. ?renderer=software as the desktop's --renderer.
EM_JS(char*, pageValueCopy, (const char* name), {
    const key = UTF8ToString(name);
    const value = key == "origin" ? location.origin + "/"
                                  : new URLSearchParams(location.search).get(key) || "";
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

std::string pageValue(const char* name) {
    char* copy = pageValueCopy(name);
    std::string value(copy);
    std::free(copy);
    return value;
}

EM_JS(void, announceReady, (int started), {
    if (Module.rouletteStarted) {
        Module.rouletteStarted(started != 0);
    }
});

// A page cannot close itself: it says the player has left and offers the way back in.
EM_JS(void, announceEnded, (), {
    if (Module.rouletteEnded) {
        Module.rouletteEnded();
    }
});

// Lives as long as the page: nothing after main() ends it but the page going away.
std::unique_ptr<roulette::WebClient> client;

}  // namespace

extern "C" {
// page-loop.js: runs roulette_turn when it is due, and at once after page_loop_wake.
void page_loop_start();
void page_loop_wake();
}

// One pass of the loop; when to come back: 0 at the next animation frame, N ms later, or -1
// (nothing due: only input or a reply wakes it) and -2 once the app has ended.
extern "C" EMSCRIPTEN_KEEPALIVE int roulette_turn() {
    auto wait = client->turn();
    if (!wait) {
        announceEnded();
        return -2;
    }
    return *wait;
}

extern "C" EMSCRIPTEN_KEEPALIVE void roulette_command(const char* line) {
    client->command(line);
    page_loop_wake();
}

int main() {
    roulette::AppSettings settings;
    settings.serverBase = pageValue("origin");
    settings.probeUrl = settings.serverBase;
    settings.dataDir = "/data";
    settings.assetDir = "/assets";

    // The window is sized in device pixels by the client itself: SDL's own high-DPI canvas keeps
    // its surface in CSS pixels, which would fill only a corner of a canvas of device pixels.
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "1");
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    auto choice = roulette::rendererChoiceNamed(pageValue("renderer"))
                      .value_or(roulette::RendererChoice::Auto);
    client = std::make_unique<roulette::WebClient>(settings, choice);
    announceReady(client->ok() ? 1 : 0);
    if (client->ok()) {
        client->setWakeHandler(page_loop_wake);
        page_loop_start();
    }
    return 0;
}
