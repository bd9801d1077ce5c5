/*
 * Plays many clients at once and turns their replies into counts and latencies. A phase builds a
 * pool of connections, spawns a coroutine for each on one of the event loops, runs the loops until
 * all are done and then merges the results on the calling thread. Each coroutine writes to a
 * result slot of its own, so the slots need no lock. Some phases send the next request when the
 * last reply is in; others follow a timetable and measure from the planned moment, so that time
 * lost behind a slow reply counts as latency.
 */
#include "PlayerLoad.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace roulette::server::load {

namespace {

constexpr const char* kPassword = "Secret1";

// 127.block.x.y: a source address of its own for each connection of one kind.
asio::ip::address sourceAddress(int block, std::size_t index) {
    // Index 0 gives 127.block.0.1, index 249 gives 127.block.0.250 and index 250 gives
    // 127.block.1.1. The last part stays within 1 to 250, and addresses repeat after 62,500
    // indexes.
    auto third = static_cast<unsigned>(index / 250 % 250);
    auto fourth = static_cast<unsigned>(index % 250 + 1);
    return asio::ip::make_address_v4((127u << 24) | (unsigned(block) << 16) | (third << 8) |
                                     fourth);
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Clock::time_point after(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// A time already past completes at once, which lets a coroutine that is behind its timetable catch
// up.
asio::awaitable<void> sleepUntil(Clock::time_point at) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    timer.expires_at(at);
    boost::system::error_code ignored;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
}

// Finds string values only, since the key includes the opening quote of the value. Gives an empty
// string when the name is absent, and doesn't undo escapes.
std::string field(const std::string& body, const std::string& name) {
    std::string key = "\"" + name + "\":\"";
    std::size_t at = body.find(key);
    if (at == std::string::npos) {
        return "";
    }
    at += key.size();
    return body.substr(at, body.find('"', at) - at);
}

// The second part of the source address. Kinds that are open at the same time, such as idlers and
// pollers, need different numbers so that they don't share addresses and the ports on them.
enum Block { kEnrol = 1, kBets = 3, kPollers = 4, kIdle = 5, kHostile = 6, kProbes = 7 };

}  // namespace

PlayerLoad::PlayerLoad(tcp::endpoint server, int threads, Millis timeout)
    : server_(server),
      loops_(threads),
      timeout_(timeout),
      requests_(server.address().to_string() + ":" + std::to_string(server.port())) {
}

std::unique_ptr<LoadConnection> PlayerLoad::connection(std::size_t loop, int block,
                                                       std::size_t index) {
    return std::make_unique<LoadConnection>(loops_.at(loop), server_, sourceAddress(block, index));
}

// Keeps "refused" apart from "unanswered" in the book: a bet without a reply may still have
// reached the server, so it can't be counted as not made.
void PlayerLoad::recordBet(LoadResult& result, const Account& account, std::int64_t gameId,
                           const HttpReply& reply, double milliseconds) const {
    record(result, reply, milliseconds);
    result.book.add({account.pid, gameId,
                     reply.ok()       ? BetOutcome::Accepted
                     : reply.received ? BetOutcome::Refused
                                      : BetOutcome::Unanswered});
}

// An unanswered request adds to no count of replies and has no latency value. For the rest,
// replies equals accepted plus refusals.
void PlayerLoad::record(LoadResult& result, const HttpReply& reply, double milliseconds) const {
    if (!reply.received) {
        result.latency.addUnanswered();
        return;
    }
    ++result.replies;
    result.latency.add(milliseconds);
    if (reply.ok()) {
        ++result.accepted;
    } else {
        result.refusals.add(reply.message());
    }
}

HttpReply PlayerLoad::once(const std::string& request, Millis timeout) {
    auto single = connection(0, kEnrol, 62'000);
    HttpReply reply;
    // The lambda captures nothing and gets pointers as parameters, because parameters are copied
    // into the coroutine's frame while the lambda object dies at the end of this statement. The
    // locals they point to live on, as the loops are run before the function returns.
    asio::co_spawn(
        loops_.at(0),
        [](LoadConnection* connection, const std::string* request, Millis timeout,
           HttpReply* reply) -> asio::awaitable<void> {
            *reply = co_await connection->exchange(*request, timeout);
        }(single.get(), &request, timeout, &reply),
        asio::detached);
    loops_.run();
    return reply;
}

// Shares the accounts out by stride: with 10 accounts and 4 connections, connection 1 enrols
// numbers 1, 5 and 9. No account is touched by two coroutines, so the vector needs no lock, but it
// must keep its size while the loops run. One failed player fails the whole enrolment.
std::vector<Account> PlayerLoad::enrol(std::size_t count, const std::string& prefix,
                                       std::size_t connections, double& seconds) {
    std::vector<Account> accounts(count);
    std::vector<std::string> errors(connections);
    std::vector<std::unique_ptr<LoadConnection>> pool;
    for (std::size_t c = 0; c < connections; ++c) {
        pool.push_back(connection(c, kEnrol, c));
    }
    auto start = Clock::now();
    for (std::size_t c = 0; c < connections; ++c) {
        asio::co_spawn(
            loops_.at(c),
            [](PlayerLoad* self, LoadConnection* connection, std::vector<Account>* accounts,
               std::string prefix, std::size_t first, std::size_t stride,
               std::string* error) -> asio::awaitable<void> {
                // An error stops only this connection's share; the others finish theirs before the
                // exception is thrown.
                for (std::size_t i = first; i < accounts->size() && error->empty(); i += stride) {
                    char name[32];
                    // The buffer holds a prefix of up to 24 characters with a seven-digit number;
                    // a longer name would be cut, and names could then collide.
                    std::snprintf(name, sizeof name, "%s%07zu", prefix.c_str(), i);
                    co_await self->enrolOne(connection, &(*accounts)[i], name, i, error);
                }
            }(this, pool[c].get(), &accounts, prefix, c, connections, &errors[c]),
            asio::detached);
    }
    loops_.run();
    seconds = millisSince(start) / 1000;
    for (const std::string& error : errors) {
        if (!error.empty()) {
            throw std::runtime_error("could not enrol the players: " + error);
        }
    }
    return accounts;
}

asio::awaitable<void> PlayerLoad::enrolOne(LoadConnection* connection, Account* account,
                                           std::string userName, std::size_t index,
                                           std::string* error) {
    char mobile[16];
    // A 9 and nine digits: index 42 becomes 9000000042, so each player of one enrolment has a
    // different number.
    std::snprintf(mobile, sizeof mobile, "9%09zu", index);
    Millis patient = timeout_ * 3;
    HttpReply reply;
    // Repeats only while no whole reply arrives; any reply, even a refusal, ends the loop.
    for (int attempt = 0; attempt < 3 && !reply.received; ++attempt) {
        reply = co_await connection->exchange(requests_.registration(userName, kPassword, mobile),
                                              patient);
        // A registration whose reply was lost may have been made; the login below tells.
        if (reply.refused() && attempt == 0) {
            *error = userName + ": " + reply.message();
            co_return;
        }
    }
    // Account details are filled in only after an accepted login. Unlike registration, a refused
    // login is tried again too.
    for (int attempt = 0; attempt < 3; ++attempt) {
        reply = co_await connection->exchange(requests_.login(userName, kPassword), patient);
        if (reply.ok()) {
            account->userName = userName;
            account->pid = field(reply.body, "pid");
            // Keeps the name=value part and drops attributes: "id=7; Path=/" becomes "id=7".
            // Without a semicolon the whole text is kept.
            account->cookie = reply.setCookie.substr(0, reply.setCookie.find(';'));
            co_return;
        }
    }
    *error = userName + " could not log in: " + reply.message();
}

// Each connection has at most one request under way, so the rate is set by how fast the server
// answers. The list of requests must not be empty; it is dealt out in turn, so with 3 requests
// connection 4 repeats the second one. Both vectors keep their size while coroutines hold pointers
// into them.
LoadResult PlayerLoad::closedLoop(const std::vector<std::string>& requests, std::size_t connections,
                                  double seconds, int block) {
    std::vector<std::unique_ptr<LoadConnection>> pool;
    std::vector<LoadResult> results(connections);
    for (std::size_t c = 0; c < connections; ++c) {
        pool.push_back(connection(c, block, c));
    }
    // The players are at the table before the clock starts: a thousand connects at once from
    // the generator's few threads would otherwise be timed as the first requests' wait.
    for (std::size_t c = 0; c < connections; ++c) {
        // The outcome of the connect is dropped, since a connection that failed here is opened
        // again by its first exchange.
        asio::co_spawn(loops_.at(c), connectOnly(pool[c].get(), timeout_), asio::detached);
    }
    loops_.run();
    auto start = Clock::now();
    auto end = after(seconds);
    for (std::size_t c = 0; c < connections; ++c) {
        asio::co_spawn(
            loops_.at(c),
            loopRequests(pool[c].get(), &requests[c % requests.size()], end, &results[c]),
            asio::detached);
    }
    loops_.run();
    LoadResult total;
    for (const LoadResult& result : results) {
        total.merge(result);
        // Merging results leaves the worst waits alone, so they are gathered here, one entry for
        // each connection that sent something. A single unanswered request outweighs the measured
        // times, since its wait has no known end.
        if (result.unanswered() > 0) {
            total.worstWaits.addUnanswered();
        } else if (result.latency.count() > 0) {
            total.worstWaits.add(result.latency.max());
        }
    }
    // Takes the time up to the last reply, because requests sent just before the end are still
    // waited for and counted.
    total.seconds = millisSince(start) / 1000;
    return total;
}

asio::awaitable<void> PlayerLoad::connectOnly(LoadConnection* connection, Millis timeout) {
    co_await connection->open(timeout);
}

// The end is checked only before sending. A request without a reply doesn't stop the loop; the
// next exchange opens a new socket.
asio::awaitable<void> PlayerLoad::loopRequests(LoadConnection* connection,
                                               const std::string* request, Clock::time_point end,
                                               LoadResult* result) {
    while (Clock::now() < end) {
        auto sent = Clock::now();
        HttpReply reply = co_await connection->exchange(*request, timeout_);
        record(*result, reply, millisSince(sent));
    }
    connection->close();
}

// Offers bets at a fixed rate, however fast the server answers. Each connection gets an equal run
// of neighbouring accounts: with 2,000 accounts and 1,000 connections, connection 3 has accounts 6
// and 7. Accounts left over by the division place no bets. The number of connections must not be
// zero.
LoadResult PlayerLoad::openBets(const std::vector<Account>& accounts, std::size_t connections,
                                double perSecond, double seconds, GameClock clock) {
    std::vector<std::unique_ptr<LoadConnection>> pool;
    std::vector<LoadResult> results(connections);
    std::size_t share = accounts.size() / connections;
    if (share == 0) {
        throw std::invalid_argument("fewer accounts than connections");
    }
    // The short lead lets all coroutines be spawned before the first bet is due.
    auto start = after(0.2);
    auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (std::size_t c = 0; c < connections; ++c) {
        pool.push_back(connection(c, kBets, c));
        std::vector<const Account*> mine;
        std::vector<int> seats;
        for (std::size_t k = 0; k < share; ++k) {
            mine.push_back(&accounts[c * share + k]);
            seats.push_back(static_cast<int>(c * share + k));
        }
        asio::co_spawn(loops_.at(c),
                       offerBets(pool[c].get(), mine, seats, perSecond, c, connections, start, end,
                                 clock, &results[c]),
                       asio::detached);
    }
    loops_.run();
    LoadResult total;
    for (const LoadResult& result : results) {
        total.merge(result);
    }
    // The planned length, not the measured one: replies that come in after the end still belong to
    // bets offered within it.
    total.seconds = seconds;
    return total;
}

// Sends the bets numbered first, first + stride and so on of one common timetable. At 2,000 bets a
// second over 1,000 connections, connection 3 is due at 1.5 ms, 501.5 ms and 1001.5 ms, and the
// connections together make an even stream.
asio::awaitable<void> PlayerLoad::offerBets(LoadConnection* connection,
                                            std::vector<const Account*> accounts,
                                            std::vector<int> seats, double perSecond,
                                            std::size_t first, std::size_t stride,
                                            Clock::time_point start, Clock::time_point end,
                                            GameClock clock, LoadResult* result) {
    std::vector<std::int64_t> lastGame(accounts.size(), 0);
    for (std::size_t j = 0;; ++j) {
        auto intended =
            start + std::chrono::duration_cast<Clock::duration>(
                        std::chrono::duration<double>(double(first + j * stride) / perSecond));
        if (intended >= end) {
            break;
        }
        // Goes on through the rest of the timetable without sending, so that a stalled server
        // shows up as unanswered bets and not as a smaller load.
        if (Clock::now() >= end) {
            // Offered but never sent: the connection was still waiting on earlier bets.
            result->latency.addUnanswered();
            continue;
        }
        co_await sleepUntil(intended);
        std::size_t k = j % accounts.size();
        std::int64_t gameId = clock.currentGame(GameClock::nowMs());
        // An account bets at most once in a game. When its turn comes round again within the same
        // game, the bet is counted as skipped and no request is sent. This relies on game numbers
        // that are above zero and rise.
        if (gameId <= lastGame[k]) {
            ++result->skipped;
            continue;
        }
        lastGame[k] = gameId;
        // Without the resend on a stale connection: the first copy may have been taken, and a
        // repeat could be refused or booked twice, which would spoil the comparison with the book.
        HttpReply reply = co_await connection->exchange(
            requests_.bet(*accounts[k], gameId, seats[k]), timeout_, false);
        // Measured from the planned time, so a bet due at 500 ms, sent at 700 ms and answered at
        // 710 ms counts as 210 ms, not 10.
        recordBet(*result, *accounts[k], gameId, reply, millisSince(intended));
    }
    connection->close();
}

// Every account bets once in the given game, as fast as the replies allow. Accounts are dealt out
// by stride, so none is left over when the division isn't even; a connection without accounts just
// ends.
LoadResult PlayerLoad::placeBets(const std::vector<Account>& accounts, std::size_t connections,
                                 std::int64_t gameId) {
    std::vector<std::unique_ptr<LoadConnection>> pool;
    std::vector<LoadResult> results(connections);
    auto start = Clock::now();
    for (std::size_t c = 0; c < connections; ++c) {
        pool.push_back(connection(c, kBets, c));
        std::vector<const Account*> mine;
        std::vector<int> seats;
        for (std::size_t i = c; i < accounts.size(); i += connections) {
            mine.push_back(&accounts[i]);
            seats.push_back(static_cast<int>(i));
        }
        asio::co_spawn(loops_.at(c), betEach(pool[c].get(), mine, seats, gameId, &results[c]),
                       asio::detached);
    }
    loops_.run();
    LoadResult total;
    for (const LoadResult& result : results) {
        total.merge(result);
    }
    total.seconds = millisSince(start) / 1000;
    return total;
}

// Each bet waits for the reply to the one before, and its time runs from the actual sending, as
// there is no timetable here. An unanswered bet is recorded and not repeated.
asio::awaitable<void> PlayerLoad::betEach(LoadConnection* connection,
                                          std::vector<const Account*> accounts,
                                          std::vector<int> seats, std::int64_t gameId,
                                          LoadResult* result) {
    for (std::size_t k = 0; k < accounts.size(); ++k) {
        auto sent = Clock::now();
        HttpReply reply = co_await connection->exchange(
            requests_.bet(*accounts[k], gameId, seats[k]), timeout_, false);
        recordBet(*result, *accounts[k], gameId, reply, millisSince(sent));
    }
    connection->close();
}

// Opens the idle connections first and lets them all finish connecting, then measures the pollers
// while the idlers stay open. Their objects must live until the end of the function, where they
// are checked again.
LoadResult PlayerLoad::poll(const std::vector<Account>& players, Millis interval, double seconds,
                            std::size_t idle, std::size_t& idleConnected,
                            std::size_t& idleOpenAfter) {
    std::vector<std::unique_ptr<LoadConnection>> idlers;
    // A slot of 0 or 1 for each idler, so that loops on different threads don't write to one
    // counter.
    std::vector<std::size_t> connected(idle, 0);
    for (std::size_t i = 0; i < idle; ++i) {
        idlers.push_back(connection(i, kIdle, i));
        asio::co_spawn(loops_.at(i), openOnly(idlers.back().get(), &connected[i]), asio::detached);
    }
    loops_.run();
    idleConnected = std::accumulate(connected.begin(), connected.end(), std::size_t{0});

    std::vector<std::unique_ptr<LoadConnection>> pool;
    std::vector<LoadResult> results(players.size());
    auto first = after(0.2);
    auto end =
        first + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (std::size_t p = 0; p < players.size(); ++p) {
        pool.push_back(connection(p, kPollers, p));
        // Spreads the pollers evenly over one interval so that they don't all ask at once: with
        // 1000 ms and 250 players, player 5 starts 20 ms in. Multiplying before dividing keeps the
        // whole milliseconds from being rounded away.
        auto offset = interval * static_cast<long>(p) / static_cast<long>(players.size());
        asio::co_spawn(loops_.at(p),
                       pollReads(pool[p].get(), requests_.gameRead(players[p]), first + offset,
                                 interval, end, &results[p]),
                       asio::detached);
    }
    loops_.run();
    LoadResult total;
    for (const LoadResult& result : results) {
        total.merge(result);
    }
    total.seconds = seconds;
    idleOpenAfter = 0;
    for (auto& idler : idlers) {
        // An idler that never connected has a closed socket and is therefore not counted as open.
        idleOpenAfter += idler->peerClosed() ? 0 : 1;
    }
    return total;
}

asio::awaitable<void> PlayerLoad::openOnly(LoadConnection* connection, std::size_t* connected) {
    // Each loop runs on one thread, but the counter is shared by all of them.
    bool opened = co_await connection->open(timeout_);
    if (opened) {
        ++*connected;
    }
}

// A poll that overruns its interval delays the next ones, which are then sent at once but still
// timed from their own planned moments. Polls not sent by the end count as unanswered.
asio::awaitable<void> PlayerLoad::pollReads(LoadConnection* connection, std::string request,
                                            Clock::time_point first, Millis interval,
                                            Clock::time_point end, LoadResult* result) {
    for (auto intended = first; intended < end; intended += interval) {
        if (Clock::now() >= end) {
            result->latency.addUnanswered();
            continue;
        }
        co_await sleepUntil(intended);
        HttpReply reply = co_await connection->exchange(request, timeout_);
        record(*result, reply, millisSince(intended));
    }
    connection->close();
}

// Measures how long a well-behaved player waits while other connections are held open. Probes and
// holders run on the same loops and share one atomic count of the probes still to finish, which
// tells the holders when to let go. Every probe has a connection of its own, so its time includes
// getting connected.
LoadResult PlayerLoad::probe(const Account& player, Hostility hostility, std::size_t hostile,
                             double seconds, HoldReport& held) {
    constexpr double kProbesPerSecond = 10;
    constexpr double kSettleSeconds = 1.5;  // lets the hostile connections get in first
    held = {};
    std::vector<std::unique_ptr<LoadConnection>> holders;
    auto start = after(hostility == Hostility::None ? 0.1 : kSettleSeconds);
    auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // Ten a second: 3 seconds give 30 probes, and probe 5 is due 0.5 s after the start.
    auto probes = static_cast<std::size_t>(std::lround(seconds * kProbesPerSecond));
    std::atomic<std::size_t> probesLeft{probes};
    std::vector<HoldReport> reports(hostility == Hostility::None ? 0 : hostile);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        holders.push_back(connection(i, kHostile, i));
        asio::co_spawn(
            loops_.at(i),
            hold(holders.back().get(), hostility, end + timeout_, &probesLeft, &reports[i]),
            asio::detached);
    }
    std::string request = requests_.gameRead(player);
    std::vector<std::unique_ptr<LoadConnection>> pool;
    std::vector<LoadResult> results(probes);
    for (std::size_t k = 0; k < probes; ++k) {
        pool.push_back(connection(k, kProbes, k));
        auto at = start + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double>(double(k) / kProbesPerSecond));
        asio::co_spawn(loops_.at(k),
                       probeOnce(pool[k].get(), &request, at, &probesLeft, &results[k]),
                       asio::detached);
    }
    loops_.run();
    for (const HoldReport& report : reports) {
        held.connected += report.connected;
        held.closedByServer += report.closedByServer;
    }
    LoadResult total;
    for (const LoadResult& result : results) {
        total.merge(result);
    }
    total.seconds = seconds;
    return total;
}

