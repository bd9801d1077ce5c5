/*
 * Builds complete HTTP requests as strings, without sending anything. The form requests go through
 * post(), which adds the length and, for a logged-in account, the session cookie. HTTP/1.1 keeps a
 * connection open by default and no header here asks to close it, so one string can be sent
 * repeatedly on the same connection.
 */
#include "RouletteRequests.h"

#include "table/SlotCatalogue.h"

namespace roulette::server::load {

namespace {

constexpr std::int64_t kStraightStake = 10;
constexpr std::int64_t kRedStake = 5;

}  // namespace

std::string RouletteRequests::post(const std::string& path, const std::string& body,
                                   const std::string& cookie) const {
    std::string request = "POST /" + path + " HTTP/1.1\r\nHost: " + host_ +
                          "\r\nContent-Type: application/x-www-form-urlencoded\r\n";
    // Registration and login pass an empty cookie, as no session exists yet, and then the header
    // is left out entirely.
    if (!cookie.empty()) {
        request += "Cookie: " + cookie + "\r\n";
    }
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return request;
}

// Carries no cookie, and announces a body that the caller must send itself; until bodyBytes bytes
// follow, the request is incomplete.
std::string RouletteRequests::headOf(const std::string& path, std::size_t bodyBytes) const {
    return "POST /" + path + " HTTP/1.1\r\nHost: " + host_ +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(bodyBytes) + "\r\n\r\n";
}

std::string RouletteRequests::registration(const std::string& userName, const std::string& password,
                                           const std::string& mobile) const {
    return post("roulette/registration.php",
                "username=" + userName + "&password=" + password + "&mobile=" + mobile, "");
}

std::string RouletteRequests::login(const std::string& userName,
                                    const std::string& password) const {
    return post("roulette/login.php", "username=" + userName + "&password=" + password, "");
}

std::string RouletteRequests::gameRead(const Account& account) const {
    return post("roulette/flashreader/roulette_read.php", "run=true&userid=" + account.pid,
                account.cookie);
}

std::string RouletteRequests::bet(const Account& account, std::int64_t gameId, int seat) const {
    const auto& slots = SlotCatalogue::wireSlots();
    // Seats wrap at 38, so seat 40 stakes on pt2, as seat 2 does.
    std::string straight = "pt" + std::to_string(seat % 38);
    std::string body = "run=true&userid=" + account.pid + "&gameid=" + std::to_string(gameId);
    // Every slot of the catalogue is sent, with 0 where nothing is staked. Only the straight slot
    // depends on the seat; the stake on red is the same for all.
    for (const BetSlot& slot : slots) {
        std::int64_t stake = slot.key == straight ? kStraightStake
                             : slot.key == "red"  ? kRedStake
                                                  : 0;
        body += "&" + slot.key + "=" + std::to_string(stake);
    }
    body += "&total_bet=" + std::to_string(betTotal()) + "&current_balance=0";
    return post("roulette/flashreader/roulette_write.php", body, account.cookie);
}

// Must stay the sum of the stakes that bet() places, here 10 + 5 = 15, because bet() sends it as
// total_bet.
std::int64_t RouletteRequests::betTotal() {
    return kStraightStake + kRedStake;
}

std::string RouletteRequests::staticFile(const std::string& path) const {
    return "GET /" + path + " HTTP/1.1\r\nHost: " + host_ + "\r\n\r\n";
}

}  // namespace roulette::server::load
