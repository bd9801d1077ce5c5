#pragma once

#include <httplib.h>

namespace roulette::server::test {

// An HTTP client of a test server on this machine. Its time limits are far above any reply, so
// that a loaded CI machine running many tests at once slows a test down without failing it.
class LoopbackClient : public httplib::Client {
  public:
    static constexpr time_t kLimitSeconds = 120;

    explicit LoopbackClient(int port) : httplib::Client("127.0.0.1", port) {
        set_connection_timeout(kLimitSeconds);
        set_read_timeout(kLimitSeconds);
        set_write_timeout(kLimitSeconds);
    }
};

}  // namespace roulette::server::test
