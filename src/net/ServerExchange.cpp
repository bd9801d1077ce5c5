/*
 * Posts a site's form to the game server and passes back at most one outcome per request. send
 * ties the answer to the owner's current visit by a ticket; sendUnowned has none, so its answer
 * does not depend on a visit. Both end in dispatch, where the three wrapped handlers share one
 * PendingOutcome and keep it alive.
 */
#include "net/ServerExchange.h"

#include <functional>
#include <memory>

#include "net/EndpointCatalogue.h"

namespace roulette {

namespace {

// Shared by the three wrapped handlers so that only the first outcome, and only one for a
// visit that still lasts, reaches the site.
struct PendingOutcome {
    ExchangeHandlers handlers;
    std::optional<ReplyOwner::Ticket> ticket;
    bool delivered = false;

    // The first call uses up the outcome even if the visit is over, so later calls return false
    // too. delivered is a plain bool, so the handlers must not run on several threads at once.
    bool claim() {
        if (delivered) {
            return false;
        }
        delivered = true;
        return !ticket || ticket->isCurrent();
    }
};

std::function<void(const std::string&)> deliverTo(
    std::shared_ptr<PendingOutcome> pending,
    std::function<void(const std::string&)> ExchangeHandlers::*handler) {
    return [pending = std::move(pending), handler](const std::string& text) {
        // claim runs first, so an outcome whose handler is empty still counts and blocks later
        // ones.
        if (pending->claim() && pending->handlers.*handler) {
            (pending->handlers.*handler)(text);
        }
    };
}

}  // namespace

ServerExchange::ServerExchange(HttpClient& http, std::string baseAddress)
    : http_(http), baseAddress_(std::move(baseAddress)) {
}

void ServerExchange::send(RequestSite site, FormFields fields, ExchangeHandlers handlers,
                          const ReplyOwner& owner) {
    // The ticket is taken at sending, so an enter() or leave() before the answer makes it stale.
    dispatch(site, std::move(fields), std::move(handlers), owner.ticket());
}

void ServerExchange::sendUnowned(RequestSite site, FormFields fields, ExchangeHandlers handlers) {
    dispatch(site, std::move(fields), std::move(handlers), std::nullopt);
}

std::string ServerExchange::urlOf(RequestSite site) const {
    return baseAddress_ + std::string(endpointFor(site).path);
}

void ServerExchange::dispatch(RequestSite site, FormFields fields, ExchangeHandlers handlers,
                              std::optional<ReplyOwner::Ticket> ticket) {
    if (endpointFor(site).sendsRun) {
        fields.push_back({"run", "true"});
    }
    auto pending =
        std::make_shared<PendingOutcome>(PendingOutcome{std::move(handlers), std::move(ticket)});
    HttpHandlers wrapped{deliverTo(pending, &ExchangeHandlers::onReply),
                         deliverTo(pending, &ExchangeHandlers::onTransportFailure),
                         deliverTo(pending, &ExchangeHandlers::onSecurityFailure)};
    http_.postForm(urlOf(site), fields, std::move(wrapped));
}

}  // namespace roulette
