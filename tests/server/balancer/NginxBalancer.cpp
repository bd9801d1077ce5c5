/*
 * Starts nginx as a child process on a rewritten copy of a site configuration and later reads its
 * logs to tell who answered. The constructor prepares a private directory, writes the
 * configuration, forks, and returns once the TLS port accepts connections. pid_ ties the lifecycle
 * together: it is positive while there is a child to stop, and stop() does nothing otherwise. The
 * two counting methods parse the access log, so they depend on the log format that mainConfig
 * writes.
 */
#include "server/balancer/NginxBalancer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/balancer/LoopbackPorts.h"
#include "server/balancer/ProgramSearch.h"

namespace roulette::server::test {

namespace {

// Far above a start on an idle machine: a loaded CI machine slows nginx down, never fails it.
constexpr auto kStartLimit = std::chrono::seconds(60);
// How long stop() waits after SIGTERM before it turns to SIGKILL.
constexpr auto kStopLimit = std::chrono::seconds(30);
constexpr char kAccessLog[] = "access.log";

// A file that cannot be opened reads as an empty string, so with the access log off both counting
// methods find nothing.
std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at commas and drops leading spaces, the way nginx joins the tries of one request: "502,
// 200" becomes "502" and "200".
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item.erase(0, item.find_first_not_of(' '));
        items.push_back(item);
    }
    return items;
}

// Everything that the site needs around it; nothing of it is written outside the directory.
std::string mainConfig(const NginxBalancer::Setup& setup, const std::filesystem::path& directory,
                       const std::string& site) {
    const std::string d = directory.string();
    std::ostringstream config;
    // With daemon off the forked process stays nginx's master, so pid_ remains the process to
    // signal and wait for. The descriptor limit exceeds the connection limit to leave room for
    // logs and other files: 1024 connections give 2112.
    config << "daemon off;\nworker_processes " << setup.workers << ";\n"
           << "worker_rlimit_nofile " << 2 * setup.workerConnections + 64 << ";\n"
           << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log warn;\n"
           << "events { worker_connections " << setup.workerConnections << "; }\n"
           << "http {\n";
    if (setup.accessLog) {
        // The bar separates the fields because the upstream lists contain commas and spaces
        // themselves. answersByInstance() and balancerFailures() rely on this order, so change all
        // three together.
        config << "  log_format upstreams '$upstream_addr|$upstream_status|$status';\n"
               << "  access_log " << d << "/" << kAccessLog << " upstreams;\n";
    } else {
        config << "  access_log off;\n";
    }
    // The built-in defaults for these paths can be system directories in which an unprivileged
    // nginx may not write.
    config << "  client_body_temp_path " << d << "/body;\n"
           << "  proxy_temp_path " << d << "/proxy;\n"
           << "  fastcgi_temp_path " << d << "/fastcgi;\n"
           << "  uwsgi_temp_path " << d << "/uwsgi;\n"
           << "  scgi_temp_path " << d << "/scgi;\n"
           << site << "}\n";
    return config.str();
}

// Who nginx runs as: the calling user, or nobody when that is root (CI runs as root).
struct RunAs {
    bool dropRoot = false;
    uid_t uid = 0;
    gid_t gid = 0;

    // For a caller other than root dropRoot stays false, which turns own() and become() into
    // no-ops.
    static RunAs forThisProcess() {
        RunAs runAs;
        if (::geteuid() != 0) {
            return runAs;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            throw std::runtime_error("no user nobody to run nginx as");
        }
        return {true, nobody->pw_uid, nobody->pw_gid};
    }
    void own(const std::filesystem::path& path) const {
        if (dropRoot && ::chown(path.c_str(), uid, gid) != 0) {
            throw std::runtime_error("cannot hand " + path.string() + " to nobody");
        }
    }
    // In the child, between fork and exec.
    void become() const {
        // The order matters: groups and gid must change while the process is still root, because
        // after setuid() it no longer has the right. _exit() ends the child without running the
        // exit handlers it inherited from the test.
        if (dropRoot &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(126);
        }
    }
};

}  // namespace

