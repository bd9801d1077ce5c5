/*
 * Turns both sync steps into fsync calls, opening the folder itself because syncing a file need
 * not persist its directory entry.
 */
#include <fcntl.h>
#include <unistd.h>

#include "platform/storage/DeviceSync.h"

namespace roulette {

bool syncWrittenFile(int fd) {
    return ::fsync(fd) == 0;
}

bool syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace roulette
