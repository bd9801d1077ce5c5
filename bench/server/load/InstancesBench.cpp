/*
 * Measures game reads and bets against one server on its own SQLite file, then against groups of
 * instances that share one store behind nginx, and gathers the results in one report table. run()
 * drives it: it fills single_ first, because the rows of the instances are compared with it, then
 * calls measureInstances for each count. Both paths go through measure, which enrols players, puts
 * the load on the target and returns Figures; the bet book in them is then held against the
 * database by audit. Servers are stopped before their store is audited.
 */
#include "InstancesBench.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <thread>

#include "LedgerAudit.h"
#include "PlayerLoad.h"
#include "ServerUnderTest.h"
#include "server/db/Store.h"
#include "server/support/ThrowawayPostgres.h"

namespace roulette::server::load {

namespace {

// Goes both to every server started here and to the audit, which expects players x grant chips to
// have entered the store. If the two differed, the conservation check would be off by that
// difference for each player.
constexpr std::int64_t kSignupGrant = 5000;
constexpr Millis kTimeout{4000};
// Hour-long games: every bettor of a configuration bets in the one game current then.
constexpr GameClock kLongGames{3600, 3600, 1};

using Fmt = LatencySample;
using test::NginxBalancer;

tcp::endpoint loopback(int port) {
    return {asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)};
}

// Goes to standard error, so that progress never mixes with what is written to standard output.
void progress(const std::string& text) {
    std::cerr << text << std::endl;
}

// Starts with a comma because it is appended to a figure, and is empty when there were no refusals
// and no missing replies.
std::string lost(const LoadResult& result) {
    std::string text;
    if (result.refusals.total() > 0) {
        text += ", " + ReportTable::number(double(result.refusals.total())) + " refused (" +
                result.refusals.summary() + ")";
    }
    if (result.unanswered() > 0) {
        text += ", " + ReportTable::number(double(result.unanswered())) + " without a reply";
    }
    return text;
}

// Unanswered requests rank slower than every reply, so once more than about one in a hundred is
// lost the p99 falls on one of them and prints as having no reply.
std::string readFigure(const LoadResult& reads) {
    return ReportTable::number(reads.repliesPerSecond()) + " req/s, p99 " +
           Fmt::format(reads.latency.quantile(0.99)) + lost(reads);
}

// The rate counts accepted bets, so a server cannot look faster by refusing; lost() shows the
// refusals beside it.
std::string betFigure(const LoadResult& bets) {
    return ReportTable::number(bets.acceptedPerSecond()) + " accepted/s, p99 " +
           Fmt::format(bets.latency.quantile(0.99)) + lost(bets);
}

}  // namespace

InstancesBench::InstancesBench(Setup setup) : setup_(std::move(setup)) {
}

// Players are enrolled on the target that load was built with, and only then is load pointed at
// measured, so enrolment never passes through the balancer. The prefix keeps player names apart:
// "n2" gives readers "n2r" and bettors "n2b". At least one read connection is needed, because the
// wrk run uses the first reader.
InstancesBench::Figures InstancesBench::measure(PlayerLoad& load, tcp::endpoint measured,
                                                const std::string& base, const std::string& prefix,
                                                const std::string& name) {
    const Sizes& sizes = setup_.sizes;
    double seconds = 0;
    progress(name + ": enrolling " + std::to_string(sizes.bettors) + " bettors...");
    auto readers = load.enrol(std::size_t(sizes.readConnections), prefix + "r", 16, seconds);
    auto bettors = load.enrol(sizes.bettors, prefix + "b", 64, seconds);
    load.retarget(measured);
    std::vector<std::string> reads;
    for (const Account& reader : readers) {
        reads.push_back(load.requests().gameRead(reader));
    }
    Figures figures;
    progress(name + ": game reads at " + std::to_string(sizes.readConnections) + " connections...");
    figures.reads =
        load.closedLoop(reads, std::size_t(sizes.readConnections), sizes.readSeconds, 2);
    progress(name + ": every bettor bets once from " + std::to_string(sizes.betConnections) +
             " connections...");
    // The game is fixed once for all bettors. As betting and game length are both 3600 s, it is
    // the number of whole hours since the epoch: at 7,200,000 ms, (7,200,000 - 3,600,000) /
    // 3,600,000 + 1 = 2.
    figures.bets = load.placeBets(bettors, std::size_t(sizes.betConnections),
                                  kLongGames.currentGame(GameClock::nowMs()));
    // Without wrk on the machine wrkReads stays empty, and the other two measurements still stand.
    if (auto wrk = WrkRun::find()) {
        progress(name + ": one player's game reads with wrk at " +
                 std::to_string(sizes.readConnections) + " connections...");
        // Takes its address from base, not from measured: behind the balancer base is the TLS
        // listener, while the load generator uses the cleartext one. All wrk connections share the
        // first reader's id and cookie.
        figures.wrkReads =
            WrkRun::run(*wrk, setup_.directory, base + "/roulette/flashreader/roulette_read.php",
                        "run=true&userid=" + readers[0].pid, readers[0].cookie,
                        sizes.readConnections, setup_.clientThreads, sizes.readSeconds);
    }
    return figures;
}

