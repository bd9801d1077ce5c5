#pragma once

#include <optional>
#include <string>

#include "net/ReplyOwner.h"
#include "net/RequestSite.h"
#include "platform/net/HttpClient.h"

namespace roulette {

// onReply gets the reply text (read it with ServerReply::forSite); the two failure handlers get
// the platform's reason, for logs only.
using ExchangeHandlers = HttpHandlers;

// Sends the request of a site to the game server and hands exactly one outcome to its handlers
// on the UI thread.
class ServerExchange {
  public:
    // baseAddress is used as it is: the paths are appended to it unchanged.
    ServerExchange(HttpClient& http, std::string baseAddress);

    // The outcome is dropped if the owner's visit has ended by the time it arrives.
    void send(RequestSite site, FormFields fields, ExchangeHandlers handlers,
              const ReplyOwner& owner);
    // For the logout, whose reply belongs to no screen and is always handled.
    void sendUnowned(RequestSite site, FormFields fields, ExchangeHandlers handlers);

    std::string urlOf(RequestSite site) const;

  private:
    void dispatch(RequestSite site, FormFields fields, ExchangeHandlers handlers,
                  std::optional<ReplyOwner::Ticket> ticket);

    HttpClient& http_;
    std::string baseAddress_;
};

}  // namespace roulette
