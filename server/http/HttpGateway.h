#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <string>

#include "server/http/Endpoints.h"
#include "server/http/TrustedProxies.h"
#include "server/http/WireResponse.h"

namespace roulette::server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

// Between HTTP and the endpoints: form POSTs under the base path in, JSON replies out, HTTP 200
// for refusals too.
class HttpGateway {
  public:
    HttpGateway(const Endpoints& endpoints, std::string basePath, const TrustedProxies& proxies,
                const ServerLog& log);

    // Runs the endpoint, which may block. The peer is the address of the connection: the
    // player's, or a trusted proxy's that names the player's.
    WireResponse answer(const HttpRequest& request, const std::string& peer) const;
    // A request the front end could not take (404, 413, 431, 400), in the refusals' JSON shape.
    static WireResponse failure(unsigned status, unsigned version, bool keepAlive);
    // The same, logged with the peer's address, for a request the front end refused unread.
    WireResponse refused(unsigned status, const std::string& address) const;

  private:
    WireResponse reply(const HttpRequest& request, const std::string& address) const;

    const Endpoints& endpoints_;
    const std::string basePath_;
    const TrustedProxies& proxies_;
    const ServerLog& log_;
};

}  // namespace roulette::server
