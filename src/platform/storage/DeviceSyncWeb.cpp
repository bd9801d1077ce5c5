#include <emscripten.h>

#include "platform/storage/DeviceSync.h"

// One copy to IndexedDB at a time: a flush during a copy queues one more, which takes every
// change made meanwhile, so a burst of flushes costs at most two copies.
EM_JS(void, roulette_sync_data_mount, (), {
    var sync = Module['rouletteDataSync'] ||
               (Module['rouletteDataSync'] = {running : false, again : false});
    function copy() {
        sync.running = true;
        FS.syncfs(
            false, function(error) {
                if (error) {
                    console.error("roulette: cannot save the data to the browser's storage: " +
                                  error);
                }
                if (sync.again) {
                    sync.again = false;
                    copy();
                } else {
                    sync.running = false;
                }
            });
    }
    if (sync.running) {
        sync.again = true;
    } else {
        copy();
    }
});

namespace roulette {

// The file stays in memory until the folder step copies the mount.
bool syncWrittenFile(int) {
    return true;
}

// Returns at once: the copy to IndexedDB finishes later and reports its own failure.
bool syncFolder(const std::filesystem::path&) {
    roulette_sync_data_mount();
    return true;
}

}  // namespace roulette
