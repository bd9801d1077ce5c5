/*
 * Puts real nginx processes in front of one server process on the loopback interface and checks
 * what the site accepts, refuses and drops. The fixture starts the server and makes a certificate,
 * and each test then starts its own balancer, which needs the server's port and so cannot exist
 * earlier. Handshakes are judged from the text that openssl s_client prints, visits and floods
 * from the statuses a player object counts, and stalled requests from raw connections the site has
 * to close. Clients that must not share a per-address limit connect from different source
 * addresses.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/balancer/NginxBalancer.h"
#include "server/balancer/ProgramSearch.h"
#include "server/balancer/ShippedUnit.h"
#include "server/support/BetForm.h"
#include "server/support/RawConnection.h"
#include "server/support/TlsLoopbackClient.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::test {
namespace {

// Far above the site's header and body timeouts, far below nginx's own default of 60 s.
constexpr auto kStalledDropLimit = std::chrono::seconds(30);
// Applied to each kind of stall, so two kinds hold 40 connections open at once.
constexpr int kStalledEach = 20;
// 80 connections with 5 requests each make a flood of 400 requests, and the answers with 200 and
// 429 have to add up to the same 400.
constexpr int kFloodConnections = 80;
constexpr int kFloodRequestsEach = 5;
constexpr int kBystanderRequests = 10;
constexpr char kGameRead[] = "/roulette/flashreader/roulette_read.php";

// Reads only standard output, so a command that reports on standard error has to redirect it, as
// handshake() does. A failed popen leaves the pipe null, which skips the loop and gives an empty
// string. The exit status is dropped, so callers have to judge the text.
std::string outputOf(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
        output += buffer;
    }
    return output;
}

// A certificate with an RSA key, with which TLS 1.2 would also offer suites without ECDHE.
NginxBalancer::Certificate rsaCertificate(const std::filesystem::path& directory) {
    std::filesystem::create_directories(directory);
    NginxBalancer::Certificate tls{directory / "rsa.crt", directory / "rsa.key"};
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        tls.key.string() + "' -out '" + tls.certificate.string() + "' 2>/dev/null";
    // The command's own messages are discarded, so a non-zero exit status is the only sign of
    // failure here. Throwing ends the test before a balancer is started with files that do not
    // exist.
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("could not make an RSA certificate");
    }
    return tls;
}

// What openssl s_client saw of a handshake that offered only the given protocol and suite.
std::string handshake(int port, const std::filesystem::path& caFile, const std::string& protocol,
                      const std::string& cipher) {
    // Security level 0: the client offers whatever it is asked to, so that only the server
    // decides.
    std::string offer = cipher.empty() ? "" : " -cipher '" + cipher + ":@SECLEVEL=0'";
    // The empty standard input makes s_client leave once the handshake is over instead of waiting
    // for something to send. Its errors are merged into the output, because the test looks for
    // them there.
    return outputOf("openssl s_client -connect 127.0.0.1:" + std::to_string(port) +
                    " -servername localhost -CAfile '" + caFile.string() + "' " + protocol + offer +
                    " </dev/null 2>&1");
}

enum class Key { Ecdsa, Rsa };

// One row of the handshake table. The key picks the balancer to connect to, since a suite name
// containing ECDSA or RSA can only be agreed with a certificate of that kind. An empty cipher
// leaves the client's own choice of suites in place.
struct HandshakeCase {
    const char* what;
    Key key;
    const char* protocol;
    const char* cipher;
    bool accepted;
};

// The refused rows each fail for one property: CBC mode, a short tag, an unwanted block cipher or
// a key exchange without ECDHE. The refused RSA row shares its balancer with an accepted one,
// which shows that the key itself is not the reason. TLS 1.3 names its suites apart from the
// -cipher option, hence the empty string.
const HandshakeCase kHandshakes[] = {
    {"ECDHE with AES-GCM", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-AES128-GCM-SHA256", true},
    {"ECDHE with ChaCha20-Poly1305", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-CHACHA20-POLY1305", true},
    {"ECDHE with an RSA key", Key::Rsa, "-tls1_2", "ECDHE-RSA-AES256-GCM-SHA384", true},
    {"TLS 1.3", Key::Ecdsa, "-tls1_3", "", true},
    {"CBC with SHA-1", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-AES128-SHA", false},
    {"CBC with SHA-384", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-AES256-SHA384", false},
    {"CCM with short tags", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-AES128-CCM8", false},
    {"ARIA", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-ARIA128-GCM-SHA256", false},
    {"Camellia", Key::Ecdsa, "-tls1_2", "ECDHE-ECDSA-CAMELLIA128-SHA256", false},
    {"RSA key exchange, no forward secrecy", Key::Rsa, "-tls1_2", "AES128-GCM-SHA256", false},
};

// A player of the busiest kind, on one keep-alive connection from an address of its own.
class SitePlayer {
  public:
    SitePlayer(int port, const std::filesystem::path& caFile, const std::string& from)
        : client_(port, caFile, from) {}

    // The HTTP status, 0 when no reply came; every status is kept for statuses().
    int post(const std::string& path, const httplib::Params& fields) {
        // Sends the session cookie once there is one, then learns from the reply: the cookie and
        // pid from an answer that sets a cookie, the game number from an answer to kGameRead.
        // Later calls depend on these values, so the order of requests matters.
        httplib::Headers headers;
        if (!cookie_.empty()) {
            headers.emplace("Cookie", cookie_);
        }
        auto result = client_.Post(path.c_str(), headers, fields);
        // Counting a missing reply as 0 keeps it visible in the map, so a test that expects only
        // 200 fails on a lost connection too.
        int status = result ? result->status : 0;
        ++statuses_[status];
        if (result && result->has_header("Set-Cookie")) {
            std::string cookie = result->get_header_value("Set-Cookie");
            // Keeps the name and value and cuts off the attributes, as in "a=b; Path=/" becoming
            // "a=b", because a Cookie header carries only the pair.
            cookie_ = cookie.substr(0, cookie.find(';'));
            // With exceptions switched off, a body that is not JSON gives a discarded value, which
            // is not an object, and the former pid stays.
            auto reply = nlohmann::json::parse(result->body, nullptr, false);
            pid_ = reply.is_object() ? reply.value("pid", pid_) : pid_;
        }
        if (result && path == kGameRead) {
            auto reply = nlohmann::json::parse(result->body, nullptr, false);
            game_ = reply.is_object() ? reply.value("gameid", game_) : game_;
        }
        return status;
    }

    // As the client goes: sign-up and login, the lobby's pages, then one game's exchanges
    // (its data, a bet, the winning number, the win, the data again), each sent as soon as
    // the one before is answered.
    void visit(const std::string& name) {
        // A known pid means that an earlier visit logged in. The first visit therefore sends 2 + 4
        // + 5 = 11 requests and a later one 9.
        if (pid_.empty()) {
            post("/roulette/registration.php",
                 {{"username", name}, {"password", "Secret1"}, {"mobile", "9876543210"}});
            post("/roulette/login.php", {{"username", name}, {"password", "Secret1"}});
        }
        post("/roulette/refresh_chips.php", {{"username", pid_}});
        post("/roulette/profile.php", {{"userid", pid_}});
        post("/roulette/bal_report.php", {{"userid", pid_}, {"rdate", "2023-11-14"}});
        post("/roulette/IAB_order_histroy.php", {{"userid", pid_}, {"rdate", "2023-11-14"}});
        post(kGameRead, {{"userid", pid_}});
        // Bets on the game that the read just before reported. Without a reported game the number
        // is 0, because std::stoll would throw on an empty string.
        post("/roulette/flashreader/roulette_write.php",
             BetForm::fields(pid_, std::stoll(game_.empty() ? "0" : game_),
                             {{SlotCatalogue::wireSlots().front().key, 10}}));
        post("/roulette/flashreader/roulette_winread.php", {{"userid", pid_}, {"gameid", game_}});
        post("/roulette/flashreader/roulette_take.php", {{"userid", pid_}, {"gameid", game_}});
        post(kGameRead, {{"userid", pid_}});
    }

    const std::map<int, int>& statuses() const { return statuses_; }

  private:
    TlsLoopbackClient client_;
    std::string cookie_;
    std::string pid_;
    std::string game_;
    std::map<int, int> statuses_;
};

// Owns what outlives a single balancer: the directory for the certificates, the path of nginx and
// the server process. A failed assertion in SetUp() keeps the test body from running, so tests may
// use these members unchecked.
class BalancerSite : public ::testing::Test {
  protected:
    void SetUp() override {
        auto nginx = NginxBalancer::find();
        ASSERT_TRUE(nginx) << "nginx (nginx-light, installed by scripts/setup) is needed";
        ASSERT_TRUE(findProgram("openssl")) << "openssl (installed by scripts/setup) is needed";
        nginx_ = *nginx;
        instance_ = std::make_unique<ServerProcess>(
            ROULETTE_SERVER_BINARY, ShippedUnit::serverArguments(ShippedUnit::templated()));
        ecdsa_ = NginxBalancer::makeCertificate(directory_.path() / "ecdsa");
    }

    // Every call makes a separate balancer for the same server process, which lets one test
    // compare two certificates. Call it only after SetUp(), as it reads the port of instance_.
    std::unique_ptr<NginxBalancer> balancer(const NginxBalancer::Certificate& tls,
                                            bool cleartext = false) {
        return std::make_unique<NginxBalancer>(NginxBalancer::Setup{
            .program = nginx_,
            .tls = tls,
            .instancePorts = {instance_->port()},
            .cleartext = cleartext,
        });
    }

    // Declared first and so destroyed last, after the server process has gone.
    TempDir directory_;
    std::filesystem::path nginx_;
    std::unique_ptr<ServerProcess> instance_;
    NginxBalancer::Certificate ecdsa_;
};

TEST_F(BalancerSite, takesOnlyForwardSecretAeadSuites) {
    auto onEcdsa = balancer(ecdsa_);
    NginxBalancer::Certificate rsa = rsaCertificate(directory_.path() / "rsa");
    auto onRsa = balancer(rsa);
    for (const HandshakeCase& row : kHandshakes) {
        const bool rsaKey = row.key == Key::Rsa;
        std::string seen =
            handshake(rsaKey ? onRsa->port() : onEcdsa->port(),
                      rsaKey ? rsa.certificate : ecdsa_.certificate, row.protocol, row.cipher);
        // A refusal counts only if the TCP connection was made; otherwise a balancer that was not
        // listening would pass every refused row.
        ASSERT_NE(seen.find("CONNECTED("), std::string::npos) << row.what << ": " << seen;
        // openssl prints this when it does not know the suite itself. The client would then have
        // sent no offer, and the row would say nothing about the server.
        ASSERT_EQ(seen.find("no cipher match"), std::string::npos) << row.what << ": " << seen;
        // After a failed handshake s_client names no agreed suite, so finding the suite's name
        // proves agreement. For TLS 1.3 the protocol is enough, whatever suite was chosen.
        std::string agreed = *row.cipher != '\0' ? std::string("Cipher is ") + row.cipher
                                                 : std::string("New, TLSv1.3, Cipher is ");
        EXPECT_EQ(seen.find(agreed) != std::string::npos, row.accepted) << row.what << ": " << seen;
    }
}

TEST_F(BalancerSite, issuesNoSessionTicketAndAsksForHttpsOnly) {
    auto site = balancer(ecdsa_);
    std::string seen = handshake(site->port(), ecdsa_.certificate, "-tls1_2", "");
    // Makes sure that TLS 1.2 was really agreed, since a failed handshake would show no ticket
    // either.
    ASSERT_NE(seen.find("New, TLSv1.2"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("TLS session ticket"), std::string::npos) << seen;

    TlsLoopbackClient client(site->port(), ecdsa_.certificate);
    auto reply = client.Post(kGameRead, httplib::Params{{"userid", "nobody"}});
    ASSERT_TRUE(reply);
    // 63072000 seconds are 730 days of 86400 seconds.
    EXPECT_EQ(reply->get_header_value("Strict-Transport-Security"), "max-age=63072000");
}

TEST_F(BalancerSite, theBusiestPlayerIsNeitherRefusedNorDelayed) {
    auto site = balancer(ecdsa_);
    SitePlayer player(site->port(), ecdsa_.certificate, "127.0.6.1");
    player.visit("busiest");
    // The second visit reuses the pid and cookie of the first and skips sign-up, so both together
    // make 11 + 9 = 20 requests. A lost login would show as a different total.
    player.visit("busiest");
    EXPECT_EQ(player.statuses(), (std::map<int, int>{{200, 20}}));
    std::string log = site->errorLog();
    // A request that nginx merely slows down is still answered with 200, so the statuses cannot
    // reveal it. The error log is searched for the words nginx uses for both cases.
    EXPECT_EQ(log.find("limiting"), std::string::npos) << log;
    EXPECT_EQ(log.find("delaying"), std::string::npos) << log;
}

TEST_F(BalancerSite, oneAddressFloodingIsRefusedWhileAnotherIsAnswered) {
    auto site = balancer(ecdsa_);
    std::mutex mutex;
    std::map<int, int> floodStatuses;
    std::vector<std::thread> flood;
    for (int i = 0; i < kFloodConnections; ++i) {
        // Each thread has its own connection and its own counts, while all share one source
        // address, the one the limit should act on.
        flood.emplace_back([&] {
            SitePlayer flooder(site->port(), ecdsa_.certificate, "127.0.6.2");
            for (int request = 0; request < kFloodRequestsEach; ++request) {
                flooder.post(kGameRead, {{"userid", "nobody"}});
            }
            // Only the merging of the counts needs the lock; taking it earlier would make the
            // flood run one connection at a time.
            std::lock_guard lock(mutex);
            for (const auto& [status, count] : flooder.statuses()) {
                floodStatuses[status] += count;
            }
        });
    }
    // Runs on the main thread while the flood is under way, from another address.
    SitePlayer bystander(site->port(), ecdsa_.certificate, "127.0.6.3");
    for (int request = 0; request < kBystanderRequests; ++request) {
        bystander.post(kGameRead, {{"userid", "nobody"}});
    }
    // After the joins no thread writes floodStatuses any more, so the checks below read it without
    // the lock.
    for (auto& thread : flood) {
        thread.join();
    }
    EXPECT_EQ(bystander.statuses(), (std::map<int, int>{{200, kBystanderRequests}}));
    EXPECT_GT(floodStatuses[429], 0) << "the flood was never refused";
    std::cout << floodStatuses[200] << " of the flood's requests answered, " << floodStatuses[429]
              << " refused" << std::endl;
    // Catches both other statuses and requests without a reply, which are counted under 0.
    EXPECT_EQ(floodStatuses[200] + floodStatuses[429], kFloodConnections * kFloodRequestsEach)
        << "other answers to the flood than 200 and 429";
}

TEST_F(BalancerSite, dropsRequestsThatStallMidway) {
    auto site = balancer(ecdsa_, true);
    std::string whole = RawConnection::post("roulette/login.php", "username=a&password=b");
    // The first text stops before the Content-Type header, so the header block is not finished.
    // The second lacks its last 4 bytes, so the body falls short of the announced length.
    const std::map<std::string, std::string> stalls{
        {"half a header", whole.substr(0, whole.find("Content-Type"))},
        {"half a body", whole.substr(0, whole.size() - 4)},
    };
    std::vector<std::pair<std::string, std::unique_ptr<RawConnection>>> stalled;
    for (const auto& [what, bytes] : stalls) {
        for (int i = 0; i < kStalledEach; ++i) {
            // Storing each connection keeps it open on this side, so that a close can only come
            // from the server.
            stalled.emplace_back(
                what, std::make_unique<RawConnection>(site->cleartextPort(), "127.0.6.4"));
            ASSERT_TRUE(stalled.back().second->send(bytes)) << what;
        }
    }
    // One deadline for all connections, not a limit for each. If the first takes 12 s to close,
    // the rest have 18 s left, and the test cannot last 40 times the limit.
    auto deadline = std::chrono::steady_clock::now() + kStalledDropLimit;
    std::map<std::string, int> stillHeld;
    for (auto& [what, connection] : stalled) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed the remaining time is zero or negative; the floor of 1 ms
        // still lets the connection be checked for a close that has already happened.
        if (!connection->closedByServer(std::max(left, std::chrono::milliseconds(1)))) {
            ++stillHeld[what];
        }
    }
    // An entry appears only when a connection is still held, so an empty map means all were
    // dropped, and a failure prints which kind was held and how often.
    EXPECT_EQ(stillHeld, (std::map<std::string, int>{}))
        << "connections still held after " << kStalledDropLimit.count() << " s";
}

}  // namespace
}  // namespace roulette::server::test
