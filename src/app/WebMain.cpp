#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/WebClient.h"

namespace {

// The endpoints are the page's own origin's: no cross-origin request, no CORS.
EM_JS(char*, pageOrigin, (), {
    const origin = location.origin + "/";
    const size = lengthBytesUTF8(origin) + 1;
    const text = _malloc(size);
    stringToUTF8(origin, text, size);
    return text;
});

EM_JS(void, announceReady, (int started), {
    if (Module.rouletteStarted) {
        Module.rouletteStarted(started != 0);
    }
});

// Lives as long as the page: nothing after main() ends it but the page going away.
std::unique_ptr<roulette::WebClient> client;

void animationFrame() {
    if (!client->turn()) {
        emscripten_cancel_main_loop();
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void roulette_command(const char* line) {
    client->command(line);
}

int main() {
    char* origin = pageOrigin();
    roulette::AppSettings settings;
    settings.serverBase = origin;
    settings.probeUrl = origin;
    settings.dataDir = "/data";
    settings.assetDir = "/assets";
    std::free(origin);

    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    client = std::make_unique<roulette::WebClient>(settings);
    announceReady(client->ok() ? 1 : 0);
    if (client->ok()) {
        emscripten_set_main_loop(animationFrame, 0, false);
    }
    return 0;
}
