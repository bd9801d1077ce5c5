/*
 * Runs load against roulette-server processes and sets the figures beside baselines and goals in
 * one table. run() starts a server with one-second games, enrols players and passes them through
 * the chosen rows, which share the PlayerLoad, the table and book_; a row that points the load
 * elsewhere has to leave it pointing at the running server. The bet rows add what they offered to
 * book_, which the audit holds against the store once the server has stopped. drawRows() then uses
 * a second server with longer games, sized by the first one's enrolment rate.
 */
#include "LoadBench.h"

#include <cmath>
#include <iostream>
#include <thread>

#include "DiskSyncRate.h"
#include "LedgerAudit.h"
#include "NginxBaseline.h"
#include "PlayerLoad.h"
#include "ServerUnderTest.h"
#include "WrkRun.h"

namespace roulette::server::load {

namespace {

// Given both to the servers at their start and to the audits, which multiply it by the number of
// players; with two different values the chip count could not balance.
constexpr std::int64_t kSignupGrant = 5000;
constexpr Millis kTimeout{4000};
constexpr double kReadGoalMs = 10;
constexpr double kBetGoalMs = 5;
constexpr double kHostileGoalMs = 50;
constexpr double kSettleGoalMs = 10;

using Fmt = LatencySample;

tcp::endpoint loopback(int port) {
    return {asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)};
}

void progress(const std::string& text) {
    std::cerr << text << std::endl;
}

// Yields an empty string when every request was served, otherwise a tail that starts with a comma,
// such as ", 3 without a reply in 4 s", so callers can append it straight to a figure.
std::string unanswered(const LoadResult& result) {
    std::string text;
    if (result.refusals.total() > 0) {
        text += ", " + ReportTable::number(double(result.refusals.total())) + " refused (" +
                result.refusals.summary() + ")";
    }
    if (result.unanswered() > 0) {
        text += ", " + ReportTable::number(double(result.unanswered())) + " without a reply in " +
                std::to_string(kTimeout.count() / 1000) + " s";
    }
    return text;
}

std::string readFigure(const LoadResult& result) {
    return ReportTable::number(result.repliesPerSecond()) + " req/s, p99 " +
           Fmt::format(result.latency.quantile(0.99)) + ", max " +
           Fmt::format(result.latency.max()) + unanswered(result);
}

// Waits for a moment on the wall clock that the games are timed by, and returns at once when that
// moment has already passed.
void sleepUntilWall(std::int64_t wallMs) {
    std::int64_t left = wallMs - GameClock::nowMs();
    if (left > 0) {
        std::this_thread::sleep_for(Millis(left));
    }
}

}  // namespace

LoadBench::LoadBench(std::filesystem::path serverProgram, std::filesystem::path directory,
                     LoadSizes sizes, int clientThreads, int firstPort, std::set<std::string> only)
    : serverProgram_(std::move(serverProgram)),
      directory_(std::move(directory)),
      sizes_(sizes),
      clientThreads_(clientThreads),
      firstPort_(firstPort),
      only_(std::move(only)) {
}

// The server start, the enrolment and one sample read happen whichever rows are chosen, since
// later steps need their results. The order of the rows matters too: the kill row comes last on
// this server because it takes the process down and restarts it.
ReportTable LoadBench::run() {
    table_.note("Machine: " + std::to_string(std::thread::hardware_concurrency()) +
                " hardware threads; load generator: " + std::to_string(clientThreads_) +
                " threads; server: " + serverProgram_.string() + ".");
    // Measured before any server runs, so that the server's own commits do not compete with the
    // baseline for the disk.
    syncsPerSecond_ = DiskSyncRate::measure(directory_, 1.0);
    table_.note("Disk under " + directory_.string() + ": " + ReportTable::number(syncsPerSecond_) +
                " fsyncs/s of a small file (the baseline of the bet rows: one durable commit "
                "after another).");

    GameClock fast{1, 1, 0};
    progress("Starting roulette-server with one-second games...");
    ServerUnderTest server(serverProgram_, directory_ / "fast.db", fast, kSignupGrant, portFor(0));
    PlayerLoad load(loopback(server.port()), clientThreads_, kTimeout);
    double seconds = 0;
    progress("Enrolling " + std::to_string(sizes_.players) + " players...");
    std::vector<Account> players = load.enrol(sizes_.players, "fa", 64, seconds);
    // Each player costs two requests, a registration and a login: 1000 players in 2 s make 1000
    // requests/s. drawRows() sizes its game from this rate.
    double writesPerSecond = 2.0 * double(players.size()) / seconds;
    table_.note("Enrolment: " + ReportTable::number(double(players.size())) +
                " registrations and logins in " + ReportTable::number(seconds) + " s (" +
                ReportTable::number(writesPerSecond) + " requests/s).");

    // Serves two ends: it stops the run early if reads do not work at all, and its body becomes
    // the static file that nginx serves, so both servers send equally long bodies.
    HttpReply read = load.once(load.requests().gameRead(players[0]), kTimeout);
    if (!read.ok()) {
        throw std::runtime_error("a game read was refused: " + read.message());
    }
    if (wanted("reads")) {
        readRows(load, players, read.body);
    }
    if (wanted("bets")) {
        betRow(load, players, server);
    }
    if (wanted("idle")) {
        idleRow(load, players);
    }
    if (wanted("hostile")) {
        hostileRows(load, players.back());
    }
    if (wanted("kill")) {
        killRow(load, players, server);
    }

    // The last games are drawn a second later; a read settles them where reads still do.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    load.once(load.requests().gameRead(players[0]), kTimeout);
    // The server is stopped before the audit so that its store no longer changes while the
    // separate queries run over it.
    server.stop();
    audit(server, book_);
    if (wanted("draw")) {
        drawRows(writesPerSecond);
    }
    return table_;
}

