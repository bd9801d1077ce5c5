#pragma once

#include <curl/curl.h>

#include <string>
#include <utility>
#include <vector>

namespace roulette::bench {

// Form POSTs to the game server on one keep-alive connection, with its cookies kept.
class HttpSession {
  public:
    struct Reply {
        long status = 0;
        std::string body;
        double totalMs = 0;
        double firstByteMs = 0;  // until the first byte of the reply
    };
    using Fields = std::vector<std::pair<std::string, std::string>>;

    explicit HttpSession(std::string baseAddress);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    Reply post(const std::string& path, const Fields& fields);

  private:
    std::string baseAddress_;
    CURL* easy_;
};

}  // namespace roulette::bench
