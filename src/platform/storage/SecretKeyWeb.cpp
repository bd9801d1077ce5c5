#include <emscripten.h>

#include "platform/storage/SecretKeySource.h"

// The pre-js (platform/storage/SecretKeyWeb.js) leaves the unwrapped key on Module before main();
// it is taken once and its JS copy zeroed. 0: no key, 1: the kept key, 2: a new key that
// replaced one that could not be unwrapped.
EM_JS(int, roulette_take_secret_key, (unsigned char* into, int size), {
    var handed = Module['rouletteSecretKey'];
    delete Module['rouletteSecretKey'];
    if (!handed || !handed.key || handed.key.length != size) {
        return 0;
    }
    HEAPU8.set(handed.key, into);
    handed.key.fill(0);
    return handed.replaced ? 2 : 1;
});

namespace roulette {

namespace {

struct HandedKey {
    SecretKeyBytes bytes{};
    int state = roulette_take_secret_key(bytes.data(), static_cast<int>(bytes.size()));
};

}  // namespace

// One key for the whole origin, whatever the folder.
SecretKeyOutcome loadOrCreateSecretKey(const std::filesystem::path&, SecretKeyBytes& key) {
    static HandedKey handed;
    static bool lossReported = false;
    if (handed.state == 0) {
        return {};
    }
    key = handed.bytes;
    bool lost = handed.state == 2 && !lossReported;
    lossReported = true;
    return {true, lost};
}

}  // namespace roulette
