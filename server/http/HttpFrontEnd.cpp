#include "server/http/HttpFrontEnd.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <stdexcept>
#include <thread>

namespace roulette::server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Files the server keeps beside its sockets: the database, its journal, standard streams.
constexpr int kReservedFiles = 64;
constexpr auto kAcceptPause = std::chrono::milliseconds(50);
// Connections taken in one turn of the loop, so that the sockets it serves are not kept waiting.
constexpr int kAcceptBatch = 512;
// Room made at start in the table of open files: 10,000 idle players and a thousand active ones.
constexpr int kFileTableReserve = 1 << 14;

// Raises the soft open-file limit to the hard one; returns the soft limit then in force.
int raisedFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return 1024;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    // An unlimited or huge limit would not fit an int, so it is held to 1 << 30 before the cast.
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 30));
}

// The kernel grows a process's table of open files by doubling it, and in a process of many
// threads each growth waits inside accept() for an RCU grace period: tens of milliseconds in
// which a burst of new players is not taken. Grown once here, at start, it never shrinks.
void reserveFileTable(int files) {
    int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe < 0) {
        return;
    }
    int highest = ::fcntl(probe, F_DUPFD_CLOEXEC, files - 1);
    if (highest >= 0) {
        ::close(highest);
    }
    ::close(probe);
}

// One connection's failure (out of memory, say) ends that connection, not the thread serving
// all the others.
void run(asio::io_context& loop, const ServerLog& log) {
    // The guard keeps run() from returning when a loop has no connections, so a normal return
    // means that the loop was stopped. After an exception run() can simply be called again,
    // without a restart.
    auto busy = asio::make_work_guard(loop);
    for (;;) {
        try {
            loop.run();
            return;
        } catch (const std::exception& error) {
            log.error(std::string("a connection failed: ") + error.what());
        }
    }
}

}  // namespace

HttpFrontEnd::HttpFrontEnd(const Endpoints& endpoints, const ServerConfig& config)
    : config_(config),
      webRoot_(config.webRoot.empty() ? WebRoot()
                                      : WebRoot(config.webRoot, config.webRootMaxBytes)),
      gateway_(endpoints, config.basePath, config.trustedProxies, webRoot_, *config.log),
      loops_([&] {
          std::vector<std::unique_ptr<asio::io_context>> loops;
          for (int i = 0; i < ioThreads(config.http); ++i) {
              loops.push_back(std::make_unique<asio::io_context>(1));
          }
          return loops;
      }()),
      acceptor_(*loops_.front()),
      acceptPause_(*loops_.front()),
      workers_(config.threads) {
    int room = std::max(1, raisedFileLimit() - kReservedFiles);
    int total = config.http.maxConnections > 0 ? std::min(config.http.maxConnections, room) : room;
    caps_ = std::make_unique<ConnectionCaps>(total, config.http.maxConnectionsPerAddress);
    reserveFileTable(std::min(total + kReservedFiles, kFileTableReserve));
}

HttpFrontEnd::~HttpFrontEnd() {
    stop();
    // Queued work holds connections, whose sockets belong to the loops: drop it first.
    workers_.stop();
}

int HttpFrontEnd::ioThreads(const HttpLimits& limits) {
    if (limits.ioThreads > 0) {
        return limits.ioThreads;
    }
    return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
}

int HttpFrontEnd::bind() {
    try {
        tcp::resolver resolver(*loops_.front());
        tcp::endpoint endpoint =
            resolver
                .resolve(config_.host, std::to_string(config_.port),
                         tcp::resolver::passive | tcp::resolver::numeric_service)
                .begin()
                ->endpoint();
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(asio::socket_base::max_listen_connections);
        acceptor_.non_blocking(true);
        return acceptor_.local_endpoint().port();
    } catch (const boost::system::system_error& error) {
        std::string where = "cannot listen on " + config_.host + ":" + std::to_string(config_.port);
        if (error.code() == asio::error::address_in_use) {
            throw std::runtime_error(where +
                                     ": address in use (another program holds the port); choose "
                                     "another with --listen HOST:PORT");
        }
        throw std::runtime_error(where + ": " + error.code().message());
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot listen on " + config_.host + ":" +
                                 std::to_string(config_.port) + ": " + error.what());
    }
}

void HttpFrontEnd::serve() {
    asio::post(*loops_.front(), [this] { accept(); });
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < loops_.size(); ++i) {
        threads.emplace_back([this, loop = loops_[i].get()] { run(*loop, *config_.log); });
    }
    // The calling thread runs the first loop itself, so a single loop needs no extra thread. The
    // others are joined before serve() returns.
    run(*loops_.front(), *config_.log);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

void HttpFrontEnd::stop() {
    // A stopped loop's run() returns at once, so a stop before serve() is not lost.
    for (auto& loop : loops_) {
        loop->stop();
    }
}

void HttpFrontEnd::accept() {
    acceptor_.async_wait(tcp::acceptor::wait_read, [this](const boost::system::error_code& error) {
        if (error == asio::error::operation_aborted) {
            return;
        }
        if (error || !acceptPending()) {
            // Out of files or memory for a moment: wait instead of spinning.
            acceptPause_.expires_after(kAcceptPause);
            acceptPause_.async_wait([this](const boost::system::error_code& waited) {
                if (!waited) {
                    accept();
                }
            });
            return;
        }
        accept();
    });
}

// Takes every connection waiting at once: one accept per turn of the loop would leave a burst
// of new players in the queue behind every ready socket of this thread, turn after turn.
bool HttpFrontEnd::acceptPending() {
    for (int taken = 0; taken < kAcceptBatch; ++taken) {
        tcp::socket socket(*loops_[nextLoop_ % loops_.size()]);
        boost::system::error_code error;
        acceptor_.accept(socket, error);
        if (error == asio::error::would_block || error == asio::error::try_again) {
            return true;
        }
        if (error == asio::error::connection_aborted) {
            continue;
        }
        if (error) {
            return false;
        }
        ++nextLoop_;
        admit(std::move(socket));
    }
    return true;
}

void HttpFrontEnd::admit(tcp::socket socket) {
    boost::system::error_code error;
    tcp::endpoint peer = socket.remote_endpoint(error);
    if (error) {
        return;
    }
    auto admission = caps_->admit(peer.address().to_string());
    // Returning destroys the socket, so a client over a cap is disconnected without an HTTP reply.
    if (!admission) {
        return;
    }
    // Without it, a reply's header and body wait on the client's delayed ACK.
    socket.set_option(tcp::no_delay(true), error);
    auto connection = std::make_shared<HttpConnection>(
        std::move(socket), std::move(admission),
        HttpConnection::Setting{config_.http, config_.maxBodyBytes, gateway_, workers_});
    // Starting through the connection's own executor keeps its steps on its loop's thread instead
    // of the accepting one.
    asio::post(connection->executor(), [connection] { connection->start(); });
}

}  // namespace roulette::server
