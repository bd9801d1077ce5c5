/*
 * Maps request paths to service calls through one table built in the constructor, and turns
 * whatever the services throw into replies. A request goes from a lookup by path through guarded,
 * which holds the common checks and error handling, to the handler its row provides. Rows for a
 * logged-in player go through requireOwner, which ties the session to the player named in the
 * form. An empty optional from handle means that the path is unknown, while a refusal is still a
 * reply.
 */
#include "server/http/Endpoints.h"

#include <algorithm>

#include "server/core/Refusal.h"

namespace roulette::server {

Endpoints::Endpoints(AccountService& accounts, GameService& games, BankService& bank,
                     StoreService& store, const ServerLog& log)
    : accounts_(accounts), games_(games), bank_(bank), store_(store), log_(log) {
    // Each row gives the path, the form field that names the player, whether Status is sent in
    // lower case, and then up to four handlers: open, forPlayer, checking and atOnce. The lambdas
    // capture this, so the table is tied to this very object.
    endpoints_ = {
        {"roulette/login.php", "", false,
         [this](const Form& f, const RequestContext& c) {
             return accounts_.login(f, c.address, c.overTls);
         },
         nullptr},
        {"roulette/registration.php", "", false,
         [this](const Form& f, const RequestContext& c) {
             return accounts_.registerPlayer(f, c.address);
         },
         nullptr},
        {"roulette/logout.php", "", false,
         [this](const Form& f, const RequestContext& c) {
             return accounts_.logout(f, c.sessionToken);
         },
         nullptr},
        {"roulette/refresh_chips.php", "username", false, nullptr,
         [this](const SessionOwner& o, const Form&) { return accounts_.refreshBalance(o); }},
        {"roulette/profile.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form&) { return accounts_.profile(o); }},
        {"roulette/pwd_update.php", "userid", true, nullptr,
         [this](const SessionOwner& o, const Form& f) { return accounts_.changePassword(o, f); }},
        {"roulette/transfer_chips.php", "sender", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return bank_.transfer(o, f); }},
        {"roulette/bal_report.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return bank_.balanceReport(o, f); }},
        {"roulette/IAB_order_histroy.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return store_.orderHistory(o, f); }},
        {"roulette/IAB_order_purchase.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return store_.purchase(o, f); }},
        {"roulette/flashreader/roulette_read.php", "userid", false, nullptr, nullptr,
         [this](const GameService::OwnerCheck& check, const Form&) { return games_.read(check); },
         [this](const GameService::OwnerCheck& check, const Form&) {
             return games_.readWithoutWaiting(check);
         }},
        {"roulette/flashreader/roulette_write.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return games_.write(o, f); }},
        {"roulette/flashreader/roulette_winread.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return games_.winRead(o, f); }},
        {"roulette/flashreader/roulette_take.php", "userid", false, nullptr,
         [this](const SessionOwner& o, const Form& f) { return games_.take(o, f); }},
    };
    // The row is added only when the store signs purchases; otherwise the path is unknown, and
    // handle returns nothing for it.
    if (store_.signsPurchases()) {
        endpoints_.push_back(
            {"roulette/sandbox_sign.php", "userid", false, nullptr,
             [this](const SessionOwner& o, const Form& f) { return store_.sandboxSign(o, f); }});
    }
}

// The match is exact and the table's paths have no leading slash, so "/roulette/login.php" finds
// nothing. The pointer refers into endpoints_ and holds only while that vector is unchanged.
const Endpoints::Endpoint* Endpoints::find(std::string_view path) const {
    auto found = std::find_if(endpoints_.begin(), endpoints_.end(),
                              [&](const Endpoint& endpoint) { return endpoint.path == path; });
    return found == endpoints_.end() ? nullptr : &*found;
}

std::optional<Reply> Endpoints::handle(std::string_view path, const Form& form,
                                       const RequestContext& context) const {
    const Endpoint* endpoint = find(path);
    if (endpoint == nullptr) {
        return std::nullopt;
    }
    return guarded(*endpoint, form, context,
                   [&]() -> std::optional<Reply> { return dispatch(*endpoint, form, context); });
}

// Empty when the path is unknown or has no atOnce handler, and also when that handler itself
// returns no reply.
std::optional<Reply> Endpoints::handleAtOnce(std::string_view path, const Form& form,
                                             const RequestContext& context) const {
    const Endpoint* endpoint = find(path);
    if (endpoint == nullptr || !endpoint->atOnce) {
        return std::nullopt;
    }
    // The owner check is passed as a callable, so the handler decides when it runs; a Refusal
    // thrown from it is still caught by guarded.
    return guarded(*endpoint, form, context, [&] {
        return endpoint->atOnce([&] { return requireOwner(*endpoint, form, context); }, form);
    });
}

bool Endpoints::answersAtOnce(std::string_view path) const {
    const Endpoint* endpoint = find(path);
    return endpoint != nullptr && endpoint->atOnce;
}

template <typename Handler>
std::optional<Reply> Endpoints::guarded(const Endpoint& endpoint, const Form& form,
                                        const RequestContext& context, Handler&& handler) const {
    std::optional<Reply> reply;
    try {
        // Both checks come before the handler, so a request refused here has changed nothing and
        // its session has not been looked up.
        if (context.hasQuery) {
            throw Refusal(kQueryRefusal);
        }
        if (form.repeatedField()) {
            // The field name comes from the client, so at most 40 characters of it reach the reply
            // and the log.
            throw Refusal("The field " + form.repeatedField()->substr(0, 40) +
                          " was sent more than once.");
        }
        reply = handler();
    } catch (const Refusal& refusal) {
        // The path, the reason and the peer only: the form may hold a password.
        log_.notice("refused " + endpoint.path + " from " + context.address + ": " +
                    refusal.what());
        reply = Reply::refused(refusal.what());
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client gets a general sentence, unlike a
        // Refusal, whose text is the reply.
        log_.error("error in " + endpoint.path + " from " + context.address + ": " + error.what());
        reply = Reply::refused("The server could not complete the request. Please try again.");
    }
    // Done after the catch blocks, so that refusals and errors get the same spelling as the
    // handler's own replies.
    if (reply && endpoint.lowerCaseStatus && reply->body.contains("Status")) {
        reply->body["status"] = reply->body["Status"];
        reply->body.erase("Status");
    }
    return reply;
}

Reply Endpoints::dispatch(const Endpoint& endpoint, const Form& form,
                          const RequestContext& context) const {
    if (endpoint.open) {
        return endpoint.open(form, context);
    }
    // Tested before forPlayer, because a row with a checking handler, such as roulette_read.php,
    // leaves forPlayer null.
    if (endpoint.checking) {
        return endpoint.checking([&] { return requireOwner(endpoint, form, context); }, form);
    }
    return endpoint.forPlayer(requireOwner(endpoint, form, context), form);
}

// Throws a Refusal unless the session is live and the form names its owner. The services receive
// the owner found from the token, not the identity the form claims.
SessionOwner Endpoints::requireOwner(const Endpoint& endpoint, const Form& form,
                                     const RequestContext& context) const {
    if (!context.sessionToken) {
        throw Refusal("Please log in first.");
    }
    auto owner = accounts_.sessionOwner(*context.sessionToken);
    if (!owner) {
        throw Refusal("Your session has ended. Please log in again.");
    }
    // The field differs by endpoint: a transfer names the player in "sender", most others in
    // "userid". Whichever it is, its value must equal the owner's pid.
    const std::string* named = form.find(endpoint.identityField);
    if (named == nullptr) {
        throw Refusal("The request does not name the player.");
    }
    if (*named != owner->pid) {
        throw Refusal("This request names another player than the one logged in.");
    }
    return *owner;
}

}  // namespace roulette::server
