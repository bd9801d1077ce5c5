/*
 * Builds the whole server out of its parts, starts and stops the thread that serves HTTP, and
 * settles what servers sharing a database must agree on. The constructor opens the database first,
 * takes the shared draw from it, then builds the services, the endpoints over them and the HTTP
 * front end over those. Parts refer to each other by reference, so each must exist before the one
 * that uses it. After that, start() binds and serves until stop() or the destructor ends the
 * thread.
 */
#include "server/core/RouletteServer.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "server/data/MetaTable.h"
#include "server/data/PayoutTable.h"
#include "server/security/Hex.h"

namespace roulette::server {

namespace {

// Puts a slash at both ends of the base path: "play" becomes "/play/". An empty path becomes "/"
// in the first step, so back() has a character to read and no second slash is added.
ServerConfig normalised(ServerConfig config) {
    if (config.basePath.empty() || config.basePath.front() != '/') {
        config.basePath.insert(config.basePath.begin(), '/');
    }
    if (config.basePath.back() != '/') {
        config.basePath.push_back('/');
    }
    return config;
}

// This text is stored in the database and compared at every start, so a change of format would
// make existing databases refuse to start. Betting 40, game 60 and close 5 give "40/60/5".
std::string timingText(const GameTiming& timing) {
    return std::to_string(timing.bettingSeconds) + "/" + std::to_string(timing.gameSeconds) + "/" +
           std::to_string(timing.closeSeconds);
}

std::string newSecretHex() {
    unsigned char secret[32];
    randombytes_buf(secret, sizeof secret);
    return Hex::of(secret, sizeof secret);
}

std::vector<unsigned char> fromHex(const std::string& hex) {
    std::vector<unsigned char> bytes(hex.size() / 2);
    std::size_t length = 0;
    // With no characters to ignore and no end pointer, the call fails on any character that is not
    // a hex digit and on an odd number of digits, rather than returning a shortened secret.
    if (sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length,
                       nullptr) != 0) {
        throw std::runtime_error("the database holds a malformed draw secret");
    }
    bytes.resize(length);
    return bytes;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here: the
// normalised config first, then the database, the draw read from it, and the signer before the
// verifier that may take its key. The clock is kept by reference and must outlive the server.
RouletteServer::RouletteServer(ServerConfig config, const Clock& clock)
    : config_(normalised(std::move(config))),
      clock_(clock),
      schedule_(config_.timing),
      database_(std::make_unique<Database>(
          Store::at(config_.databasePath, config_.databasePassword), readConnections(config_))),
      draw_(sharedDraw(*database_, config_.timing)),
      draws_(std::make_unique<DrawCache>(*draw_)),
      signer_(sandboxSigner(config_)),
      verifier_(storeKey(config_, signer_.get())) {
    if (signer_) {
        config_.log->warning(
            "sandbox signing is on: anyone signed in can mint chips through "
            "roulette/sandbox_sign.php; never start a production server with "
            "--sandbox-store-key");
    }
    // The settler comes before the game service, which is handed a reference to it; the endpoints
    // need all four services, and the front end needs the endpoints.
    settler_ = std::make_unique<Settler>(*database_, clock_, schedule_, *draws_, config_.onSettled,
                                         *config_.log);
    accounts_ = std::make_unique<AccountService>(*database_, clock_, config_);
    games_ = std::make_unique<GameService>(*database_, clock_, schedule_, *draws_, *settler_);
    bank_ = std::make_unique<BankService>(*database_, clock_);
    store_ = std::make_unique<StoreService>(*database_, clock_, verifier_, signer_.get());
    endpoints_ = std::make_unique<Endpoints>(*accounts_, *games_, *bank_, *store_, *config_.log);
    http_ = std::make_unique<HttpFrontEnd>(*endpoints_, config_);
}

// The thread uses http_, and destroying a std::thread that is still joinable would terminate the
// process, so it is joined before any member goes.
RouletteServer::~RouletteServer() {
    stop();
}

int RouletteServer::start() {
    // Binding on the caller's thread makes the port known before serving begins, also when the
    // configured port is 0.
    int port = http_->bind();
    serving_ = std::thread([this] { http_->serve(); });
    return port;
}

void RouletteServer::stop() {
    if (serving_.joinable()) {
        // The front end is told to stop first, since join() waits for serve() to return. A second
        // call finds nothing to join and does nothing.
        http_->stop();
        serving_.join();
    }
}

// One per worker and I/O thread, and never fewer than the cores: each thread then reads on its
// own, and an I/O thread never waits for another's read.
std::size_t RouletteServer::readConnections(const ServerConfig& config) {
    // With 32 workers and 4 I/O threads this is 36: a machine of 16 cores gets 36 connections, one
    // of 64 cores gets 64. A hardware_concurrency() of 0, meaning unknown, leaves the 36.
    int readers = std::max(config.threads, 1) + HttpFrontEnd::ioThreads(config.http);
    return std::max<std::size_t>(static_cast<std::size_t>(readers),
                                 std::thread::hardware_concurrency());
}

std::unique_ptr<SandboxSigner> RouletteServer::sandboxSigner(const ServerConfig& config) {
    if (config.sandboxStoreKeyFile.empty()) {
        return nullptr;
    }
    auto signer = std::make_unique<SandboxSigner>(config.sandboxStoreKeyFile);
    // When both keys are given they must be a pair, or the server would refuse the very purchases
    // it signs.
    if (!config.storeKeyBase64.empty() &&
        !signer->pairsWith(PurchaseVerifier(config.storeKeyBase64))) {
        throw std::invalid_argument("--store-key is not the public key of --sandbox-store-key");
    }
    return signer;
}

// Without --store-key, a sandbox signer's own public key checks the purchases it signs.
std::string RouletteServer::storeKey(const ServerConfig& config, const SandboxSigner* signer) {
    if (config.storeKeyBase64.empty() && signer != nullptr) {
        return signer->publicKeyBase64();
    }
    return config.storeKeyBase64;
}

std::unique_ptr<FairDraw> RouletteServer::sharedDraw(Database& database, const GameTiming& timing) {
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure. It must come before the random bytes of newSecretHex().
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to start");
    }
    return database.write([&](Connection& connection) {
        // The first server on a database stores its timing; later ones get that stored text back
        // and must match it. The check comes before the secret and the payouts are touched.
        std::string stored = MetaTable::getOrPut(connection, "game_timing", timingText(timing));
        if (stored != timingText(timing)) {
            throw std::runtime_error(
                "the database runs games of " + stored +
                " seconds (betting/game/close); start with the same timing or another database");
        }
        // A fresh secret is generated at every start but kept only if the database has none, so
        // all servers on it draw from the same one.
        std::string secret = MetaTable::getOrPut(connection, "draw_secret", newSecretHex());
        PayoutTable::install(connection);
        return std::make_unique<FairDraw>(fromHex(secret));
    });
}

}  // namespace roulette::server
