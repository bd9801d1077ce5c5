#pragma once

#include <httplib.h>

namespace roulette::server {

// cpp-httplib listens with a backlog of 5, built into the library. Many clients connecting at
// once then overflow it and wait for SYN retries; Linux lets a listening socket take a longer
// backlog by listening again.
class BackloggedServer : public httplib::Server {
  public:
    bool widenBacklog(int backlog);
};

}  // namespace roulette::server
