/*
 * Turns the command line and the environment into a ServerConfig, then runs the server until
 * SIGINT or SIGTERM. Options are parsed straight into the config where the types allow it; the
 * listen address, store, sandbox key, proxies and timeouts need a further step after parsing. The
 * stop signals are blocked before the server is built, and the main thread then waits for one of
 * them. The exit status is 2 for a usage error, 1 when the server fails to start or run, and 0
 * after an ordinary stop, --help or --version.
 */
#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "server/core/RouletteServer.h"
#include "server/core/SystemClock.h"
#include "server/db/PostgresLocation.h"
#include "server/db/Store.h"

namespace {

// Splits at the last colon, so a host may hold colons itself: "[::1]:8765" gives host "[::1]",
// brackets kept, and port 8765. A missing colon or an empty host is refused.
void splitListen(const std::string& listen, roulette::server::ServerConfig& config) {
    std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw CLI::ValidationError("--listen", "expected HOST:PORT");
    }
    config.host = listen.substr(0, colon);
    const std::string port = listen.substr(colon + 1);
    auto [end, failure] = std::from_chars(port.data(), port.data() + port.size(), config.port);
    // from_chars stops at the first character that is no digit, so the end must be checked too:
    // "80x" parses as 80 but leaves end on the "x". Numbers too large for the type come back as a
    // failure.
    if (failure != std::errc() || end != port.data() + port.size() || port.empty()) {
        throw CLI::ValidationError("--listen", "expected HOST:PORT, PORT a number");
    }
    // from_chars takes a minus sign, so "-1" gets as far as this check. 0 is let through, as it
    // asks for a free port.
    if (config.port < 0 || config.port > 65535) {
        throw CLI::ValidationError("--listen", "port out of range");
    }
}

// The file's first line, as systemd credentials and secret files hold a password.
std::string passwordIn(const std::string& path) {
    std::ifstream file(path);
    std::string password;
    // An empty file fails here, since getline finds nothing to read; a file that starts with a
    // blank line passes and is refused below as holding no password.
    if (!file || !std::getline(file, password)) {
        throw CLI::ValidationError("--db-password-file", "cannot read " + path);
    }
    // getline removes the "\n" only, so a file with CRLF line ends would otherwise add a "\r" to
    // the password. Spaces are kept as part of it.
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    if (password.empty()) {
        throw CLI::ValidationError("--db-password-file", path + " holds no password");
    }
    return password;
}

// --db-password-file, or else the credential that systemd's LoadCredential=db-password: passes.
std::string passwordFile(const std::string& given) {
    // A path given by the operator is returned unchecked, so that a wrong one ends in passwordIn's
    // error instead of being passed over.
    if (!given.empty()) {
        return given;
    }
    const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
    if (credentials == nullptr || *credentials == '\0') {
        return "";
    }
    const std::filesystem::path credential = std::filesystem::path(credentials) / "db-password";
    // A missing credential is no error: the empty result leaves databasePassword unset by
    // chooseStore.
    return std::filesystem::exists(credential) ? credential.string() : "";
}

// --db, or else ROULETTE_DB, which unlike a command line only the server's own user can read.
void chooseStore(roulette::server::ServerConfig& config, bool& fromCommandLine,
                 const std::string& givenPasswordFile) {
    // Noted before the fallback fills the same field, after which the two sources could no longer
    // be told apart; main needs the difference for its warning about passwords in the process
    // list.
    fromCommandLine = !config.databasePath.empty();
    if (!fromCommandLine) {
        const char* environment = std::getenv("ROULETTE_DB");
        // getenv returns null for an unset variable, which a std::string must not be assigned. An
        // unset and an empty variable both end in the error below.
        config.databasePath = environment != nullptr ? environment : "";
    }
    if (config.databasePath.empty()) {
        throw CLI::RequiredError("--db (or ROULETTE_DB in the environment)");
    }
    const bool postgres = roulette::server::Store::isPostgres(config.databasePath);
    // Only an explicit option is an error with SQLite. A systemd credential that happens to exist
    // is ignored there, as the next step does not look for it.
    if (!givenPasswordFile.empty() && !postgres) {
        throw CLI::ValidationError("--db-password-file", "only a PostgreSQL store takes one");
    }
    const std::string file = postgres ? passwordFile(givenPasswordFile) : "";
    if (!file.empty()) {
        config.databasePassword = passwordIn(file);
    }
}

// Checked here so that a bad key is a usage error; the server reads the file again as it starts.
void checkSandboxKey(const roulette::server::ServerConfig& config) {
    try {
        // Called only for the exception it may throw; the signer itself is dropped. Failures other
        // than invalid_argument pass on to main's handler, which also treats them as usage errors.
        roulette::server::RouletteServer::sandboxSigner(config);
    } catch (const std::invalid_argument& error) {
        throw CLI::ValidationError("--sandbox-store-key", error.what());
    }
}