void LoadBench::readRows(PlayerLoad& load, const std::vector<Account>& players,
                         const std::string& readReply) {
    // Stays empty when nginx is not found or does not start. The rows are then still measured and
    // show n/a in place of the comparison, so a missing baseline does not end the run.
    std::optional<NginxBaseline> nginx;
    if (auto program = NginxBaseline::find()) {
        try {
            nginx.emplace(*program, directory_ / "nginx", readReply, portFor(1));
        } catch (const std::exception& error) {
            table_.note(std::string(error.what()) + ": the nginx baselines are skipped.");
        }
    } else {
        table_.note(
            "nginx is not installed: the nginx baselines are skipped "
            "(apt-get install nginx-light).");
    }
    table_.note(
        "Game reads: each connection is one player reading the game again and again "
        "(keep-alive, closed loop, a loopback address of its own); nginx serves a "
        "static file of the same " +
        std::to_string(readReply.size()) + " bytes.");
    // One prepared request for each player, so that building them takes no time from the measured
    // seconds.
    std::vector<std::string> reads;
    for (const Account& player : players) {
        reads.push_back(load.requests().gameRead(player));
    }
    tcp::endpoint server = load.target();
    // Measures the server and then, if there is one, nginx with the same number of connections,
    // the same duration and the same client, so that the client's own cost weighs on both figures.
    auto measure = [&](int connections, double seconds) {
        progress("Game reads at " + std::to_string(connections) + " connections...");
        std::pair<LoadResult, std::optional<LoadResult>> result;
        result.first = load.closedLoop(reads, std::size_t(connections), seconds, 2);
        if (nginx) {
            load.retarget(loopback(nginx->port()));
            result.second = load.closedLoop({load.requests().staticFile(nginx->filePath())},
                                            std::size_t(connections), seconds, 2);
            // Without this the next measurement, and every later row, would go to nginx instead of
            // the game server.
            load.retarget(server);
        }
        return result;
    };

    // The throughput row is taken with wrk where it is installed, as the first figures were;
    // wrk sends every connection from one address.
    auto wrk = WrkRun::find();
    std::optional<WrkFigures> wrkServer, wrkNginx;
    if (wrk) {
        progress("Game reads at " + std::to_string(sizes_.readConnections) +
                 " connections with wrk...");
        std::string url = "http://127.0.0.1:" + std::to_string(server.port()) +
                          "/roulette/flashreader/roulette_read.php";
        wrkServer = WrkRun::run(*wrk, directory_, url, "run=true&userid=" + players[0].pid,
                                players[0].cookie, sizes_.readConnections, clientThreads_,
                                sizes_.readSeconds);
        if (nginx) {
            wrkNginx = WrkRun::run(
                *wrk, directory_,
                "http://127.0.0.1:" + std::to_string(nginx->port()) + "/" + nginx->filePath(), "",
                "", sizes_.readConnections, clientThreads_, sizes_.readSeconds);
        }
    }
    std::string fifty = "Game reads at " + std::to_string(sizes_.readConnections) + " connections";
    // A wrk figure with errors is not put in the table, because failed replies would be part of
    // its rate; a note gives the reason and the benchmark's own row below still appears.
    if (wrkServer && wrkServer->errors == 0) {
        std::string figure = ReportTable::number(wrkServer->requestsPerSecond) + " req/s, p99 " +
                             Fmt::format(wrkServer->p99Ms);
        if (wrkNginx) {
            // The goal is relative to the same machine: if nginx reaches 100,000 req/s, the server
            // needs 30,000.
            table_.add(
                {fifty + " (wrk)", figure,
                 "nginx " + ReportTable::number(wrkNginx->requestsPerSecond) + " req/s, p99 " +
                     Fmt::format(wrkNginx->p99Ms),
                 ReportTable::ratio(wrkServer->requestsPerSecond, wrkNginx->requestsPerSecond),
                 ReportTable::verdict(
                     wrkServer->requestsPerSecond >= 0.3 * wrkNginx->requestsPerSecond,
                     ">= 0.3x nginx's req/s")});
        } else {
            table_.add({fifty + " (wrk)", figure, "n/a (no nginx)", "n/a", "n/a"});
        }
    } else if (wrk) {
        table_.note("wrk " +
                    std::string(wrkServer ? "had " + std::to_string(wrkServer->errors) + " errors"
                                          : "did not finish") +
                    " against the server (a cap per address?); the figure below is the "
                    "benchmark's own.");
    }
    // Taken whether or not wrk ran, so there is a row at this size in every case. Its clients use
    // several addresses, which a limit per address treats differently from wrk's single one.
    auto [own, ownNginx] = measure(sizes_.readConnections, sizes_.readSeconds);
    table_.add({fifty, readFigure(own), ownNginx ? "nginx " + readFigure(*ownNginx) : "n/a",
                ownNginx ? ReportTable::ratio(own.repliesPerSecond(), ownNginx->repliesPerSecond())
                         : "n/a",
                ownNginx ? ReportTable::verdict(
                               own.repliesPerSecond() >= 0.3 * ownNginx->repliesPerSecond(),
                               ">= 0.3x nginx's req/s")
                         : "n/a"});
    for (int connections : sizes_.manyConnections) {
        auto [many, manyNginx] = measure(connections, sizes_.readSeconds);
        double p99 = many.latency.quantile(0.99);
        // The overall p99 can hide a few players who wait long, since one slow reply among a
        // player's many hardly moves it. The quantile over each player's slowest wait brings them
        // out.
        double worst = many.worstWaits.quantile(0.99);
        auto withWorst = [](const LoadResult& result) {
            return readFigure(result) + "; p99 of each player's slowest " +
                   Fmt::format(result.worstWaits.quantile(0.99));
        };
        // Only the second of the configured sizes is judged, so the list needs at least two
        // entries and their order matters; the other sizes are shown for comparison.
        bool atGoal = connections == sizes_.manyConnections[1];
        table_.add({"Game reads at " + ReportTable::number(connections) + " connections",
                    withWorst(many), manyNginx ? "nginx " + withWorst(*manyNginx) : "n/a",
                    manyNginx
                        ? ReportTable::ratio(p99, manyNginx->latency.quantile(0.99)) + " (p99)"
                        : "n/a",
                    atGoal ? ReportTable::verdict(p99 <= kReadGoalMs && worst <= kReadGoalMs,
                                                  "p99 <= 10 ms, for requests and for each "
                                                  "player's slowest")
                           : "(goal at the larger count)"});
    }
}

