/*
 * Speaks HTTP over a plain socket, with received_ as the buffer between the socket and the
 * callers. response and head look for a complete piece in the buffer, read more only while it is
 * missing, and cut out what they return, so the start of a following reply stays for the next
 * call. closedByServer reads the socket directly and discards what arrives, so a reply that it
 * swallows is lost to later calls.
 */
#include "server/support/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace roulette::server::test {

namespace {

sockaddr_in loopback(const std::string& address, int port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &socketAddress.sin_addr) != 1) {
        throw std::runtime_error("not an IPv4 address: " + address);
    }
    return socketAddress;
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& fromAddress)
    : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (socket_ < 0) {
        throw std::runtime_error("socket failed");
    }
    // Port 0 lets the kernel choose the source port while the source address stays as asked, so
    // one machine can appear as several clients.
    sockaddr_in from = loopback(fromAddress, 0);
    sockaddr_in to = loopback("127.0.0.1", port);
    // The destructor does not run when a constructor throws, so the socket has to be closed here.
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(socket_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket_);
        throw std::runtime_error("cannot connect from " + fromAddress);
    }
}

RawConnection::~RawConnection() {
    ::close(socket_);
}

bool RawConnection::send(const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // The kernel may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error return; without it SIGPIPE would end the test
        // process.
        ssize_t written = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

// False for a timeout, an error and the end of the stream alike. The patience covers this one
// wait, so a reply that arrives in pieces gets it anew for each piece.
bool RawConnection::readMore(std::chrono::milliseconds patience) {
    pollfd ready{socket_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(patience.count())) <= 0) {
        return false;
    }
    char chunk[16 * 1024];
    ssize_t read = ::recv(socket_, chunk, sizeof chunk, 0);
    if (read <= 0) {
        return false;
    }
    received_.append(chunk, static_cast<std::size_t>(read));
    return true;
}

std::optional<std::string> RawConnection::response(std::chrono::milliseconds patience) {
    for (;;) {
        std::size_t headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::size_t length = 0;
            std::size_t field = received_.find("Content-Length: ");
            // A match beyond headEnd lies in the body or a later reply and must not count. Without
            // the field the length stays 0 and the response ends at the blank line. The 16 below
            // is the length of "Content-Length: ".
            if (field != std::string::npos && field < headEnd) {
                length = std::stoul(received_.substr(field + 16));
            }
            // With headEnd 80 and a body of 5 bytes the response is 80 + 4 + 5 = 89 bytes long.
            std::size_t whole = headEnd + 4 + length;
            if (received_.size() >= whole) {
                std::string one = received_.substr(0, whole);
                received_.erase(0, whole);
                return one;
            }
        }
        if (!readMore(patience)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> RawConnection::head(std::chrono::milliseconds patience) {
    for (;;) {
        std::size_t headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            // Content-Length is ignored on purpose: in a reply to HEAD it announces a body that
            // never comes, and response would wait for it.
            std::string one = received_.substr(0, headEnd + 4);
            received_.erase(0, headEnd + 4);
            return one;
        }
        if (!readMore(patience)) {
            return std::nullopt;
        }
    }
}

bool RawConnection::closedByServer(std::chrono::milliseconds patience) {
    // One deadline for the whole call, so a server that keeps sending cannot extend the wait.
    auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char chunk[4096];
        // 0 is an orderly close and a negative value an error such as a reset; both count as the
        // end.
        if (::recv(socket_, chunk, sizeof chunk, 0) <= 0) {
            return true;
        }
    }
}

// The path comes without its leading slash. Each line in extraHeaders must end in "\r\n", because
// the blank line that closes the head follows directly.
std::string RawConnection::post(const std::string& path, const std::string& body,
                                const std::string& extraHeaders) {
    return "POST /" + path +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
}

}  // namespace roulette::server::test
