#pragma once

#include <stdexcept>
#include <string>

namespace roulette::server {

class DatabaseError : public std::runtime_error {
  public:
    enum class Kind { Permanent, Retryable };

    explicit DatabaseError(const std::string& message, Kind kind = Kind::Permanent)
        : std::runtime_error(message), kind_(kind) {}

    // A deadlock or a serialization failure: the same work may succeed in a later transaction.
    bool retryable() const { return kind_ == Kind::Retryable; }

  private:
    Kind kind_;
};

}  // namespace roulette::server