void LoadBench::betRow(PlayerLoad& load, const std::vector<Account>& players,
                       ServerUnderTest& server) {
    // The number of bets due in one game, and so the number of accounts needed for each to bet
    // once in it: 2000 bets/s with one-second games need 2000 accounts. Longer games need
    // proportionally more.
    std::size_t perGame =
        std::size_t(sizes_.betsPerSecond) * std::size_t(server.timing().gameSeconds);
    std::size_t accounts = std::min(players.size(), perGame);
    progress("Bets offered at " + ReportTable::number(sizes_.betsPerSecond) + "/s...");
    std::vector<Account> bettors(players.begin(), players.begin() + long(accounts));
    LoadResult result = load.openBets(bettors, sizes_.betConnections, sizes_.betsPerSecond,
                                      sizes_.betSeconds, server.timing());
    // Has to happen for every batch of bets sent to this server. A bet that is stored but missing
    // from book_ would later be reported as stored but never accepted.
    book_.merge(result.book);
    double p99 = result.latency.quantile(0.99);
    std::string figure = ReportTable::number(result.acceptedPerSecond()) + " accepted/s, p99 " +
                         Fmt::format(p99) + unanswered(result);
    if (result.skipped > 0) {
        figure += ", " + ReportTable::number(double(result.skipped)) +
                  " not sent (the player had bet in that "
                  "game: the sender fell behind)";
    }
    // Both halves of the goal are needed: a low p99 says little if bets were refused or left
    // unsent. At 2000 offered per second at least 1960 must be accepted, with p99 within 5 ms.
    table_.add(
        {"Bets offered at " + ReportTable::number(sizes_.betsPerSecond) + "/s from " +
             ReportTable::number(double(sizes_.betConnections)) + " players",
         figure, "disk: " + ReportTable::number(syncsPerSecond_) + " fsyncs/s",
         ReportTable::ratio(result.acceptedPerSecond(), sizes_.betsPerSecond) + " of offered",
         ReportTable::verdict(
             result.acceptedPerSecond() >= 0.98 * sizes_.betsPerSecond && p99 <= kBetGoalMs,
             "p99 <= 5 ms at the offered rate accepted")});
    table_.note("Bets offered: open loop, " + ReportTable::number(sizes_.betsPerSecond) +
                " bets/s spread "
                "evenly over " +
                ReportTable::number(double(sizes_.betConnections)) +
                " keep-alive connections "
                "(players' devices), each taking turns among " +
                ReportTable::number(double(accounts / sizes_.betConnections)) +
                " accounts; games last " + std::to_string(server.timing().gameSeconds) +
                " s and take bets throughout, so "
                "every account bets once a game and every bet can be accepted. A bet is for the "
                "game current when it is sent; latency counts from when it was due; a bet that "
                "was due but never sent before the end counts as without a reply.");
}