void InstancesBench::addRows(const std::string& name, const Figures& figures) {
    const Sizes& sizes = setup_.sizes;
    bool baseline = !single_;
    table_.add({"Game reads at " + std::to_string(sizes.readConnections) + " connections, " + name,
                readFigure(figures.reads),
                baseline ? "-" : "single server: " + readFigure(single_->reads),
                baseline ? "1x"
                         : ReportTable::ratio(figures.reads.repliesPerSecond(),
                                              single_->reads.repliesPerSecond()),
                "-"});
    table_.add({"Bets from " + std::to_string(sizes.betConnections) + " connections (" +
                    ReportTable::number(double(sizes.bettors)) + " players, once each), " + name,
                betFigure(figures.bets),
                baseline ? "-" : "single server: " + betFigure(single_->bets),
                baseline ? "1x"
                         : ReportTable::ratio(figures.bets.acceptedPerSecond(),
                                              single_->bets.acceptedPerSecond()),
                "-"});
}

// Needs single_ to be set. The single server's row is recognised by address, so the caller must
// pass *single_ itself; a copy of it would be labelled as a balanced row over TLS.
void InstancesBench::addWrkRow(const std::string& name, const Figures& figures) {
    auto text = [](const std::optional<WrkFigures>& wrk) {
        if (!wrk) {
            return std::string("n/a (wrk did not finish)");
        }
        return ReportTable::number(wrk->requestsPerSecond) + " req/s, p99 " +
               Fmt::format(wrk->p99Ms) +
               (wrk->errors > 0 ? ", " + std::to_string(wrk->errors) + " errors" : "");
    };
    bool baseline = &figures == &*single_;
    // The ratio is worked out only when both runs have wrk figures, since either optional may be
    // empty and must not be dereferenced then.
    table_.add({"One player's game reads at " + std::to_string(setup_.sizes.readConnections) +
                    " connections (wrk), " + name + (baseline ? "" : ", over TLS"),
                text(figures.wrkReads),
                baseline ? "-" : "single server, cleartext: " + text(single_->wrkReads),
                baseline || !figures.wrkReads || !single_->wrkReads
                    ? (baseline ? "1x" : "n/a")
                    : ReportTable::ratio(figures.wrkReads->requestsPerSecond,
                                         single_->wrkReads->requestsPerSecond),
                "-"});
}

// A failed check is only reported, in the table's notes and on standard error; the benchmark goes
// on with the next row.
void InstancesBench::audit(const std::string& store, const BetBook& book, const std::string& name) {
    std::string text = name + ": " + LedgerAudit(store, kSignupGrant).report(book);
    table_.note(text);
    std::cerr << text << std::endl;
}

// The counter moves for both kinds of store because measureInstances also puts it in the
// instances' names. With SQLite the first call gives shared-1.db in the directory, the second
// shared-2.db; with PostgreSQL the result is the location of a newly created database.
std::string InstancesBench::freshStore() {
    ++stores_;
    if (setup_.postgresServer.empty()) {
        return (setup_.directory / ("shared-" + std::to_string(stores_) + ".db")).string();
    }
    return test::ThrowawayPostgres::createDatabase(setup_.postgresServer);
}

// What a commit waits for on the shared store, read from it.
std::string InstancesBench::storeSettings() {
    if (setup_.postgresServer.empty()) {
        return "synchronous=FULL: a commit returns once it is on the disk, as the single "
               "server's do";
    }
    auto connection = Store::at(setup_.postgresServer)->connect(Connection::Role::Read);
    // A SELECT without FROM yields exactly one row, so a single step() is enough before reading
    // the three columns.
    Statement settings = connection->prepare(
        "SELECT current_setting('server_version'), current_setting('fsync'), "
        "current_setting('synchronous_commit')");
    settings.step();
    // Every synchronous_commit level other than off waits at least for the local WAL flush, but
    // with fsync off even that does not force the data to disk. So "on" with "local" counts as
    // durable, and "off" in either place does not.
    bool durable = settings.text(1) == "on" && settings.text(2) != "off";
    return "version " + settings.text(0) + ", fsync " + settings.text(1) + ", synchronous_commit " +
           settings.text(2) +
           (durable ? ": a commit returns once its WAL is on the disk, as the single server's "
                      "SQLite commits (synchronous=FULL) do"
                    : ": commits do not wait for the disk, unlike the single server's");
}

