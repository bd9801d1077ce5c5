#pragma once

#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace roulette {

// Textures by key, held under a limit of pixel bytes and of entries: the one used longest ago
// goes first, its texture destroyed. Value has an `SDL_Texture* texture` (null allowed, for
// something remembered as missing).
template <typename Value>
class TextureLru {
  public:
    TextureLru(std::size_t byteLimit, std::size_t countLimit)
        : byteLimit_(byteLimit), countLimit_(countLimit) {}
    ~TextureLru() { clear(); }
    TextureLru(const TextureLru&) = delete;
    TextureLru& operator=(const TextureLru&) = delete;

    // The value kept under key, now the most recently used, or null.
    const Value* find(const std::string& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return nullptr;
        }
        order_.splice(order_.begin(), order_, it->second.place);
        return &it->second.value;
    }

    // Keeps value as the most recently used; older entries go while the limits are passed. The
    // newest entry stays even when it alone is over the byte limit.
    void insert(const std::string& key, Value value, std::size_t bytes) {
        erase(key);
        order_.push_front(key);
        entries_.emplace(key, Entry{std::move(value), bytes, order_.begin()});
        bytes_ += bytes;
        trim();
    }

    void setByteLimit(std::size_t byteLimit) {
        byteLimit_ = byteLimit;
        trim();
    }

    void clear() {
        for (auto& [key, entry] : entries_) {
            destroy(entry);
        }
        entries_.clear();
        order_.clear();
        bytes_ = 0;
    }

    std::size_t size() const { return entries_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t byteLimit() const { return byteLimit_; }

  private:
    struct Entry {
        Value value;
        std::size_t bytes;
        std::list<std::string>::iterator place;
    };

    static void destroy(Entry& entry) {
        if (entry.value.texture != nullptr) {
            SDL_DestroyTexture(entry.value.texture);
        }
    }

    void erase(const std::string& key) {
        auto it = entries_.find(key);
        if (it == entries_.end()) {
            return;
        }
        destroy(it->second);
        bytes_ -= it->second.bytes;
        order_.erase(it->second.place);
        entries_.erase(it);
    }

    void trim() {
        while (entries_.size() > 1 && (bytes_ > byteLimit_ || entries_.size() > countLimit_)) {
            std::string oldest = order_.back();
            erase(oldest);
        }
    }

    std::size_t byteLimit_;
    std::size_t countLimit_;
    std::unordered_map<std::string, Entry> entries_;
    std::list<std::string> order_;
    std::size_t bytes_ = 0;
};

}  // namespace roulette
