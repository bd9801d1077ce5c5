#pragma once

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>
#include <string>

#include "server/http/Endpoints.h"
#include "server/http/RequestContext.h"
#include "server/http/TrustedProxies.h"
#include "server/http/WebRoot.h"
#include "server/http/WireResponse.h"

namespace roulette::server {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;

// Between HTTP and the endpoints: form POSTs under the base path in, JSON replies out, HTTP 200
// for refusals too; and GET or HEAD of the web root's files under the same path.
class HttpGateway {
  public:
    HttpGateway(const Endpoints& endpoints, std::string basePath, const TrustedProxies& proxies,
                const WebRoot& webRoot, const ServerLog& log);

    // Runs the endpoint, which may block. The peer is the address of the connection: the
    // player's, or a trusted proxy's that names the player's.
    WireResponse answer(const HttpRequest& request, const std::string& peer) const;
    // The reply of an endpoint that answers without waiting (a read), made on the calling
    // thread; nullopt for every other request, which answer() then takes.
    std::optional<WireResponse> answerAtOnce(const HttpRequest& request,
                                             const std::string& peer) const;
    // A request the front end could not take (400, 404, 413, 431, 501), in the refusals' JSON
    // shape.
    static WireResponse failure(unsigned status, unsigned version, bool keepAlive);
    // The same, logged with the peer's address, for a request the front end refused unread.
    WireResponse refused(unsigned status, const std::string& address) const;

  private:
    enum class Wait { Allowed, Never };

    // What the endpoints see of the request besides its form: the session, and the peer's
    // address or, from a trusted proxy, the player's and whether it came over TLS.
    RequestContext contextOf(const HttpRequest& request, const std::string& peer) const;

    // The path relative to the base path when the request is a GET or HEAD of a web file: not
    // of an endpoint, which only POST reaches.
    std::optional<std::string_view> webFilePath(const HttpRequest& request,
                                                std::string_view path) const;

    // nullopt only when wait is Never and the request needs a thread that may wait.
    std::optional<WireResponse> reply(const HttpRequest& request, const RequestContext& context,
                                      Wait wait) const;

    const Endpoints& endpoints_;
    const std::string basePath_;
    const TrustedProxies& proxies_;
    const WebRoot& webRoot_;
    const ServerLog& log_;
};

}  // namespace roulette::server
