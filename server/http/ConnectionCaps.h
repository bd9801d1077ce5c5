#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace roulette::server {

// Counts open connections in total and per client address, so that one address cannot take
// every socket the server may open.
class ConnectionCaps {
  public:
    // A connection's place; gives it back when destroyed.
    class Admission {
      public:
        Admission(ConnectionCaps& caps, std::string address);
        ~Admission();
        Admission(const Admission&) = delete;
        Admission& operator=(const Admission&) = delete;

        const std::string& address() const { return address_; }

      private:
        ConnectionCaps& caps_;
        std::string address_;
    };

    ConnectionCaps(int maxTotal, int maxPerAddress);

    // A place for a connection from the address; null when either cap is reached.
    std::unique_ptr<Admission> admit(const std::string& address);
    int total() const;

  private:
    void release(const std::string& address);

    const int maxTotal_;
    const int maxPerAddress_;
    mutable std::mutex mutex_;
    int total_ = 0;
    std::unordered_map<std::string, int> perAddress_;
};

}  // namespace roulette::server
