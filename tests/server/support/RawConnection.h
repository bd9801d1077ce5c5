#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace roulette::server::test {

// A bare TCP connection to a test server, to send exactly the bytes a hostile or unusual client
// would. Every wait is bounded so that a server that never answers fails the test instead of
// hanging it.
class RawConnection {
  public:
    static constexpr auto kPatience = std::chrono::seconds(60);

    // From the given loopback address (any of 127.0.0.0/8 reaches the server).
    RawConnection(int port, const std::string& fromAddress = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // False once the server has closed or reset the connection.
    bool send(const std::string& bytes);
    // One whole response (head and Content-Length body); nullopt when the connection ends first.
    std::optional<std::string> response(std::chrono::milliseconds patience = kPatience);
    // The head of one response only, for a reply that has no body whatever its Content-Length
    // says (to HEAD); nullopt when the connection ends first.
    std::optional<std::string> head(std::chrono::milliseconds patience = kPatience);
    // True when the server ends the connection within the patience, after any bytes it sends.
    bool closedByServer(std::chrono::milliseconds patience = kPatience);

    static std::string post(const std::string& path, const std::string& body,
                            const std::string& extraHeaders = "");

  private:
    bool readMore(std::chrono::milliseconds patience);

    int socket_ = -1;
    std::string received_;
};

}  // namespace roulette::server::test
