#pragma once

#include <atomic>
#include <semaphore>
#include <string>
#include <string_view>

#include "server/security/PasswordCost.h"

namespace roulette::server {

// Argon2id through libsodium. Each hash or check takes memLimit bytes while it runs, so at most
// kAtOnce run at once (4 x 64 MiB at the interactive cost). New hashes, which a sign-up flood
// asks for, may hold only kHashesAtOnce of those places: logins always find one.
class PasswordHasher {
  public:
    static constexpr std::ptrdiff_t kAtOnce = 4;
    static constexpr std::ptrdiff_t kHashesAtOnce = 2;

    explicit PasswordHasher(PasswordCost cost);

    std::string hash(std::string_view password);
    bool verify(const std::string& hash, std::string_view password);

    // The most hashes and checks that have run at once, the most new hashes, and how many new
    // hashes were made.
    int mostAtOnce() const { return all_.most(); }
    int mostHashesAtOnce() const { return hashes_.most(); }
    int hashesMade() const { return hashes_.started(); }

  private:
    // How many run now, the most that ever ran together, and how many ever started.
    class InFlight {
      public:
        void enter();
        void leave() { now_.fetch_sub(1); }
        int most() const { return most_.load(); }
        int started() const { return started_.load(); }

      private:
        std::atomic<int> now_{0};
        std::atomic<int> most_{0};
        std::atomic<int> started_{0};
    };

    PasswordCost cost_;
    std::counting_semaphore<kAtOnce> slots_{kAtOnce};
    std::counting_semaphore<kHashesAtOnce> hashSlots_{kHashesAtOnce};
    InFlight all_;
    InFlight hashes_;
};

}  // namespace roulette::server
