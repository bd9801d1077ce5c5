#pragma once

#include <optional>
#include <string>

namespace roulette {

class LocalStore;
class SecretStore;

// The player the device remembers: the user name in the plain credentials store, the
// password in the secret store. A password that an earlier version left in the plain store
// under "pass" is still read, and moved on the next remember().
class RememberedPlayer {
  public:
    struct Credentials {
        std::string username;
        std::string password;
    };

    RememberedPlayer(LocalStore& plain, SecretStore& secrets) : plain_(plain), secrets_(secrets) {}

    // None when no user name is stored (absent or empty).
    std::optional<Credentials> load() const;
    // Written through at once.
    void remember(const std::string& username, const std::string& password);
    // Empties the store as a whole.
    void forget();

  private:
    LocalStore& plain_;
    SecretStore& secrets_;
};

}  // namespace roulette