void LoadBench::idleRow(PlayerLoad& load, const std::vector<Account>& players) {
    std::size_t count = std::min(sizes_.pollers, players.size());
    std::vector<Account> pollers(players.begin(), players.begin() + long(count));
    constexpr Millis kInterval{500};
    // Both calls of poll() report through these two variables. The run without idle connections
    // goes first, so the row shows the counts of the crowded run.
    std::size_t connected = 0, open = 0;
    progress("Players polling with no idle connections...");
    // The baseline uses the same players, interval and duration, which leaves the idle connections
    // as the one intended difference between the two runs.
    LoadResult alone = load.poll(pollers, kInterval, sizes_.pollSeconds, 0, connected, open);
    progress("Players polling beside " + ReportTable::number(double(sizes_.idle)) +
             " idle connections...");
    LoadResult crowded =
        load.poll(pollers, kInterval, sizes_.pollSeconds, sizes_.idle, connected, open);
    // An infinite p99, which means that too many polls had no reply, fails the goal by itself. The
    // separate test for unanswered polls also catches a handful that the 99th percentile would let
    // through.
    double p99 = crowded.latency.quantile(0.99);
    double baseline = alone.latency.quantile(0.99);
    table_.add(
        {"Idle keep-alive: " + ReportTable::number(double(sizes_.idle)) + " idle held while " +
             ReportTable::number(double(count)) + " players poll twice a second",
         "p99 " + Fmt::format(p99) + unanswered(crowded) + "; idle still open " +
             ReportTable::number(double(open)) + " of " + ReportTable::number(double(sizes_.idle)) +
             " (" + ReportTable::number(double(connected)) + " connected)",
         "no idle: p99 " + Fmt::format(baseline) + unanswered(alone),
         ReportTable::ratio(p99, baseline) + " (p99)",
         ReportTable::verdict(
             open == sizes_.idle && crowded.unanswered() == 0 && p99 <= kReadGoalMs,
             "all idle held, every player served, p99 <= 10 ms")});
}

