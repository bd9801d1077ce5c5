#pragma once

#include <sys/types.h>

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <memory>
#include <optional>

#include "server/http/ConnectionCaps.h"
#include "server/http/HttpGateway.h"
#include "server/http/HttpLimits.h"
#include "server/http/WorkerPool.h"

namespace roulette::server {

// One client socket, driven by its I/O thread: wait for a request (idle timeout), read it
// whole (request deadline, size limits), answer a read here or hand anything else to a worker,
// write the reply, and again while the client keeps the connection alive. While it waits or
// reads it holds no worker.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
  public:
    struct Setting {
        const HttpLimits& limits;
        std::size_t maxBodyBytes;
        const HttpGateway& gateway;
        WorkerPool& workers;
    };

    HttpConnection(boost::asio::ip::tcp::socket socket,
                   std::unique_ptr<ConnectionCaps::Admission> admission, const Setting& setting);

    boost::beast::tcp_stream::executor_type executor() { return stream_.get_executor(); }
    void start();

  private:
    using ErrorCode = boost::beast::error_code;

    void awaitRequest();
    void readHeader();
    // The head is read whole before the parser takes it, so that its bytes can be checked for
    // what the parser would quietly accept.
    void takeHead();
    void parseHead(std::string_view head);
    void onHeader(const ErrorCode& error);
    void readBody();
    void onBody(const ErrorCode& error);
    // Answers a read here on the I/O thread; any other request goes to a worker.
    void dispatch();
    // Runs on the worker: sends what the socket takes at once, so that the reply does not wait
    // for this connection's I/O thread; the thread writes the rest.
    void reply(WireResponse response);
    // Holds the response's bytes until they are sent.
    void take(WireResponse response);
    // What is left of the reply after its first sent bytes: head, and a shared body.
    std::array<boost::asio::const_buffer, 2> unsent(std::size_t sent) const;
    std::size_t replySize() const;
    // Sends as much of the reply as the socket takes without blocking; -1 when the socket
    // failed.
    ssize_t sendWhatFits();
    void sendRest(std::size_t sent);
    void send(WireResponse response);
    void onSent(const ErrorCode& error);
    void refuse(const ErrorCode& error);
    void refuse(unsigned status);
    // Reads and drops what the client still sends after the last reply, then closes.
    void linger();
    void close();

    boost::beast::tcp_stream stream_;
    // Beast's stream times only its own reads and writes, not a wait for the next request.
    boost::asio::steady_timer idleTimer_;
    std::unique_ptr<ConnectionCaps::Admission> admission_;
    Setting setting_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    const int socketHandle_;
    std::string reply_;
    std::shared_ptr<const std::string> replyBody_;
    bool closeAfterReply_ = false;
    std::size_t headScanned_ = 0;
    std::size_t lingerBytes_ = 0;
    std::chrono::steady_clock::time_point lingerUntil_;
};

}  // namespace roulette::server
