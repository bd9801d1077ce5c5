#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace roulette {

// A handler's attachment to the list that calls it, detached when the connection dies or is
// replaced. Safe to outlive the list: a list that is gone has nothing left to detach.
class Connection {
  public:
    Connection() = default;
    Connection(std::weak_ptr<const void> listLife, std::function<bool()> attached,
               std::function<void()> detach)
        : listLife_(std::move(listLife)),
          attached_(std::move(attached)),
          detach_(std::move(detach)) {}
    ~Connection() { disconnect(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            listLife_ = std::move(other.listLife_);
            attached_ = std::move(other.attached_);
            detach_ = std::move(other.detach_);
            other.detach_ = nullptr;
            other.attached_ = nullptr;
        }
        return *this;
    }

    // Whether the handler is still called by its list.
    bool connected() const { return attached_ && !listLife_.expired() && attached_(); }
    void disconnect() {
        if (detach_ && !listLife_.expired()) {
            detach_();
        }
        detach_ = nullptr;
        attached_ = nullptr;
    }

  private:
    std::weak_ptr<const void> listLife_;
    std::function<bool()> attached_;
    std::function<void()> detach_;
};

}  // namespace roulette