void LoadBench::hostileRows(PlayerLoad& load, const Account& player) {
    // Filled in by the probes and read while each row is built, so the counts in a row have to be
    // used before the next probe runs.
    HoldReport held;
    progress("A new player's reads with nothing held...");
    // Taken before anything hostile is held, since all three rows are compared with it.
    LoadResult calm = load.probe(player, Hostility::None, 0, sizes_.probeSeconds, held);
    double calmP99 = calm.latency.quantile(0.99);
    struct Attack {
        Hostility hostility;
        std::size_t count;
        const char* name;
    };
    for (const Attack& attack :
         {Attack{Hostility::Slowloris, sizes_.slowloris,
                 "slowloris connections (a header byte a second)"},
          Attack{Hostility::SlowBody, sizes_.slowBodies, "slow bodies (a body byte a second)"},
          Attack{Hostility::Idle, sizes_.idleHostile, "idle connections"}}) {
        progress("A new player's reads while " + ReportTable::number(double(attack.count)) + " " +
                 attack.name + " are held...");
        LoadResult result =
            load.probe(player, attack.hostility, attack.count, sizes_.probeSeconds, held);
        // Judged by the slowest read and not by p99, as the goal speaks of every read. One
        // unanswered read makes the maximum infinite, and a run without any reads gives NaN;
        // neither passes the comparison.
        double worst = result.latency.max();
        table_.add({"A new player's read while " + ReportTable::number(double(attack.count)) + " " +
                        attack.name + " are held",
                    "p99 " + Fmt::format(result.latency.quantile(0.99)) + ", max " +
                        Fmt::format(worst) + unanswered(result) + " (" +
                        ReportTable::number(double(held.connected)) + " got in, server closed " +
                        ReportTable::number(double(held.closedByServer)) + ")",
                    "nothing held: p99 " + Fmt::format(calmP99),
                    ReportTable::ratio(result.latency.quantile(0.99), calmP99) + " (p99)",
                    ReportTable::verdict(worst <= kHostileGoalMs, "every read <= 50 ms")});
    }
    table_.note(
        "A new player's read: a new connection, one game read, closed; ten a second, "
        "latency from when it was due, connect included.");
}

void LoadBench::killRow(PlayerLoad& load, const std::vector<Account>& players,
                        ServerUnderTest& server) {
    progress("Bets across a kill -9 and a restart...");
    // Half of the betting time, so bets are under way before and after the kill: with killSeconds
    // at 6 the process dies after 3 s.
    auto killAfter =
        std::chrono::duration_cast<Millis>(std::chrono::duration<double>(sizes_.killSeconds / 2));
    // A thread of its own is needed because openBets() keeps this one busy until the betting time
    // is over.
    std::thread killer([&] {
        std::this_thread::sleep_for(killAfter);
        server.kill9();
    });
    std::size_t perGame =
        std::size_t(sizes_.betsPerSecond) * std::size_t(server.timing().gameSeconds);
    std::vector<Account> bettors(players.begin(),
                                 players.begin() + long(std::min(players.size(), perGame)));
    LoadResult result = load.openBets(bettors, sizes_.betConnections, sizes_.betsPerSecond,
                                      sizes_.killSeconds, server.timing());
    // The join comes before start() so that the kill cannot hit the restarted process.
    killer.join();
    auto restart = Clock::now();
    server.start();
    double restartMs = std::chrono::duration<double, std::milli>(Clock::now() - restart).count();
    // The load is pointed at the port that the restarted server reports, since the rows and the
    // closing read after this use the same PlayerLoad.
    load.retarget(loopback(server.port()));
    // The audit below covers the whole store, including bets from an earlier bet row, so this
    // batch is added to book_ first and the full book is checked, not result.book alone.
    book_.merge(result.book);
    LedgerAudit audit(server.database(), kSignupGrant);
    bool allKept = true;
    for (const auto& finding : audit.check(book_)) {
        // The finding is picked by its opening words, which have to stay in step with the text in
        // LedgerAudit::check(). The remaining findings go into the table with the audit at the end
        // of the run.
        if (finding.what.starts_with("every accepted bet")) {
            allKept = finding.passed;
        }
    }
    // Bets without a reply are expected here, as the server is down for the second half, and do
    // not count against the goal. What is judged is that the replies given before the kill still
    // hold after it.
    table_.add(
        {"Bets offered at " + ReportTable::number(sizes_.betsPerSecond) + "/s from " +
             ReportTable::number(double(sizes_.betConnections)) +
             " players across kill -9 and restart",
         ReportTable::number(double(result.book.count(BetOutcome::Accepted))) + " accepted, " +
             ReportTable::number(double(result.book.count(BetOutcome::Unanswered))) +
             " without a reply; restart took " + Fmt::format(restartMs),
         "-", "-", ReportTable::verdict(allKept, "every accepted bet stored, no refused one")});
}

