/*
 * Posts a purchase as form fields and reduces the outcome to one signature text. An OK reply
 * yields its signature; a missing player, a failed request or an unusable reply yields an empty
 * text and a line on stderr. The HTTP callbacks all end in one shared step, which passes on only
 * the first answer and drops it if the signer is gone.
 */
#include "platform/billing/ServerPurchaseSigner.h"

#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <utility>

namespace roulette {

namespace {

// The signature of an OK reply; empty (with the reason on stderr) for anything else.
std::string signatureIn(const std::string& body) {
    // With exceptions off, a parse error gives a discarded value, which is not an object, so
    // broken text and valid JSON such as [] are both turned away by the next test.
    nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) {
        std::cerr << "sandbox store: the server's answer to the signing is not readable\n";
        return {};
    }
    auto status = reply.find("Status");
    auto signature = reply.find("signature");
    if (status == reply.end() || *status != "OK") {
        auto msg = reply.find("Msg");
        std::cerr << "sandbox store: the server did not sign the purchase: "
                  << (msg != reply.end() && msg->is_string() ? msg->get<std::string>() : "")
                  << '\n';
        return {};
    }
    if (signature == reply.end() || !signature->is_string() || signature->empty()) {
        std::cerr << "sandbox store: the server's answer to the signing holds no signature\n";
        return {};
    }
    return signature->get<std::string>();
}

}  // namespace

ServerPurchaseSigner::ServerPurchaseSigner(HttpClient& http, std::string serverBase,
                                           PlayerId playerId)
    : http_(http), url_(std::move(serverBase) + kPath), playerId_(std::move(playerId)) {
}

void ServerPurchaseSigner::sign(const PurchaseRecord& purchase, Signed done) {
    // Asked anew at each signing, so a player who signs in after construction counts. An unset
    // function is treated as no player.
    const std::string player = playerId_ ? playerId_() : std::string();
    if (player.empty()) {
        std::cerr << "sandbox store: no player is signed in to have the purchase signed\n";
        done({});
        return;
    }
    // The time is cut to whole milliseconds exactly as in signedText(), so that both describe the
    // same purchase.
    FormFields fields{
        {"userid", player},
        {"orderId", purchase.orderId},
        {"itemid", purchase.itemId},
        {"itemType", purchase.itemType},
        {"purchaseTime", std::to_string(static_cast<std::int64_t>(purchase.purchaseTime))},
        {"purchaseToken", purchase.purchaseToken},
        {"developerPayload", purchase.developerPayload},
    };
    // The handlers each hold a copy of deliver, so the callback is shared between them to let all
    // see when it is used up.
    auto outcome = std::make_shared<Signed>(std::move(done));
    auto deliver = [outcome, alive = std::weak_ptr<bool>(alive_)](const std::string& signature) {
        if (!alive.expired() && *outcome) {
            // The callback is emptied before it runs, so a second report finds nothing to call.
            std::exchange(*outcome, nullptr)(signature);
        }
    };
    auto failed = [deliver](const std::string& reason) {
        std::cerr << "sandbox store: cannot have the purchase signed: " << reason << '\n';
        deliver({});
    };
    http_.postForm(url_, fields,
                   HttpHandlers{[deliver](const std::string& body) { deliver(signatureIn(body)); },
                                failed, failed});
}

}  // namespace roulette
