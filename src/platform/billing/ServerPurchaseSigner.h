#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/billing/PurchaseSigner.h"
#include "platform/net/HttpClient.h"

namespace roulette {

// Has the game server sign, at its sandbox endpoint (the server runs with --sandbox-store-key),
// so that no private key reaches the device. The request carries the signed-in player's id and
// the six signed fields; anything but an OK reply with a signature leaves the purchase unsigned.
// The server checks the app's key against its own at its start, so every app key is accepted.
class ServerPurchaseSigner : public PurchaseSigner {
  public:
    static constexpr const char* kPath = "roulette/sandbox_sign.php";
    // The player id of the session, empty when no one is signed in.
    using PlayerId = std::function<std::string()>;

    // serverBase is the game server's base address, as the app's; kPath is appended to it.
    ServerPurchaseSigner(HttpClient& http, std::string serverBase, PlayerId playerId);

    bool canSign() const override { return true; }
    bool acceptsAppKey(const std::string&) const override { return true; }
    // An answer that arrives after this signer is gone is dropped.
    void sign(const PurchaseRecord& purchase, Signed done) override;

  private:
    HttpClient& http_;
    std::string url_;
    PlayerId playerId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace roulette
