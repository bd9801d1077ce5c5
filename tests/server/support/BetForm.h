#pragma once

#include <httplib.h>

#include <cstdint>
#include <map>
#include <string>

namespace roulette::server::test {

// The write request as the client builds it: every wire slot, stake or not, plus the total.
// The two board-only splits go as extra fields when they hold a stake.
class BetForm {
  public:
    static httplib::Params fields(const std::string& pid, std::int64_t gameId,
                                  const std::map<std::string, std::int64_t>& stakes);
};

}  // namespace roulette::server::test
