/*
 * Turns a parsed request into the bytes of a reply. Both entry points build a context and run the
 * same routine, which tries a web file first and an endpoint second. answerAtOnce() yields nullopt
 * where that routine would have to wait or to log a refusal, and answer() then runs it again from
 * the start, so the first pass must not write a log line of its own. refused() covers requests
 * turned down before they reach the routine.
 */
#include "server/http/HttpGateway.h"

#include <algorithm>

#include "server/http/CookieHeader.h"
#include "server/http/FormDecoder.h"
#include "server/http/WebFileReply.h"
#include "server/service/AccountService.h"

namespace roulette::server {

namespace http = boost::beast::http;

namespace {

constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

// Text that is not valid UTF-8 gets replacement characters; the library's default is to throw,
// which would cost the client its reply.
std::string dump(const nlohmann::json& body) {
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The body with the reply's pre-rendered members put in before the object or array closes.
std::string bodyText(const Reply& reply) {
    std::string text = dump(reply.body);
    // {"a":1} with the raw member "b":2 becomes {"a":1,"b":2}. For an empty {} one character is
    // left after pop_back(), so no comma is added. A body that is neither object nor array is
    // returned without the raw members.
    if (reply.rawMembers.empty() || text.size() < 2 || (text.back() != '}' && text.back() != ']')) {
        return text;
    }
    char closing = text.back();
    text.pop_back();
    if (text.size() > 1) {
        text += ',';
    }
    text += reply.rawMembers;
    text += closing;
    return text;
}

std::string messageFor(unsigned status) {
    switch (status) {
        case 404:
            return "There is no such endpoint.";
        case 413:
        case 431:
            return "The request is too large.";
        case 500:
            return "The server could not complete the request. Please try again.";
        case 501:
            return "The request's transfer coding is not supported.";
        default:
            return "The request could not be read.";
    }
}

// The query string may hold a password: only the path goes into the log, and not all of a
// long one.
std::string pathOf(std::string_view target) {
    // Without a '?' find() gives npos, so the minimum caps the length at 200 in that case too.
    return std::string(target.substr(0, std::min(target.find('?'), std::size_t{200})));
}

// The last of the header's lines, which a proxy in front of others appends.
std::string_view lastValue(const HttpRequest& request, std::string_view name) {
    std::string_view value;
    for (auto [line, end] = request.equal_range(name); line != end; ++line) {
        value = line->value();
    }
    return value;
}

}  // namespace

HttpGateway::HttpGateway(const Endpoints& endpoints, std::string basePath,
                         const TrustedProxies& proxies, const WebRoot& webRoot,
                         const ServerLog& log)
    : endpoints_(endpoints),
      basePath_(std::move(basePath)),
      proxies_(proxies),
      webRoot_(webRoot),
      log_(log) {
}

RequestContext HttpGateway::contextOf(const HttpRequest& request, const std::string& peer) const {
    RequestContext context;
    context.address = peer;
    // Forwarding headers are looked at just when proxies are configured; otherwise the address is
    // the socket's peer, whatever the request claims.
    if (!proxies_.empty()) {
        context.address = proxies_.clientAddress(peer, lastValue(request, "X-Real-IP"),
                                                 lastValue(request, "X-Forwarded-For"));
        context.overTls = proxies_.forwardedOverTls(peer, lastValue(request, "X-Forwarded-Proto"));
    }
    auto cookies = request.find(http::field::cookie);
    if (cookies != request.end()) {
        context.sessionToken =
            CookieHeader::value(cookies->value(), AccountService::kSessionCookie);
    }
    std::string_view target = request.target();
    std::size_t query = target.find('?');
    // A bare '?' at the end does not count: "/spin?" has no query, "/spin?a=1" has one.
    context.hasQuery = query != std::string_view::npos && query + 1 < target.size();
    return context;
}

WireResponse HttpGateway::answer(const HttpRequest& request, const std::string& peer) const {
    RequestContext context = contextOf(request, peer);
    try {
        // The optional can be dereferenced because each return of nullopt in reply() is under
        // Wait::Never. A new one outside that condition would break this line.
        return *reply(request, context, Wait::Allowed);
    } catch (const std::exception& error) {
        log_.error("error in " + pathOf(request.target()) + " from " + context.address + ": " +
                   error.what());
        return failure(500, request.version(), request.keep_alive());
    }
}

std::optional<WireResponse> HttpGateway::answerAtOnce(const HttpRequest& request,
                                                      const std::string& peer) const {
    try {
        return reply(request, contextOf(request, peer), Wait::Never);
    } catch (const std::exception&) {
        // answer() tries again, and logs what fails.
        return std::nullopt;
    }
}

WireResponse HttpGateway::refused(unsigned status, const std::string& address) const {
    log_.notice("refused a request from " + address + " with HTTP " + std::to_string(status) +
                ": " + messageFor(status));
    // There may be no readable request to take a version from, so HTTP/1.1 (11) is assumed.
    // Keep-alive is off because the place where a next request would begin is not known.
    return failure(status, 11, false);
}

WireResponse HttpGateway::failure(unsigned status, unsigned version, bool keepAlive) {
    return WireResponse::json(status, version, keepAlive, {}, false,
                              dump(Reply::refused(messageFor(status)).body));
}

std::optional<std::string_view> HttpGateway::webFilePath(const HttpRequest& request,
                                                         std::string_view path) const {
    if (webRoot_.empty() ||
        (request.method() != http::verb::get && request.method() != http::verb::head) ||
        !path.starts_with(basePath_)) {
        return std::nullopt;
    }
    std::string_view relative = path.substr(basePath_.size());
    // An endpoint's path is not looked up as a file, so a GET for it ends in reply()'s 404. The
    // result is a view into path, which the caller has to keep alive while using it.
    if (endpoints_.has(relative)) {
        return std::nullopt;
    }
    return relative;
}

std::optional<WireResponse> HttpGateway::reply(const HttpRequest& request,
                                               const RequestContext& context, Wait wait) const {
    const std::string& address = context.address;
    std::string_view target = request.target();
    std::size_t query = target.find('?');
    // Split at the '?' before decoding, so that an escaped %3F stays part of the path. A '+' stays
    // a plus, since it stands for a space in forms, not in paths.
    std::string path = FormDecoder::decoded(target.substr(0, query), false);
    if (auto filePath = webFilePath(request, path)) {
        if (const WebFile* file = webRoot_.find(*filePath)) {
            return WebFileReply::of(*file, request);
        }
        // A refusal is logged, so it is left to the second pass on a worker; logging it here as
        // well would record it twice.
        if (wait == Wait::Never) {
            return std::nullopt;
        }
        log_.notice("refused " + std::string(request.method_string()) + " " + pathOf(path) +
                    " from " + address + ": there is no such file");
        return WebFileReply::notFound(request);
    }
    // A wrong method gets the same 404 as a path outside the base path.
    if (request.method() != http::verb::post || path.compare(0, basePath_.size(), basePath_) != 0) {
        if (wait == Wait::Never) {
            return std::nullopt;
        }
        log_.notice("refused " + std::string(request.method_string()) + " " + pathOf(path) +
                    " from " + address + ": " + messageFor(404));
        return failure(404, request.version(), request.keep_alive());
    }
    std::string_view endpoint = std::string_view(path).substr(basePath_.size());
    // A write's form is not decoded twice, here and again on the worker.
    if (wait == Wait::Never && !endpoints_.answersAtOnce(endpoint)) {
        return std::nullopt;
    }
    // A body of another content type is not refused here: the endpoint gets a form without fields.
    FormDecoder::Fields fields;
    if (std::string_view(request[http::field::content_type]).starts_with(kFormType)) {
        FormDecoder::appendFields(request.body(), fields);
    }
    auto endpointReply = wait == Wait::Never
                             ? endpoints_.handleAtOnce(endpoint, Form(fields), context)
                             : endpoints_.handle(endpoint, Form(fields), context);
    // Under Wait::Never this means that the endpoint could not answer without waiting; under
    // Wait::Allowed, that there is no such endpoint.
    if (!endpointReply) {
        if (wait == Wait::Never) {
            return std::nullopt;
        }
        log_.notice("refused " + pathOf(path) + " from " + address + ": " + messageFor(404));
        return failure(404, request.version(), request.keep_alive());
    }
    // What an endpoint itself refuses also goes out with status 200; the refusal is in the JSON
    // body.
    return WireResponse::json(200, request.version(), request.keep_alive(), endpointReply->cookies,
                              true, bodyText(*endpointReply));
}

}  // namespace roulette::server