std::filesystem::path NginxBalancer::shippedSite() {
    return ROULETTE_BALANCER_SITE;
}

NginxBalancer::Certificate NginxBalancer::makeCertificate(const std::filesystem::path& directory) {
    std::string command =
        std::string("'") + ROULETTE_MAKE_CERTIFICATE + "' '" + directory.string() + "' >/dev/null";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("could not make a certificate: " + command);
    }
    return {directory / "roulette.crt", directory / "roulette.key"};
}

std::optional<std::filesystem::path> NginxBalancer::find() {
    return findProgram("nginx");
}

std::string NginxBalancer::siteForRun(const std::string& site, int port, int cleartextPort,
                                      const std::vector<int>& instancePorts, const Certificate& tls,
                                      bool clientLimits) {
    // regex_match needs the whole line to fit, so each directive must stand alone on its line. A
    // listen line without ssl passes through unchanged, and the space required after
    // ssl_certificate keeps that pattern from taking the key line.
    static const std::regex listen(R"(^\s*listen\s[^;]*\bssl\b[^;]*;\s*$)");
    static const std::regex upstreamServer(R"(^\s*server\s+127\.0\.0\.1:\d+[^;]*;\s*$)");
    static const std::regex certificateLine(R"(^\s*ssl_certificate\s[^;]*;\s*$)");
    static const std::regex keyLine(R"(^\s*ssl_certificate_key\s[^;]*;\s*$)");
    static const std::regex limitLine(R"(^\s*limit_(req|conn)\s[^;]*;\s*$)");
    std::istringstream lines(site);
    std::ostringstream out;
    int listens = 0, servers = 0, certificates = 0, keys = 0;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, listen)) {
            // The first match is replaced and later ones are dropped, so several shipped listen
            // lines do not become duplicates of the same address.
            if (listens++ == 0) {
                out << "    listen 127.0.0.1:" << port << " ssl;\n";
                if (cleartextPort != 0) {
                    out << "    listen 127.0.0.1:" << cleartextPort << ";\n";
                }
            }
        } else if (std::regex_match(line, upstreamServer)) {
            // The whole instance list goes in at the first server line: ports 9001 and 9002 give
            // two lines, however many the site had.
            if (servers++ == 0) {
                for (int instance : instancePorts) {
                    out << "    server 127.0.0.1:" << instance << ";\n";
                }
            }
        } else if (std::regex_match(line, certificateLine)) {
            ++certificates;
            out << "    ssl_certificate " << tls.certificate.string() << ";\n";
        } else if (std::regex_match(line, keyLine)) {
            ++keys;
            out << "    ssl_certificate_key " << tls.key.string() << ";\n";
        } else if (std::regex_match(line, limitLine)) {
            if (clientLimits) {
                out << line << "\n";
            }
        } else {
            out << line << "\n";
        }
    }
    // Listen and server lines may occur several times since they collapse into one place, but each
    // certificate line is rewritten where it stands and must occur exactly once.
    if (listens == 0 || servers == 0 || certificates != 1 || keys != 1) {
        throw std::runtime_error(
            "the balancer site no longer has the listen, upstream server and certificate lines "
            "that the run replaces");
    }
    return out.str();
}

NginxBalancer::NginxBalancer(const Setup& setup) {
    try {
        start(setup);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a child that was
        // already started has to be ended here.
        stop();
        throw;
    }
}

