#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Connection.h"

namespace roulette {

using ListenerId = std::uint64_t;

// Handlers kept in the order they were added. A handler added with a non-empty key is
// attached at most once: adding the same key again returns the first id. Handlers may add or
// remove handlers (their own too) while being called; a removed handler is not called again.
template <class... Args>
class ListenerList {
  public:
    using Handler = std::function<void(Args...)>;

    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    // Handlers still being called when their list goes are not called again.
    ~ListenerList() { clear(); }

    ListenerId add(Handler handler, std::string key = {}) {
        if (!key.empty()) {
            for (auto& entry : entries_) {
                if (entry->key == key) {
                    return entry->id;
                }
            }
        }
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(key), std::move(handler)});
        entries_.push_back(entry);
        return entry->id;
    }

    // Attached until the connection dies.
    [[nodiscard]] Connection connect(Handler handler) {
        ListenerId id = add(std::move(handler));
        return Connection(
            life_, [this, id] { return has(id); }, [this, id] { remove(id); });
    }

    bool remove(ListenerId id) {
        return eraseIf([id](const Entry& e) { return e.id == id; });
    }
    bool remove(const std::string& key) {
        return !key.empty() && eraseIf([&key](const Entry& e) { return e.key == key; });
    }
    bool has(const std::string& key) const {
        return !key.empty() && std::any_of(entries_.begin(), entries_.end(),
                                           [&key](const auto& e) { return e->key == key; });
    }
    bool has(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [id](const auto& e) { return e->id == id; });
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        for (auto& entry : entries_) {
            entry->removed = true;
        }
        entries_.clear();
    }

    void call(Args... args) {
        auto snapshot = entries_;
        for (auto& entry : snapshot) {
            if (!entry->removed) {
                entry->handler(args...);
            }
        }
    }

  private:
    struct Entry {
        ListenerId id;
        std::string key;
        Handler handler;
        bool removed = false;
    };

    template <class Pred>
    bool eraseIf(Pred pred) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&pred](const auto& e) { return pred(*e); });
        if (it == entries_.end()) {
            return false;
        }
        (*it)->removed = true;
        entries_.erase(it);
        return true;
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
    std::shared_ptr<const void> life_ = std::make_shared<char>();
};

}  // namespace roulette
