/*
 * Holds one JSON object in memory and mirrors it to a single file. The constructor checks the
 * name, builds the path and loads once; after that the getters and setters work on values_ alone,
 * and flush is the step that writes. Loading problems are reported on stderr and leave the store
 * empty instead of throwing, while a bad name does throw. Temporary and set-aside files sit beside
 * the real one and share its name as a prefix.
 */
#include "platform/storage/LocalStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "platform/storage/DeviceSync.h"

namespace roulette {
namespace {

// The name becomes part of a path, so slashes are refused, and so is a leading dot: "secrets"
// passes, "../x" and "" do not. The loop reads unsigned chars because isalnum is undefined for
// most negative values.
bool isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '.') {
        return false;
    }
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

std::string systemError() {
    return std::strerror(errno);
}

// Loops because write may take fewer bytes than it was given. An interrupted call is retried, and
// a count of zero is a failure so that the loop cannot spin forever. Empty text succeeds without a
// write.
bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

}  // namespace

LocalStore::LocalStore(std::filesystem::path dataDir, const std::string& name)
    : dataDir_(std::move(dataDir)) {
    if (!isSafeName(name)) {
        throw std::invalid_argument("local store name must be a plain file name: " + name);
    }
    path_ = dataDir_ / (name + ".json");
    load();
}

std::optional<nlohmann::json> LocalStore::get(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) {
        return std::nullopt;
    }
    return *found;
}

bool LocalStore::has(const std::string& key) const {
    return values_.contains(key);
}

void LocalStore::set(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
}

void LocalStore::remove(const std::string& key) {
    values_.erase(key);
}

void LocalStore::clear() {
    // An empty object and not null: load accepts only objects, so a flushed null would be set
    // aside at the next start.
    values_ = nlohmann::json::object();
}

// The prefix must match the template in flush. For "secrets" it is "secrets.json.tmp-", which
// leaves other stores' files and the ".corrupt-" copies alone. Errors are ignored, since a
// leftover does not stop the store from working.
void LocalStore::removeStaleTempFiles() const {
    const std::string prefix = path_.filename().string() + ".tmp-";
    std::error_code error;
    std::filesystem::directory_iterator entry(dataDir_, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        if (entry->path().filename().string().starts_with(prefix)) {
            std::error_code ignored;
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

void LocalStore::load() {
    std::error_code error;
    std::filesystem::create_directories(dataDir_, error);
    removeStaleTempFiles();
    // No file yet is the normal first run, so values_ keeps its initial empty object and nothing
    // is printed.
    if (!std::filesystem::exists(path_, error)) {
        return;
    }
    std::ifstream file(path_, std::ios::binary);
    if (!file) {
        std::cerr << "roulette: cannot read local store " << path_ << ": " << systemError()
                  << "; starting empty\n";
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    // The last argument turns exceptions off: bad input, an empty file included, comes back as a
    // discarded value.
    nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        setAside("it is not valid JSON");
        return;
    }
    // Valid JSON such as [1] is refused too, because the keyed access in set and remove needs an
    // object.
    if (!parsed.is_object()) {
        setAside("it does not hold a JSON object");
        return;
    }
    values_ = std::move(parsed);
}

// Takes the first free number, so earlier copies are kept: with ".corrupt-1" present the file
// moves to ".corrupt-2". If the move fails, the file stays where it is and the next successful
// flush replaces it.
void LocalStore::setAside(const std::string& reason) {
    std::error_code error;
    for (int n = 1;; ++n) {
        std::filesystem::path aside = path_.string() + ".corrupt-" + std::to_string(n);
        if (std::filesystem::exists(aside, error)) {
            continue;
        }
        std::filesystem::rename(path_, aside, error);
        std::cerr << "roulette: local store " << path_ << " is unreadable (" << reason << "); ";
        if (error) {
            std::cerr << "could not move it aside: " << error.message();
        } else {
            std::cerr << "moved it to " << aside;
        }
        std::cerr << "; starting empty\n";
        return;
    }
}

bool LocalStore::flush() {
    std::error_code error;
    std::filesystem::create_directories(dataDir_, error);
    if (error) {
        std::cerr << "roulette: cannot create data directory " << dataDir_ << ": "
                  << error.message() << "\n";
        return false;
    }
    // The temporary file sits in the same folder because rename cannot cross file systems. mkstemp
    // overwrites the six X's in place, so tempPath afterwards holds the real name for rename and
    // unlink.
    std::string tempPath = path_.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(tempPath.data());
    if (fd < 0) {
        std::cerr << "roulette: cannot write local store " << path_ << ": " << systemError()
                  << "\n";
        return false;
    }
    // Compact output; invalid UTF-8 in a string is written as the replacement character, where the
    // default handler would throw.
    std::string text = values_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    bool written = writeAll(fd, text) && syncWrittenFile(fd);
    // close comes first in the condition so that it runs even after a failed write, and its own
    // error counts as a failed write too.
    written = ::close(fd) == 0 && written;
    // The rename is tried only after a complete, synced write, so a failure up to here leaves the
    // old file untouched.
    if (!written || ::rename(tempPath.c_str(), path_.c_str()) != 0) {
        std::cerr << "roulette: cannot write local store " << path_ << ": " << systemError()
                  << "\n";
        ::unlink(tempPath.c_str());
        return false;
    }
    // The new file is already in place by now; false here means only that its survival of a power
    // cut is not confirmed.
    if (!syncFolder(dataDir_)) {
        std::cerr << "roulette: cannot sync data directory " << dataDir_ << ": " << systemError()
                  << "\n";
        return false;
    }
    return true;
}

}  // namespace roulette
