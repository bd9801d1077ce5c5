#pragma once

#include <filesystem>

namespace roulette {

// The step that carries a replaced file from memory to the device. A file is written to a
// temporary name, synced, renamed over the old one, then its folder is synced. On the desktop
// both are fsync(2); in the browser the file lives in memory until the data mount is copied to
// IndexedDB, which the folder step asks for.

// False if the written file could not be synced (errno says why).
bool syncWrittenFile(int fd);
// False if the folder's new entry could not be made durable (errno says why).
bool syncFolder(const std::filesystem::path& folder);

}  // namespace roulette