// What an operator needs to know the server by; the store key only as set or not.
std::string settingsLine(const roulette::server::ServerConfig& config, int port,
                         const std::string& store, const std::string& passwordCost) {
    // The port and the store come as arguments because the config may not tell them: config.port
    // can be 0 for "pick one", and databasePath can be a URI with a password in it, which must not
    // reach the log. The timeouts are held in milliseconds, hence the divisions by 1000.
    std::ostringstream line;
    line << "settings: listen " << config.host << ":" << port << ", db " << store << ", base path "
         << config.basePath << ", app version " << config.appVersion << ", signup grant "
         << config.signupGrant << ", signups per hour/day " << config.signupsPerHour << "/"
         << config.signupsPerDay << ", web root "
         << (config.webRoot.empty() ? "none" : config.webRoot) << ", store key "
         << (!config.storeKeyBase64.empty()       ? "set"
             : config.sandboxStoreKeyFile.empty() ? "not set (purchases refused)"
                                                  : "the sandbox key's")
         << ", sandbox signing " << (config.sandboxStoreKeyFile.empty() ? "off" : "on")
         << ", betting/game/close seconds " << config.timing.bettingSeconds << "/"
         << config.timing.gameSeconds << "/" << config.timing.closeSeconds << ", argon2 cost "
         << passwordCost << ", threads " << config.threads << ", io threads "
         << config.http.ioThreads << ", idle seconds " << config.http.idleTimeout.count() / 1000
         << ", request seconds " << config.http.requestDeadline.count() / 1000
         << ", max connections " << config.http.maxConnections << " (per address "
         << config.http.maxConnectionsPerAddress << "), trusted proxies ";
    const auto& proxies = config.trustedProxies.entries();
    if (proxies.empty()) {
        line << "none";
    }
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        line << (i > 0 ? "," : "") << proxies[i];
    }
    return line.str();
}

}  // namespace

