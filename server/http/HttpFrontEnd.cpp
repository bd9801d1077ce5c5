#include "server/http/HttpFrontEnd.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "server/http/CookieHeader.h"
#include "server/service/AccountService.h"

namespace roulette::server {

namespace {

const char* kJson = "application/json; charset=utf-8";
constexpr int kBacklog = 512;

std::string dump(const nlohmann::json& body) {
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string messageFor(int status) {
    switch (status) {
        case 404:
            return "There is no such endpoint.";
        case 413:
            return "The request is too large.";
        default:
            return "The request could not be read.";
    }
}

}  // namespace

HttpFrontEnd::HttpFrontEnd(const Endpoints& endpoints, const ServerConfig& config)
    : endpoints_(endpoints), config_(config) {
    int threads = config_.threads;
    server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_.set_payload_max_length(config_.maxBodyBytes);
    // Without it, a reply's header and body wait on the client's delayed ACK.
    server_.set_tcp_nodelay(true);
    server_.set_keep_alive_max_count(1000);
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    });
    server_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        response.set_content(dump(Reply::refused(messageFor(response.status)).body), kJson);
    });
}

int HttpFrontEnd::bind() {
    int port = config_.port;
    if (port == 0) {
        port = server_.bind_to_any_port(config_.host);
    } else if (!server_.bind_to_port(config_.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port));
    }
    server_.widenBacklog(kBacklog);
    return port;
}

void HttpFrontEnd::serve() {
    server_.listen_after_bind();
    served_ = true;
}

void HttpFrontEnd::stop() {
    // A stop before the accept loop has begun would be lost.
    while (!server_.is_running() && !served_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    server_.stop();
}

void HttpFrontEnd::answer(const httplib::Request& request, httplib::Response& response) const {
    const std::string& base = config_.basePath;
    if (request.path.compare(0, base.size(), base) != 0) {
        response.status = 404;
        return;
    }
    std::vector<std::pair<std::string, std::string>> fields(request.params.begin(),
                                                            request.params.end());
    RequestContext context;
    context.address = request.remote_addr;
    if (request.has_header("Cookie")) {
        context.sessionToken =
            CookieHeader::value(request.get_header_value("Cookie"), AccountService::kSessionCookie);
    }
    auto reply = endpoints_.handle(std::string_view(request.path).substr(base.size()), Form(fields),
                                   context);
    if (!reply) {
        response.status = 404;
        return;
    }
    for (const std::string& cookie : reply->cookies) {
        response.set_header("Set-Cookie", cookie);
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(dump(reply->body), kJson);
}

}  // namespace roulette::server
