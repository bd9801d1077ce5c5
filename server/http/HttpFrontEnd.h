#pragma once

#include <httplib.h>

#include <atomic>

#include "server/core/ServerConfig.h"
#include "server/http/BackloggedServer.h"
#include "server/http/Endpoints.h"

namespace roulette::server {

// cpp-httplib in front of the endpoints: form POSTs under the base path, JSON replies, HTTP 200
// for refusals too.
class HttpFrontEnd {
  public:
    HttpFrontEnd(const Endpoints& endpoints, const ServerConfig& config);

    // Binds the listening socket; returns the port. Throws when it cannot bind.
    int bind();
    // Serves until stop(); blocks.
    void serve();
    void stop();

  private:
    void answer(const httplib::Request& request, httplib::Response& response) const;

    const Endpoints& endpoints_;
    const ServerConfig& config_;
    BackloggedServer server_;
    std::atomic<bool> served_{false};
};

}  // namespace roulette::server
