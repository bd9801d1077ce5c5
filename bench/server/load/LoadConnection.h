#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "Asio.h"

namespace roulette::server::load {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

struct HttpReply {
    bool received = false;  // a whole reply arrived
    int status = 0;
    std::string body;
    std::string setCookie;

    bool ok() const {
        return received && status == 200 && body.find("\"Status\":\"OK\"") != std::string::npos;
    }
    bool refused() const { return received && !ok(); }
    // The Msg of a refusal, for counting refusals by their reason.
    std::string message() const;
};

// One keep-alive HTTP/1.1 client connection from a chosen loopback source address. Every
// operation has a deadline; past it the socket is closed and the operation fails.
// The object must outlive the event loop it runs on.
class LoadConnection {
  public:
    LoadConnection(asio::io_context& context, tcp::endpoint server, asio::ip::address source);

    asio::awaitable<bool> open(Millis timeout);
    // Sends one request and reads its Content-Length reply. A request on a reused connection
    // that the server had already closed is sent again once on a new one when retryStale.
    asio::awaitable<HttpReply> exchange(const std::string& request, Millis timeout,
                                        bool retryStale = true);
    asio::awaitable<bool> sendRaw(std::string_view bytes, Millis timeout);

    bool isOpen() const { return socket_.is_open(); }
    // True when the server has closed the connection or sent something unasked.
    bool peerClosed();
    void close();
    void retarget(tcp::endpoint server) { server_ = server; }

  private:
    void arm(Millis timeout);
    void disarm();
    asio::awaitable<HttpReply> readReply();

    tcp::socket socket_;
    asio::steady_timer deadline_;
    tcp::endpoint server_;
    asio::ip::address source_;
    std::string buffer_;
    unsigned generation_ = 0;
    int served_ = 0;  // replies read on the current socket
};

}  // namespace roulette::server::load
