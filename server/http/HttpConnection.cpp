/*
 * Drives one connection as a chain of asynchronous steps, in which the handler of one step starts
 * the next: wait, head, body, dispatch, reply, then wait again or linger and close. Handlers hold
 * a shared_ptr to the connection, so it lives while a step is pending. buffer_ carries bytes
 * across steps and requests, so what a client sends early is served next. On the worker path the
 * reply's fields are filled on the worker and come back to the I/O thread through a post, which is
 * why they need no lock.
 */
#include "server/http/HttpConnection.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/read.hpp>
#include <cerrno>
#include <limits>

#include "server/http/RequestFraming.h"

namespace roulette::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
// Before closing, what the client still sends is read and dropped (nginx's lingering close), so
// that closing on unread bytes does not reset the connection under the reply: until the client
// closes, is silent for the timeout, has sent the rest of a body it declared, or has sent this
// much, and for this long at most.
constexpr std::size_t kLingeringBytes = std::size_t{32} << 20;
constexpr auto kLingeringTime = std::chrono::seconds(30);
constexpr auto kLingeringTimeout = std::chrono::seconds(5);

}  // namespace

HttpConnection::HttpConnection(asio::ip::tcp::socket socket,
                               std::unique_ptr<ConnectionCaps::Admission> admission,
                               const Setting& setting)
    : stream_(std::move(socket)),
      idleTimer_(stream_.get_executor()),
      admission_(std::move(admission)),
      setting_(setting),
      buffer_(setting.limits.maxHeaderBytes + setting.maxBodyBytes + kReadChunk),
      socketHandle_(stream_.socket().native_handle()) {
}

void HttpConnection::start() {
    awaitRequest();
}

void HttpConnection::awaitRequest() {
    // Bytes left in the buffer belong to the next request, sent before the last reply was done.
    // They are no longer in the socket, so a wait for it to become readable might not end before
    // the idle timeout.
    if (buffer_.size() > 0) {
        readHeader();
        return;
    }
    // An idle connection keeps no buffer: it waits until the socket can be read.
    buffer_.shrink_to_fit();
    idleTimer_.expires_after(setting_.limits.idleTimeout);
    // Closing the socket also ends the read wait below with an error. The other way round,
    // cancel() ends this wait with an error, so the connection stays open.
    idleTimer_.async_wait([self = shared_from_this()](const ErrorCode& error) {
        if (!error) {
            self->close();
        }
    });
    stream_.socket().async_wait(asio::ip::tcp::socket::wait_read,
                                [self = shared_from_this()](const ErrorCode& error) {
                                    self->idleTimer_.cancel();
                                    if (error) {
                                        self->close();
                                        return;
                                    }
                                    self->readHeader();
                                });
}

void HttpConnection::readHeader() {
    // One deadline for head and body together: the reads that follow do not renew it, so a client
    // sending a byte at a time gains no extra time.
    stream_.expires_after(setting_.limits.requestDeadline);
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(setting_.limits.maxHeaderBytes));
    // The body's limit is set once the head is known, so that a declared length above it is
    // refused with the head in hand.
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    headScanned_ = 0;
    lingerBytes_ = kLingeringBytes;
    takeHead();
}

void HttpConnection::takeHead() {
    std::string_view bytes(static_cast<const char*>(buffer_.data().data()), buffer_.size());
    if (auto length = RequestFraming::headLength(bytes, headScanned_)) {
        parseHead(bytes.substr(0, *length));
        return;
    }
    // Checked after the search, so that body bytes behind a complete head do not count against the
    // limit. With a limit of 8192, 8191 bytes without an end lead to one more read, 8192 to a 431.
    if (bytes.size() >= setting_.limits.maxHeaderBytes) {
        refuse(431);
        return;
    }
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](const ErrorCode& error, std::size_t read) {
                                if (error) {
                                    // Timed out, or the client went away.
                                    self->close();
                                    return;
                                }
                                self->buffer_.commit(read);
                                self->takeHead();
                            });
}

