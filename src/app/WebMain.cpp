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

void animationFrame() {
    if (!client->turn()) {
        emscripten_cancel_main_loop();
        announceEnded();
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void roulette_command(const char* line) {
    client->command(line);
}

int main() {
    roulette::AppSettings settings;
    settings.serverBase = pageValue("origin");
    settings.probeUrl = settings.serverBase;
    settings.dataDir = "/data";
    settings.assetDir = "/assets";

    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    auto choice = roulette::rendererChoiceNamed(pageValue("renderer"))
                      .value_or(roulette::RendererChoice::Auto);
    client = std::make_unique<roulette::WebClient>(settings, choice);
    announceReady(client->ok() ? 1 : 0);
    if (client->ok()) {
        emscripten_set_main_loop(animationFrame, 0, false);
    }
    return 0;
}