// Expects count to be at least 1, as players enrol on the first instance. The order matters: the
// instances must be up before nginx is given their ports, and stopped before the store is audited
// and dropped.
InstancesBench::Figures InstancesBench::measureInstances(int count,
                                                         const NginxBalancer::Certificate& tls,
                                                         const std::string& name) {
    std::string store = freshStore();
    progress("Starting " + std::to_string(count) + (count == 1 ? " instance" : " instances") +
             " on a fresh store...");
    std::vector<std::unique_ptr<ServerUnderTest>> instances;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        // Every instance gets the same store; only the name differs, such as store2-instance1 for
        // the second instance of the second count.
        instances.push_back(std::make_unique<ServerUnderTest>(
            setup_.serverProgram, store, setup_.directory,
            "store" + std::to_string(stores_) + "-instance" + std::to_string(i), kLongGames,
            kSignupGrant));
        ports.push_back(instances.back()->port());
    }
    NginxBalancer balancer({.program = setup_.nginxProgram,
                            .tls = tls,
                            .instancePorts = ports,
                            .workers = 4,
                            .workerConnections = 8192,
                            .accessLog = false,
                            .cleartext = true,
                            .clientLimits = false});
    // Enrolled on an instance directly: behind the balancer every login comes from its
    // address, and the server's throttle of logins per address would hold them back.
    PlayerLoad load(loopback(ports.front()), setup_.clientThreads, kTimeout);
    // The load generator goes to nginx's cleartext port and wrk to its TLS port.
    Figures figures = measure(load, loopback(balancer.cleartextPort()),
                              "https://127.0.0.1:" + std::to_string(balancer.port()),
                              "n" + std::to_string(count), name);
    // Once every instance has stopped, nothing settles or stores a bet while the audit reads.
    // PostgreSQL also refuses to drop a database that still has sessions.
    for (auto& instance : instances) {
        instance->stop();
    }
    audit(store, figures.bets.book, name);
    // SQLite files are left in the directory; only databases made on a PostgreSQL server need
    // dropping.
    if (!setup_.postgresServer.empty() && !setup_.keepDatabases) {
        test::ThrowawayPostgres::dropDatabase(setup_.postgresServer, store);
    }
    return figures;
}

ReportTable InstancesBench::run() {
    const Sizes& sizes = setup_.sizes;
    const std::filesystem::path& dir = setup_.directory;
    bool instancesRun = setup_.skipInstances.empty();
    table_.note("Machine: " + std::to_string(std::thread::hardware_concurrency()) +
                " hardware threads; load generator: " + std::to_string(setup_.clientThreads) +
                " threads; server: " + setup_.serverProgram.string() + ".");
    // storeSettings() is called only when the instances run, so a skipped run does not try to
    // connect to the PostgreSQL server.
    table_.note(
        "Shared store: " + setup_.storeName +
        (instancesRun ? " (" + storeSettings() + "), a fresh database for each count" : "") + ".");

    {
        progress("Starting one roulette-server on a SQLite file of its own...");
        // Lives in a block of its own, so the server and its load generator are gone before the
        // instances are started and cannot take processor time from them.
        ServerUnderTest single(setup_.serverProgram, dir / "single.db", kLongGames, kSignupGrant);
        PlayerLoad load(loopback(single.port()), setup_.clientThreads, kTimeout);
        // Passing the load's own target as measured leaves it where it is: with no balancer,
        // players enrol and are measured on the same port.
        single_ = measure(load, load.target(), "http://127.0.0.1:" + std::to_string(single.port()),
                          "s", "single server");
        addRows("one server, no balancer", *single_);
        single.stop();
        audit(single.database(), single_->bets.book, "One server");
    }

    // Keeps each count's figures, because their wrk rows are added only after all the read and bet
    // rows.
    std::vector<std::pair<std::string, Figures>> balanced;
    if (instancesRun) {
        auto tls = NginxBalancer::makeCertificate(dir / "tls");
        for (int count : sizes.instanceCounts) {
            std::string name =
                std::to_string(count) + (count == 1 ? " instance" : " instances") + " behind nginx";
            Figures figures = measureInstances(count, tls, name);
            addRows(name, figures);
            // The figures are moved away here, so addRows has to come first.
            balanced.emplace_back(name, std::move(figures));
        }
    } else {
        std::string text =
            "The rows of instances on the shared store are skipped: " + setup_.skipInstances +
            " (--store sqlite runs them on one SQLite file).";
        table_.note(text);
        std::cerr << text << std::endl;
    }
    // The wrk rows apart, so that the table reads as three comparisons.
    addWrkRow("one server, no balancer", *single_);
    for (const auto& [name, figures] : balanced) {
        addWrkRow(name, figures);
    }
    table_.note(
        "Reads: each connection one player reading the game again and again (keep-alive, closed "
        "loop, a loopback address of its own). Bets: every one of " +
        ReportTable::number(double(sizes.bettors)) +
        " new players bets once in the current hour-long game, the connections sending as fast "
        "as they are answered. nginx runs the shipped site (deploy/nginx-roulette.conf) with 4 "
        "workers and without its per-address limits, which would hold each connection to 20 "
        "requests a second; the generator speaks cleartext HTTP to a second listener beside its "
        "TLS one.");
    // Returns a copy and leaves table_ filled, so a second run() on the same object would append
    // to the first run's rows.
    return table_;
}

}  // namespace roulette::server::load
