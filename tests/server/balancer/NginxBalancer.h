#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace roulette::server::test {

// nginx running the shipped balancer configuration (deploy/nginx-roulette.conf) in front of
// instances on loopback, unprivileged: as the calling user, or as nobody when that is root. The
// run's listen port, instances and certificate take the place of the shipped ones, and
// everything it reads and writes is in a temporary directory of its own, removed at the end.
class NginxBalancer {
  public:
    struct Certificate {
        std::filesystem::path certificate;  // also the clients' CA file
        std::filesystem::path key;
    };
    struct Setup {
        std::filesystem::path program;
        Certificate tls;
        std::vector<int> instancePorts;
        int workers = 2;
        int workerConnections = 1024;
        // Each request's instances and statuses, for answersByInstance().
        bool accessLog = true;
        // A second, cleartext listener beside the TLS one, for load generators without TLS.
        bool cleartext = false;
        // The site's per-address request and connection limits; off for a load generator whose
        // connections send as fast as they are answered, as no player does.
        bool clientLimits = true;
        std::filesystem::path siteConfig = shippedSite();
    };

    // The nginx program, or nothing when it is not installed.
    static std::optional<std::filesystem::path> find();
    static std::filesystem::path shippedSite();
    // A certificate for loopback made by the shipped script (deploy/make-local-certificate).
    static Certificate makeCertificate(const std::filesystem::path& directory);
    // The site with its listen lines, upstream servers and certificate paths replaced; throws
    // when one of them is missing, so that a changed site file is noticed.
    // A cleartext port of 0 adds no cleartext listener.
    static std::string siteForRun(const std::string& site, int port, int cleartextPort,
                                  const std::vector<int>& instancePorts, const Certificate& tls,
                                  bool clientLimits = true);

    explicit NginxBalancer(const Setup& setup);
    ~NginxBalancer();
    NginxBalancer(const NginxBalancer&) = delete;
    NginxBalancer& operator=(const NginxBalancer&) = delete;

    // The TLS port, and the cleartext one when asked for.
    int port() const { return port_; }
    int cleartextPort() const { return cleartextPort_; }
    // Per instance port, the requests that it answered with a reply of its own (any status),
    // from nginx's access log.
    std::map<int, int> answersByInstance() const;
    // Replies that nginx made itself because no instance answered (502, 504).
    int balancerFailures() const;
    // What nginx logged at warn and above so far: requests limited or delayed among them.
    std::string errorLog() const;

  private:
    void start(const Setup& setup);
    void waitUntilListening();
    void stop();

    TempDir directory_;
    int port_ = 0;
    int cleartextPort_ = 0;
    pid_t pid_ = -1;
};

}  // namespace roulette::server::test