void HttpConnection::parseHead(std::string_view head) {
    ErrorCode error;
    parser_->put(asio::buffer(head.data(), head.size()), error);
    // The framing check reads both the raw head and the parsed fields, so it needs a parse without
    // error and comes before consume(), which gives up the bytes head points to.
    unsigned framing = error ? 0 : RequestFraming::refusal(head, parser_->get().base());
    buffer_.consume(head.size());
    if (framing != 0) {
        refuse(framing);
        return;
    }
    onHeader(error);
}

void HttpConnection::onHeader(const ErrorCode& error) {
    if (error) {
        refuse(error);
        return;
    }
    const HttpRequest& request = parser_->get();
    std::size_t bodyLimit = setting_.maxBodyBytes;
    if (std::string_view(request[http::field::content_type])
            .starts_with("application/x-www-form-urlencoded")) {
        bodyLimit = std::min(setting_.limits.maxFormBytes, bodyLimit);
    }
    // A request without a declared length counts as 0 and passes; the limit given to the parser
    // below then applies while its body is read, and onBody() turns the error into a 413.
    if (parser_->content_length().value_or(0) > bodyLimit) {
        refuse(413);
        return;
    }
    parser_->body_limit(bodyLimit);
    // The client may hold its body back until this interim reply arrives, so reading starts after
    // the write. With no body to come the parser is already done and nothing is sent.
    if (beast::iequals(request[http::field::expect], "100-continue") && !parser_->is_done()) {
        asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                          [self = shared_from_this()](const ErrorCode& error, std::size_t) {
                              if (error) {
                                  self->close();
                                  return;
                              }
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpConnection::readBody() {
    // Takes bytes already in buffer_ first and leaves those after the body for the next request.
    // The handler does not run inside this call even when the parser is done, so pipelined
    // requests answered at once do not nest on the stack.
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onBody(error); });
}

void HttpConnection::onBody(const ErrorCode& error) {
    if (error) {
        refuse(error);
        return;
    }
    dispatch();
}

void HttpConnection::dispatch() {
    // The time a worker takes is the server's, not the client's.
    stream_.expires_never();
    HttpRequest request = parser_->release();
    parser_.reset();
    if (auto response = setting_.gateway.answerAtOnce(request, admission_->address())) {
        take(std::move(*response));
        ssize_t sent = sendWhatFits();
        if (sent < 0) {
            close();
            return;
        }
        sendRest(static_cast<std::size_t>(sent));
        return;
    }
    setting_.workers.post(
        [self = shared_from_this(), request = std::make_shared<HttpRequest>(std::move(request))] {
            try {
                self->reply(self->setting_.gateway.answer(*request, self->admission_->address()));
            } catch (const std::exception&) {
                // Out of memory for the reply: the client must not wait for it forever.
                asio::post(self->stream_.get_executor(), [self] { self->close(); });
            }
        });
}

void HttpConnection::reply(WireResponse response) {
    take(std::move(response));
    // The I/O thread leaves the socket alone while the request is with a worker.
    ssize_t sent = sendWhatFits();
    // Hands the connection back to its I/O thread. The worker must not touch its fields after
    // this, as the next request may already be starting.
    asio::post(stream_.get_executor(), [self = shared_from_this(), sent] {
        if (sent < 0) {
            self->close();
        } else {
            self->sendRest(static_cast<std::size_t>(sent));
        }
    });
}

void HttpConnection::take(WireResponse response) {
    closeAfterReply_ = !response.keepAlive;
    reply_ = std::move(response.text);
    replyBody_ = std::move(response.sharedBody);
}

std::array<asio::const_buffer, 2> HttpConnection::unsent(std::size_t sent) const {
    asio::const_buffer body = replyBody_ ? asio::buffer(*replyBody_) : asio::const_buffer();
    // With a 200-byte head and a 1000-byte body, 150 sent leaves the last 50 bytes of the head and
    // the whole body; 500 sent leaves the body from byte 300 on.
    if (sent < reply_.size()) {
        return {asio::buffer(reply_) + sent, body};
    }
    return {body + (sent - reply_.size()), asio::const_buffer()};
}

std::size_t HttpConnection::replySize() const {
    return reply_.size() + (replyBody_ ? replyBody_->size() : 0);
}

ssize_t HttpConnection::sendWhatFits() {
    std::array<iovec, 2> parts{};
    auto buffers = unsent(0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].iov_base = const_cast<void*>(buffers[i].data());
        parts[i].iov_len = buffers[i].size();
    }
    msghdr message{};
    message.msg_iov = parts.data();
    message.msg_iovlen = parts.size();
    ssize_t sent = 0;
    do {
        sent = ::sendmsg(socketHandle_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        // A full socket buffer is no failure: 0 makes sendRest() write the whole reply
        // asynchronously. MSG_NOSIGNAL above makes a write to a closed peer an error here instead
        // of a SIGPIPE.
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    }
    return sent;
}

void HttpConnection::sendRest(std::size_t sent) {
    if (sent == replySize()) {
        onSent({});
        return;
    }
    // Writing gets a deadline of its own, as dispatch() switched the reading one off. The buffers
    // point into reply_ and replyBody_, which must stay unchanged until onSent().
    stream_.expires_after(setting_.limits.requestDeadline);
    asio::async_write(
        stream_, unsent(sent),
        [self = shared_from_this()](const ErrorCode& error, std::size_t) { self->onSent(error); });
}

void HttpConnection::send(WireResponse response) {
    take(std::move(response));
    sendRest(0);
}

void HttpConnection::onSent(const ErrorCode& error) {
    reply_.clear();
    reply_.shrink_to_fit();
    replyBody_.reset();
    if (error) {
        close();
        return;
    }
    if (closeAfterReply_) {
        ErrorCode ignored;
        stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        // Bytes already buffered count as received: with 5000 bytes of a refused body due and 3000
        // here, 2000 are left to wait for. The minimum keeps the unsigned count from wrapping
        // below zero.
        lingerBytes_ -= std::min(lingerBytes_, buffer_.size());
        buffer_.consume(buffer_.size());
        lingerUntil_ = std::chrono::steady_clock::now() + kLingeringTime;
        linger();
        return;
    }
    awaitRequest();
}

void HttpConnection::refuse(const ErrorCode& error) {
    if (error == http::error::body_limit) {
        refuse(413);
    } else if (error == http::error::header_limit) {
        // What remains of the HTTP parser's own errors is malformed input. The two excluded codes
        // mean that the client closed the connection, before a request or in the middle of one.
        refuse(431);
    } else if (error.category() == http::make_error_code(http::error::end_of_stream).category() &&
               error != http::error::end_of_stream && error != http::error::partial_message) {
        refuse(400);
    } else {
        // Timed out, or the client went away.
        close();
    }
}

void HttpConnection::refuse(unsigned status) {
    // Only a body too large has a length to go by: a request refused for its framing has none
    // that can be trusted.
    if (status == 413 && parser_ && parser_->is_header_done()) {
        if (auto declared = parser_->content_length_remaining()) {
            lingerBytes_ =
                static_cast<std::size_t>(std::min<std::uint64_t>(*declared, lingerBytes_));
        }
    }
    parser_.reset();
    send(setting_.gateway.refused(status, admission_->address()));
}

void HttpConnection::linger() {
    auto now = std::chrono::steady_clock::now();
    if (lingerBytes_ == 0 || now >= lingerUntil_) {
        close();
        return;
    }
    auto silence = std::min<std::chrono::steady_clock::duration>(kLingeringTimeout,
                                                                 setting_.limits.requestDeadline);
    // With 28 of the 30 seconds gone, the next read gets at most the 2 that are left, not 5.
    stream_.expires_at(std::min(lingerUntil_, now + silence));
    // The bytes are never committed, so each round writes over the last and the buffer does not
    // fill up.
    stream_.async_read_some(buffer_.prepare(kReadChunk),
                            [self = shared_from_this()](const ErrorCode& error, std::size_t read) {
                                if (error) {
                                    self->close();
                                    return;
                                }
                                self->lingerBytes_ -= std::min(read, self->lingerBytes_);
                                self->linger();
                            });
}

void HttpConnection::close() {
    // Pending operations end with an error and drop their hold on the connection, which is
    // destroyed with its admission once no holder is left. A second close does no harm, because
    // its error is ignored.
    ErrorCode ignored;
    stream_.socket().close(ignored);
}

}  // namespace roulette::server
