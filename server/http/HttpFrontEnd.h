#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <vector>

#include "server/core/ServerConfig.h"
#include "server/http/ConnectionCaps.h"
#include "server/http/Endpoints.h"
#include "server/http/HttpConnection.h"
#include "server/http/HttpGateway.h"
#include "server/http/WebRoot.h"
#include "server/http/WorkerPool.h"

namespace roulette::server {

// The endpoints over HTTP/1.1 for many connections: a few I/O threads, each running its own
// event loop over the sockets given to it and answering the reads that wait for nothing, and a
// pool of workers for the other endpoints.
class HttpFrontEnd {
  public:
    HttpFrontEnd(const Endpoints& endpoints, const ServerConfig& config);
    ~HttpFrontEnd();
    HttpFrontEnd(const HttpFrontEnd&) = delete;
    HttpFrontEnd& operator=(const HttpFrontEnd&) = delete;

    // The number of threads serving sockets (and answering reads) for these limits.
    static int ioThreads(const HttpLimits& limits);

    // Binds the listening socket; returns the port. Throws when it cannot bind.
    int bind();
    // Serves until stop(); blocks.
    void serve();
    void stop();

  private:
    void accept();
    // Accepts the connections waiting; false when accepting failed (out of files).
    bool acceptPending();
    void admit(boost::asio::ip::tcp::socket socket);

    const ServerConfig& config_;
    const WebRoot webRoot_;
    HttpGateway gateway_;
    std::unique_ptr<ConnectionCaps> caps_;
    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::size_t nextLoop_ = 0;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptPause_;
    WorkerPool workers_;
};

}  // namespace roulette::server
