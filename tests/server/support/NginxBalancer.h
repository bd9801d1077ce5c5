#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace roulette::server::test {

// nginx running the shipped balancer configuration (deploy/nginx-roulette.conf) in front of
// instances on loopback: started as the calling user, with the run's listen port, instances and
// certificate in place of the shipped ones, and everything it writes in a directory of the run's.
class NginxBalancer {
  public:
    struct Setup {
        std::filesystem::path program;
        std::filesystem::path siteConfig;
        std::filesystem::path directory;
        std::filesystem::path certificate;
        std::filesystem::path key;
        std::vector<int> instancePorts;
        int workers = 2;
    };

    // The nginx program, or nothing when it is not installed.
    static std::optional<std::filesystem::path> find();
    // The site with its listen lines, upstream servers and certificate paths replaced; throws
    // when one of them is missing, so that a changed site file is noticed.
    static std::string siteForRun(const std::string& site, int port,
                                  const std::vector<int>& instancePorts,
                                  const std::filesystem::path& certificate,
                                  const std::filesystem::path& key);

    explicit NginxBalancer(const Setup& setup);
    ~NginxBalancer();
    NginxBalancer(const NginxBalancer&) = delete;
    NginxBalancer& operator=(const NginxBalancer&) = delete;

    int port() const { return port_; }
    // Per instance port, the requests that it answered with a reply of its own (any status),
    // from nginx's access log.
    std::map<int, int> answersByInstance() const;
    // Replies that nginx made itself because no instance answered (502, 504).
    int balancerFailures() const;

  private:
    void waitUntilListening();
    void stop();

    std::filesystem::path directory_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace roulette::server::test