int main(int argc, char** argv) {
    // The values set here and in ServerConfig are the options' defaults. capture_default_str
    // copies the value into the help text when it is called, so a default changed after that line
    // would not show in --help.
    roulette::server::ServerConfig config;
    std::string listen = "127.0.0.1:8765";
    std::string passwordCost = "interactive";

    CLI::App app{"roulette-server: the game server of the roulette client"};
    app.set_version_flag("--version", std::string("roulette-server ") + ROULETTE_VERSION);
    app.add_option("--listen", listen, "HOST:PORT to listen on; port 0 picks a free one")
        ->capture_default_str();
    app.add_option("--db", config.databasePath,
                   "SQLite database file (created when missing), or a PostgreSQL database "
                   "that several servers may share, as a libpq URI: postgresql://...; "
                   "when left out, the environment's ROULETTE_DB");
    // CLI11 keeps a reference to each variable bound to an option and writes it during parse, so
    // this one must live in main's scope until then, as must the others below.
    std::string givenPasswordFile;
    app.add_option("--db-password-file", givenPasswordFile,
                   "file whose first line is the PostgreSQL password; when left out, "
                   "$CREDENTIALS_DIRECTORY/db-password if it exists, else libpq's PGPASSWORD "
                   "or PGPASSFILE");
    app.add_option("--base-path", config.basePath, "path under which the endpoints live")
        ->capture_default_str();
    app.add_option("--web-root", config.webRoot,
                   "folder of the browser client's files, read into memory at start and served "
                   "to GET and HEAD under the base path; at most 64 MiB in all")
        ->check(CLI::ExistingDirectory);
    app.add_option("--app-version", config.appVersion, "app version that logins must report")
        ->capture_default_str();
    app.add_option("--signup-grant", config.signupGrant, "chips given to a new account")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--signups-per-hour", config.signupsPerHour,
                   "new accounts from one address (an IPv6 /64) in any hour; 0: no limit")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--signups-per-day", config.signupsPerDay,
                   "new accounts from one address (an IPv6 /64) in any day; 0: no limit")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--store-key", config.storeKeyBase64,
                   "the store's RSA public key, base64 DER SubjectPublicKeyInfo; "
                   "without it purchases are refused");
    app.add_option("--sandbox-store-key", config.sandboxStoreKeyFile,
                   "sandbox only, never in production: a PEM RSA private key file, mode 600 or "
                   "stricter; the server then signs purchases for anyone signed in "
                   "(roulette/sandbox_sign.php) and checks them with its public key");
    app.add_option("--betting-seconds", config.timing.bettingSeconds,
                   "countdown of a game's betting")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--game-seconds", config.timing.gameSeconds,
                   "length of one game, spin and settlement included")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--close-seconds", config.timing.closeSeconds,
                   "bets close and the number is drawn when this much countdown is left")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    // The check also guards PasswordCost::named, which runs after parsing and outside the try
    // blocks: a name added here must be known there too.
    app.add_option("--argon2-cost", passwordCost, "Argon2id cost of new password hashes")
        ->capture_default_str()
        ->check(CLI::IsMember({"interactive", "moderate", "minimum"}));
    app.add_option("--threads", config.threads,
                   "endpoint worker threads; a request holds one while its endpoint runs")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    app.add_option(
           "--io-threads", config.http.ioThreads,
           "threads serving the sockets and answering game reads; 0 picks half the cores, 1 to 8")
        ->capture_default_str()
        ->check(CLI::Range(0, 64));
    // The option counts in seconds and the config in milliseconds, so the value goes through an
    // int and is written back after parsing. A default that is not a whole number of seconds would
    // be cut: 1500 ms would become 1 s.
    int idleSeconds = static_cast<int>(config.http.idleTimeout.count() / 1000);
    app.add_option("--idle-seconds", idleSeconds,
                   "a keep-alive connection without a request for this long is closed")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    int requestSeconds = static_cast<int>(config.http.requestDeadline.count() / 1000);
    app.add_option("--request-seconds", requestSeconds,
                   "a request must arrive whole, and its reply be taken, within this time")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--max-connections", config.http.maxConnections,
                   "open connections in all; 0: as many as the open-file limit allows")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--max-connections-per-address", config.http.maxConnectionsPerAddress,
                   "open connections from one client address")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);

    bool storeOnCommandLine = false;
    std::vector<std::string> trustedProxies;
    app.add_option("--trusted-proxy", trustedProxies,
                   "a balancer's address or network (10.0.0.0/8), repeated or a comma list: "
                   "only its X-Real-IP or X-Forwarded-For names the player's address")
        ->delimiter(',');

    try {
        // Must come first: the steps after it read what the options wrote.
        app.parse(argc, argv);
        splitListen(listen, config);
        chooseStore(config, storeOnCommandLine, givenPasswordFile);
        checkSandboxKey(config);
        try {
            config.trustedProxies = roulette::server::TrustedProxies(trustedProxies);
        } catch (const std::invalid_argument& error) {
            // Thrown again as a ValidationError so that the message names the option at fault.
            throw CLI::ValidationError("--trusted-proxy", error.what());
        }
    } catch (const CLI::Success& done) {
        // --help and --version arrive as exceptions derived from CLI::Success. This handler must
        // stand before the one for std::exception, which would catch them too and report them as
        // errors with status 2.
        return app.exit(done);
    } catch (const std::exception& error) {
        // The shared log is not made until the options are known to be good, so a usage error goes
        // through a temporary one.
        roulette::server::ServerLog(std::cerr).error(std::string(error.what()) + " (see --help)");
        return 2;
    }
    config.passwordCost = roulette::server::PasswordCost::named(passwordCost);
    // Prints to standard output, apart from the log on standard error. The casts match %lld
    // whatever integer type the fields have.
    config.onSettled = [](const roulette::server::SettledGame& game) {
        std::printf("settled game %lld: %lld bets in %.1f ms\n",
                    static_cast<long long>(game.gameId), static_cast<long long>(game.bets),
                    game.millis);
        // Standard output is fully buffered when it is a pipe or a file, and the line would
        // otherwise wait there for later ones.
        std::fflush(stdout);
    };
    config.http.idleTimeout = std::chrono::seconds(idleSeconds);
    config.http.requestDeadline = std::chrono::seconds(requestSeconds);
    // systemd sets JOURNAL_STREAM when standard error goes to the journal.
    const bool underJournal = std::getenv("JOURNAL_STREAM") != nullptr;
    auto log = std::make_shared<const roulette::server::ServerLog>(std::cerr, underJournal);
    config.log = log;
    // The order matters: PostgresLocation is only built once the path is known to be a PostgreSQL
    // one. A password in a URI from ROULETTE_DB gives no warning.
    if (storeOnCommandLine && roulette::server::Store::isPostgres(config.databasePath) &&
        roulette::server::PostgresLocation(config.databasePath).uriHoldsPassword()) {
        log->warning(
            "the --db URI holds a password, which any local user can read in the process list: "
            "give it with --db-password-file, a db-password credential or PGPASSFILE, or the URI "
            "in ROULETTE_DB");
    }

    // A client that hangs up mid-reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    // The worker threads inherit this mask, so only sigwait below sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Has to run before the server is constructed, as a thread started earlier would keep the
    // signals unblocked and could be ended by one, and the process with it, without server.stop().
    // A signal that comes during start stays pending, and sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        // Declared before the server that is given it, so it is destroyed after it, also when an
        // exception unwinds this block.
        roulette::server::SystemClock clock;
        roulette::server::RouletteServer server(config, clock);
        int port = server.start();
        log->info(
            settingsLine(config, port, server.database().store().description(), passwordCost));
        // std::endl flushes, so a program that waits for this line through a pipe sees it at once.
        // It is printed only after start has returned.
        std::cout << "roulette-server ready on " << config.host << ":" << port << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // The set holds two signals, so whatever is not SIGINT is SIGTERM. A third one added to
        // the set would need its own name here.
        log->info(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        server.stop();
    } catch (const std::exception& error) {
        // By now the server and its clock are destroyed; the log lives on because it was made
        // outside the try block.
        log->error(error.what());
        return 1;
    }
    return 0;
}
