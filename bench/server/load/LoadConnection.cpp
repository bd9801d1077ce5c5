/*
 * Runs HTTP exchanges over one client socket as coroutines. An exchange opens the socket if it is
 * closed, writes the request and takes one reply off the front of the buffer. Around each wait a
 * timer is armed that closes the socket at the deadline, so a pending operation ends with an error
 * and a closed socket is how the code recognises a timeout. The buffer and the count of served
 * replies belong to the current socket and are reset with it.
 */
#include "LoadConnection.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <charconv>

namespace roulette::server::load {

namespace {

// The prefix must be in lower case, since only the line's characters are folded. The cast keeps
// bytes above 127 from reaching tolower as negative values, which is undefined.
bool startsWithNoCase(std::string_view line, std::string_view prefix) {
    if (line.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::string HttpReply::message() const {
    if (!received) {
        return "no reply";
    }
    if (status != 200) {
        return "HTTP " + std::to_string(status);
    }
    std::size_t at = body.find("\"Msg\":\"");
    if (at == std::string::npos) {
        return "no Msg";
    }
    // Seven is the length of the key with its quotes and colon, so the text starts right after the
    // opening quote and runs to the next one.
    at += 7;
    return body.substr(at, body.find('"', at) - at);
}

LoadConnection::LoadConnection(asio::io_context& context, tcp::endpoint server,
                               asio::ip::address source)
    : socket_(context), deadline_(context), server_(server), source_(source) {
}

// Cancelling a timer can't recall a handler that is already queued with success. The generation
// number does: each arm and disarm raises it, so a late handler sees a different number and leaves
// the socket alone.
void LoadConnection::arm(Millis timeout) {
    unsigned generation = ++generation_;
    deadline_.expires_after(timeout);
    deadline_.async_wait([this, generation](boost::system::error_code error) {
        if (!error && generation == generation_) {
            boost::system::error_code ignored;
            socket_.close(ignored);
        }
    });
}

void LoadConnection::disarm() {
    ++generation_;
    deadline_.cancel();
}

void LoadConnection::close() {
    boost::system::error_code ignored;
    socket_.close(ignored);
    // Bytes left from the old socket would otherwise be read as the start of the next reply.
    buffer_.clear();
    served_ = 0;
}

asio::awaitable<bool> LoadConnection::open(Millis timeout) {
    close();
    boost::system::error_code error;
    socket_.open(tcp::v4(), error);
    if (error) {
        co_return false;
    }
    // Many source addresses share the ephemeral ports: pick the port at connect, not at bind.
    int yes = 1;
    ::setsockopt(socket_.native_handle(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
    socket_.set_option(tcp::no_delay(true), error);
    socket_.bind(tcp::endpoint(source_, 0), error);
    if (error) {
        close();
        co_return false;
    }
    arm(timeout);
    co_await socket_.async_connect(server_, asio::redirect_error(asio::use_awaitable, error));
    disarm();
    // The timer may close the socket after the connect succeeded but before this coroutine
    // resumed, so a clear error code alone doesn't prove a usable connection.
    if (error || !socket_.is_open()) {
        close();
        co_return false;
    }
    co_return true;
}

asio::awaitable<HttpReply> LoadConnection::exchange(const std::string& request, Millis timeout,
                                                    bool retryStale) {
    // Connecting, writing and reading draw on one budget: with a timeout of 1000 ms and 300 ms
    // spent on connecting, 700 ms are left for the request and its reply.
    auto start = std::chrono::steady_clock::now();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!socket_.is_open()) {
            // GCC 12 miscompiles co_await inside a condition, so each result gets a name.
            bool opened = co_await open(timeout);
            if (!opened) {
                co_return HttpReply{};
            }
        }
        bool reused = served_ > 0;
        auto left =
            timeout - std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start);
        if (left <= Millis(0)) {
            close();
            co_return HttpReply{};
        }
        arm(left);
        boost::system::error_code error;
        co_await asio::async_write(socket_, asio::buffer(request),
                                   asio::redirect_error(asio::use_awaitable, error));
        HttpReply reply;
        if (!error) {
            reply = co_await readReply();
        }
        disarm();
        if (reply.received) {
            co_return reply;
        }
        // A failed read leaves what it got of the reply in the buffer.
        bool nothingRead = buffer_.empty();
        // Must be read before the close below. Here only the timer can have closed the socket.
        bool timedOut = !socket_.is_open();
        close();
        // Only a reused connection that failed without a byte of reply counts as stale. The second
        // attempt runs on a new socket with no replies served, so it returns here at the latest.
        if (timedOut || !reused || !retryStale || !nothingRead) {
            co_return reply;
        }
    }
    co_return HttpReply{};
}

asio::awaitable<HttpReply> LoadConnection::readReply() {
    HttpReply reply;
    boost::system::error_code error;
    // The read may run past the blank line into the body; headerEnd counts only the bytes up to
    // and including that line.
    std::size_t headerEnd =
        co_await asio::async_read_until(socket_, asio::dynamic_buffer(buffer_), "\r\n\r\n",
                                        asio::redirect_error(asio::use_awaitable, error));
    if (error) {
        co_return reply;
    }
    std::string_view head(buffer_.data(), headerEnd);
    // "HTTP/1.1 200" has 12 characters, with the status digits at 9 to 11.
    if (head.size() < 12 || !head.starts_with("HTTP/1.")) {
        co_return reply;
    }
    std::from_chars(head.data() + 9, head.data() + 12, reply.status);
    std::size_t length = 0;
    bool closeAfter = head.starts_with("HTTP/1.0");
    // Here at is the line break before the next header. The break that ends the last header yields
    // one empty line, then at + 2 equals the head's size and the loop stops. The views point into
    // the buffer, so they must not be used after the body read below, which may reallocate it.
    for (std::size_t at = head.find("\r\n");
         at != std::string_view::npos && at + 2 < head.size();) {
        std::size_t end = head.find("\r\n", at + 2);
        std::string_view line = head.substr(at + 2, end - at - 2);
        if (startsWithNoCase(line, "content-length:")) {
            std::string_view value = trimmed(line.substr(15));
            std::from_chars(value.data(), value.data() + value.size(), length);
        } else if (startsWithNoCase(line, "set-cookie:")) {
            reply.setCookie = std::string(trimmed(line.substr(11)));
        } else if (startsWithNoCase(line, "connection:")) {
            std::string_view value = trimmed(line.substr(11));
            // A Connection header overrides the default taken from the HTTP version, in both
            // directions.
            closeAfter = startsWithNoCase(value, "close");
        }
        at = end;
    }
    // Part of the body often came with the head: with a head of 120 bytes, a length of 50 and 130
    // bytes buffered, 40 are still to be read.
    if (buffer_.size() < headerEnd + length) {
        co_await asio::async_read(socket_, asio::dynamic_buffer(buffer_),
                                  asio::transfer_exactly(headerEnd + length - buffer_.size()),
                                  asio::redirect_error(asio::use_awaitable, error));
        if (error) {
            co_return reply;
        }
    }
    reply.body = buffer_.substr(headerEnd, length);
    buffer_.erase(0, headerEnd + length);
    reply.received = true;
    ++served_;
    if (closeAfter) {
        close();
    }
    co_return reply;
}

// Neither opens the socket nor reads a reply, so the caller must have opened it.
asio::awaitable<bool> LoadConnection::sendRaw(std::string_view bytes, Millis timeout) {
    if (!socket_.is_open()) {
        co_return false;
    }
    arm(timeout);
    boost::system::error_code error;
    co_await asio::async_write(socket_, asio::buffer(bytes.data(), bytes.size()),
                               asio::redirect_error(asio::use_awaitable, error));
    disarm();
    co_return !error && socket_.is_open();
}

bool LoadConnection::peerClosed() {
    if (!socket_.is_open()) {
        return true;
    }
    char byte = 0;
    // Peeking leaves the byte in the socket for a later read. A result of 0 is the end of the
    // stream and 1 is unasked data; only "would block" means open and quiet.
    ssize_t got = ::recv(socket_.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return !(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

}  // namespace roulette::server::load
