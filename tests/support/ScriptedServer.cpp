/*
 * Runs an httplib server on a background thread and answers each POST from a table of replies
 * keyed by path. The test writes that table and reads the recorded requests while the server calls
 * answer(), so mutex_ guards both. A leading slash is dropped when a path is scripted, received or
 * looked up, so both spellings reach the same entry.
 */
#include "support/ScriptedServer.h"

#include <stdexcept>

namespace roulette {

namespace {

std::string withoutLeadingSlash(const std::string& path) {
    return !path.empty() && path.front() == '/' ? path.substr(1) : path;
}

}  // namespace

std::optional<std::string> ScriptedServer::Request::field(const std::string& name) const {
    const auto found = fields.find(name);
    if (found == fields.end()) {
        return std::nullopt;
    }
    return found->second;
}

ScriptedServer::ScriptedServer() {
    server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        answer(request, response);
    });
    // Binding before the thread starts makes the port known when the constructor returns, and lets
    // a failure throw while there is no thread to join.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ < 0) {
        throw std::runtime_error("ScriptedServer: cannot bind a port on 127.0.0.1");
    }
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop has started would be lost and leave the destructor waiting.
    while (!server_.is_running()) {
        std::this_thread::yield();
    }
}

ScriptedServer::~ScriptedServer() {
    // stop() makes listen_after_bind() return, without which the join would wait forever.
    server_.stop();
    thread_.join();
}

std::string ScriptedServer::baseAddress() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void ScriptedServer::setReply(const std::string& path, std::string jsonText) {
    setReply(path, Reply{std::move(jsonText), 200, {}});
}

void ScriptedServer::setReply(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[withoutLeadingSlash(path)] = std::move(reply);
}

std::vector<ScriptedServer::Request> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t ScriptedServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

std::vector<ScriptedServer::Request> ScriptedServer::requestsTo(const std::string& path) const {
    const std::string wanted = withoutLeadingSlash(path);
    std::vector<Request> matching;
    // requests() returns a copy made under the lock, so moving elements out of it leaves the
    // record whole.
    for (auto& request : requests()) {
        if (request.path == wanted) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

void ScriptedServer::answer(const httplib::Request& request, httplib::Response& response) {
    Request recorded{withoutLeadingSlash(request.path),
                     {},
                     request.body,
                     request.get_header_value("Content-Type"),
                     request.get_header_value("Cookie")};
    for (const auto& [name, value] : request.params) {
        recorded.fields[name] = value;
    }
    // Held until the reply is copied, since setReply() could otherwise replace the entry while it
    // is being read. Recording comes before the lookup, so requests answered with 404 are counted
    // too.
    std::lock_guard lock(mutex_);
    requests_.push_back(recorded);
    const auto scripted = replies_.find(recorded.path);
    if (scripted == replies_.end()) {
        response.status = 404;
        return;
    }
    response.status = scripted->second.status;
    for (const auto& [name, value] : scripted->second.headers) {
        response.set_header(name, value);
    }
    response.set_content(scripted->second.body, "application/json");
}

}  // namespace roulette
