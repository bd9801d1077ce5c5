#pragma once

#include <httplib.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace roulette {

// A real HTTP server on 127.0.0.1 at a free port, answering each path with the text the test
// scripted for it and recording what it was sent. Paths are written as the app's catalogue
// writes them ("roulette/login.php"); an unscripted path answers 404.
class ScriptedServer {
  public:
    struct Reply {
        std::string body;
        int status = 200;
        std::vector<std::pair<std::string, std::string>> headers;
    };

    struct Request {
        std::string path;
        std::map<std::string, std::string> fields;
        std::string body;
        std::string contentType;
        std::string cookie;

        std::optional<std::string> field(const std::string& name) const;
    };

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:<port>/", ready to have the catalogue's paths appended.
    std::string baseAddress() const;

    void setReply(const std::string& path, std::string jsonText);
    void setReply(const std::string& path, Reply reply);

    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    std::vector<Request> requestsTo(const std::string& path) const;

  private:
    void answer(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Reply> replies_;
    std::vector<Request> requests_;
};

}  // namespace roulette