void LoadBench::drawRows(double writesPerSecond) {
    // One game long enough to take every bettor's bet at the rate this server writes at.
    auto seconds = std::int64_t(std::ceil(1.5 * double(sizes_.bettors) / writesPerSecond)) + 2;
    // With 10,000 bettors at 5000 requests/s, the line above gives ceil(3) + 2 = 5 s. The bounds
    // keep a fast server from getting a game under 4 s and a slow one from making the run wait
    // more than 60 s a game.
    seconds = std::clamp<std::int64_t>(seconds, 4, 60);
    GameClock slow{seconds, seconds, 1};
    progress("Starting roulette-server with " + std::to_string(seconds) + "-second games...");
    ServerUnderTest server(serverProgram_, directory_ / "draw.db", slow, kSignupGrant, portFor(2));
    PlayerLoad load(loopback(server.port()), clientThreads_, kTimeout);
    double enrolSeconds = 0;
    progress("Enrolling " + ReportTable::number(double(sizes_.bettors)) + " bettors...");
    std::vector<Account> bettors = load.enrol(sizes_.bettors, "dr", 64, enrolSeconds);

    // The next game and not the current one, part of which has already gone by: the length was
    // worked out for a whole game. The 50 ms added below put the first bets clearly after its
    // start.
    std::int64_t game = slow.currentGame(GameClock::nowMs()) + 1;
    progress("Waiting for game " + std::to_string(game) + " to start...");
    sleepUntilWall(slow.startMs(game) + 50);
    progress("Every bettor bets in game " + std::to_string(game) + " from " +
             std::to_string(sizes_.placeConnections) + " connections...");
    // All bets name the same game, so its draw has the whole batch to settle, which is what the
    // reads further down are timed against.
    LoadResult placed = load.placeBets(bettors, std::size_t(sizes_.placeConnections), game);
    double p99 = placed.latency.quantile(0.99);
    table_.add({"Bets from " + std::to_string(sizes_.placeConnections) + " connections (" +
                    ReportTable::number(double(bettors.size())) + " players, one game)",
                ReportTable::number(placed.acceptedPerSecond()) + " accepted/s, p99 " +
                    Fmt::format(p99) + unanswered(placed),
                "disk: " + ReportTable::number(syncsPerSecond_) + " fsyncs/s",
                ReportTable::ratio(placed.acceptedPerSecond(), syncsPerSecond_) + " of fsyncs/s",
                ReportTable::verdict(p99 <= kBetGoalMs, "p99 <= 5 ms")});

    // Reading before the game closes would time an ordinary read. The short wait puts the first
    // read just after the draw, when settling the bets may still weigh on it.
    sleepUntilWall(slow.closeMs(game) + 30);
    HttpReply first, next;
    auto started = Clock::now();
    // Nothing may read from this server between the close and this call, or the timed read would
    // no longer be the first. The second read is by another player and shows the usual cost, for
    // the ratio.
    first = load.once(load.requests().gameRead(bettors[0]), kTimeout);
    double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    started = Clock::now();
    next = load.once(load.requests().gameRead(bettors[1]), kTimeout);
    double nextMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    std::size_t settledBets = 0;
    // Gives no value when the server reports no settlement time; the row then says so and the goal
    // counts as missed, because the verdict needs the figure. settledBets is filled in by the same
    // call.
    auto settleMs = server.settlementMs(game, settledBets, std::chrono::seconds(3));
    std::string settlement = settleMs ? "settled " + ReportTable::number(double(settledBets)) +
                                            " bets in " + Fmt::format(*settleMs)
                                      : "settlement time n/a (the server prints none)";
    table_.add(
        {"First read after the draw with " + ReportTable::number(double(placed.accepted)) +
             " bettors",
         (first.ok() ? Fmt::format(firstMs) : "refused: " + first.message()) + "; " + settlement,
         "the next read: " + Fmt::format(nextMs), ReportTable::ratio(firstMs, nextMs),
         ReportTable::verdict(settleMs && *settleMs <= kSettleGoalMs && firstMs <= kReadGoalMs,
                              "settlement <= 10 ms, first read <= 10 ms")});
    table_.note("The draw rows run on a second server whose games last " + std::to_string(seconds) +
                " s (chosen from this server's enrolment rate) so that " +
                ReportTable::number(double(bettors.size())) +
                " bets fit in one game; the first read is sent " + "30 ms after the draw.");
    server.stop();
    // This server has a database of its own, so it is checked against the bets placed here and not
    // against book_, whose bets went to the first server.
    audit(server, placed.book);
}

// Expects a server that has been stopped and the book of all bets sent to it. The findings go into
// the table's notes and at once to standard error; a failed check is reported there but does not
// end the run.
void LoadBench::audit(const ServerUnderTest& server, const BetBook& book) {
    std::string text = LedgerAudit(server.database(), kSignupGrant).report(book);
    table_.note(text);
    std::cerr << text << std::endl;
}

}  // namespace roulette::server::load
