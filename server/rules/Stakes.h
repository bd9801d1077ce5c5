#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace roulette::server {

// The non-zero stakes of one bet by slot key, wire slots and the two board-only splits alike.
class Stakes {
  public:
    using Entry = std::pair<std::string, std::int64_t>;

    void add(std::string key, std::int64_t stake);
    std::int64_t on(std::string_view key) const;
    std::int64_t total() const;
    // What the bet pays when the ball lands on number: each covering slot's stake times its
    // multiplier.
    std::int64_t winFor(unsigned number) const;
    const std::vector<Entry>& entries() const { return entries_; }

    std::string toJson() const;
    static Stakes fromJson(std::string_view json);

  private:
    std::vector<Entry> entries_;
};

}  // namespace roulette::server