// Opens one connection and occupies it in the chosen way: silent, sending a request head byte by
// byte, or sending the head whole and the body byte by byte. The trickle holds the bytes still to
// be sent and stays empty for a silent connection.
asio::awaitable<void> PlayerLoad::hold(LoadConnection* connection, Hostility hostility,
                                       Clock::time_point release,
                                       const std::atomic<std::size_t>* probesLeft,
                                       HoldReport* held) {
    bool opened = co_await connection->open(timeout_);
    if (!opened) {
        co_return;
    }
    ++held->connected;
    std::string trickle;
    if (hostility == Hostility::Slowloris) {
        trickle = requests_.headOf("roulette/flashreader/roulette_read.php", 24);
    } else if (hostility == Hostility::SlowBody) {
        trickle = requests_.headOf("roulette/flashreader/roulette_read.php", 4096);
        bool headSent = co_await connection->sendRaw(trickle, timeout_);
        if (!headSent) {
            ++held->closedByServer;
            co_return;
        }
        trickle = std::string(4096, 'x');
    }
    // Held until every probe has its answer (or gave up), a byte a second where it trickles.
    std::size_t sent = 0;
    auto nextByte = Clock::now();
    while (Clock::now() < release && probesLeft->load() > 0) {
        // An unasked reply, such as an error sent before the request is complete, also ends the
        // hold here and counts as closed by the server.
        bool alive = !connection->peerClosed();
        if (alive && sent < trickle.size() && Clock::now() >= nextByte) {
            alive =
                co_await connection->sendRaw(std::string_view(trickle).substr(sent++, 1), timeout_);
            // Steps from the planned time rather than from now, so that the checks every 100 ms
            // don't slow the byte rate.
            nextByte += std::chrono::seconds(1);
        }
        if (!alive) {
            ++held->closedByServer;
            co_return;
        }
        co_await sleepUntil(Clock::now() + std::chrono::milliseconds(100));
    }
    // Reached only when the holder lets go by itself, so this close isn't counted as the server's.
    connection->close();
}

asio::awaitable<void> PlayerLoad::probeOnce(LoadConnection* connection, const std::string* request,
                                            Clock::time_point at,
                                            std::atomic<std::size_t>* probesLeft,
                                            LoadResult* result) {
    // The wait until the planned time comes before connecting, so the connect falls within the
    // measured time.
    co_await sleepUntil(at);
    HttpReply reply = co_await connection->exchange(*request, timeout_);
    record(*result, reply, millisSince(at));
    connection->close();
    // Done after any outcome, also without a reply; a probe that skipped it would keep all holders
    // waiting until their release time.
    --*probesLeft;
}

}  // namespace roulette::server::load