void NginxBalancer::start(const Setup& setup) {
    const RunAs runAs = RunAs::forThisProcess();
    // nginx creates its pid file, logs and temporary directories in here after the change of user,
    // so that user must own the directory.
    runAs.own(directory_.path());
    // Copies that the unprivileged nginx may read.
    Certificate tls{directory_.path() / "roulette.crt", directory_.path() / "roulette.key"};
    std::filesystem::copy_file(setup.tls.certificate, tls.certificate);
    std::filesystem::copy_file(setup.tls.key, tls.key);
    port_ = freeLoopbackPort();
    cleartextPort_ = setup.cleartext ? freeLoopbackPort() : 0;
    std::string site = siteForRun(readWhole(setup.siteConfig), port_, cleartextPort_,
                                  setup.instancePorts, tls, setup.clientLimits);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it changes owner and nginx reads it.
    std::ofstream(directory_.path() / "nginx.conf") << mainConfig(setup, directory_.path(), site);
    for (const auto& file : {tls.certificate, tls.key, directory_.path() / "nginx.conf"}) {
        runAs.own(file);
    }

    const std::string d = directory_.path().string();
    // The -e option covers messages from before the configuration is read, which would otherwise
    // go to the built-in log path.
    std::vector<std::string> arguments{
        setup.program.string(), "-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"};
    // These pointers refer into arguments, which must outlive them unchanged. The list is built
    // before the fork, so the child has little left to do before exec.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const std::string output = d + "/nginx-output.log";
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        runAs.become();
        // Should the test die, nginx goes with it (set after the change of user, which clears it).
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the test died before prctl() took effect, the death signal would never come; a
        // changed parent pid reveals that case.
        if (::getppid() != parent) {
            ::_exit(125);
        }
        int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        throw std::runtime_error("fork failed");
    }
    waitUntilListening();
}

NginxBalancer::~NginxBalancer() {
    stop();
}

void NginxBalancer::waitUntilListening() {
    auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!acceptsOnLoopback(port_)) {
        int status = 0;
        // This call also reaps the child, so pid_ is cleared at once: stop() must not signal a
        // number the kernel may have given to another process. On the timeout below pid_ stays
        // set, and the constructor's handler ends nginx.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error(
                "nginx ended at start: " + readWhole(directory_.path() / "error.log") +
                readWhole(directory_.path() / "nginx-output.log"));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("nginx does not listen on " + std::to_string(port_));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// SIGTERM is nginx's fast shutdown: the master ends its workers and then itself.
void NginxBalancer::stop() {
    if (pid_ <= 0) {
        return;  // kill(-1) would signal every process of the user
    }
    ::kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopLimit;
    // With WNOHANG, 0 means still running; the child's pid or an error ends the loop.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
}

std::map<int, int> NginxBalancer::answersByInstance() const {
    std::map<int, int> answers;
    std::istringstream log(readWhole(directory_.path() / kAccessLog));
    for (std::string line; std::getline(log, line);) {
        std::size_t first = line.find('|');
        std::size_t second = line.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        auto addresses = splitList(line.substr(0, first));
        auto statuses = splitList(line.substr(first + 1, second - first - 1));
        for (std::size_t i = 0; i < addresses.size() && i < statuses.size(); ++i) {
            std::size_t colon = addresses[i].rfind(':');
            // nginx records 502 or 504 for a try that failed or timed out, and "-" where no status
            // was received.
            bool ownReply = statuses[i] != "502" && statuses[i] != "504" && statuses[i] != "-";
            if (colon != std::string::npos && ownReply) {
                ++answers[std::stoi(addresses[i].substr(colon + 1))];
            }
        }
    }
    return answers;
}

int NginxBalancer::balancerFailures() const {
    int failures = 0;
    std::istringstream log(readWhole(directory_.path() / kAccessLog));
    for (std::string line; std::getline(log, line);) {
        // Only the final status after the last bar counts, so a request that failed on one
        // instance and succeeded on the next, as in "502, 200|200", adds nothing.
        std::string status = line.substr(line.rfind('|') + 1);
        failures += status == "502" || status == "504" ? 1 : 0;
    }
    return failures;
}

std::string NginxBalancer::errorLog() const {
    return readWhole(directory_.path() / "error.log");
}

}  // namespace roulette::server::test
