/*
 * Measures the server at three depths: whole HTTP requests from 50 concurrent clients, database
 * work called directly, and the working out of draws. The HTTP benchmarks seed players in a
 * BenchServer, send requests through runClients and hand its figures to report or to the
 * PostgreSQL comparison. The others time the current way and a baseline within the same iteration,
 * so that both meet the same machine conditions. In each of them the time given to
 * SetIterationTime is that of the measured side alone, while the baseline shows up only in the
 * counters.
 */
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "BenchServer.h"
#include "server/core/DrawCache.h"
#include "server/data/Bet.h"
#include "server/data/BetTable.h"
#include "server/data/Ledger.h"
#include "server/db/Store.h"
#include "server/rules/Stakes.h"
#include "server/support/ThrowawayPostgres.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::bench {
namespace {

constexpr int kClients = 50;

using Clock = std::chrono::steady_clock;

// Every slot of the wire format is sent, as zero when nothing lies on it. The two stakes of 10, on
// pt17 and red, add up to the total_bet of 20 below, so a change to one needs a change to the
// other.
httplib::Params betFields(const SeededPlayer& player, std::int64_t game) {
    httplib::Params fields{
        {"run", "true"}, {"userid", player.pid}, {"gameid", std::to_string(game)}};
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        fields.emplace(slot.key, slot.key == "pt17" || slot.key == "red" ? "10" : "0");
    }
    fields.emplace("total_bet", "20");
    fields.emplace("current_balance", "0");
    return fields;
}

struct ClientsRun {
    double seconds = 0;
    double requestsPerSecond = 0;
    double p99Ms = 0;
    std::string refusal;  // the first, when a request was refused
};

// Runs each client's requests on its own keep-alive connection; measures requests per second and
// the 99th percentile of the latencies.
template <typename Request>
ClientsRun runClients(int port, int requestsPerClient, Request request) {
    // One vector per client, all made before the threads start, lets each thread append to its own
    // without a lock.
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<bool> refused{false};
    std::string firstRefusal;
    std::mutex refusalMutex;
    // The clock starts before the threads do, so starting them and opening the connections counts
    // towards the run's seconds.
    auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        // The client number is copied because the loop goes on changing it. Everything else is
        // captured by reference, which holds because the threads are joined before this function
        // returns.
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = 0; i < requestsPerClient; ++i) {
                auto sent = Clock::now();
                auto result = request(client, c, i);
                // A reply with status 200 can still be a refusal, so the body must also carry the
                // OK status. The match is on exact text: a space after the colon in the server's
                // JSON would make every request count as refused.
                if (!result || result->status != 200 ||
                    result->body.find("\"Status\":\"OK\"") == std::string::npos) {
                    std::lock_guard lock(refusalMutex);
                    // Only the first thread to flip the flag writes the text; later refusals leave
                    // it alone.
                    if (!refused.exchange(true)) {
                        firstRefusal =
                            result ? result->body.substr(0, 200)
                                   : "no reply: " + httplib::to_string(result.error()) + " after " +
                                         std::to_string(std::chrono::duration<double, std::milli>(
                                                            Clock::now() - sent)
                                                            .count()) +
                                         " ms, request " + std::to_string(i);
                    }
                    // This client stops at its first refusal while the others carry on. Its
                    // refused request adds no latency.
                    return;
                }
                latencies[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    }
    // After the joins no thread is running, so the latencies and the refusal can be read without
    // the lock.
    for (auto& client : clients) {
        client.join();
    }
    ClientsRun run;
    run.refusal = refused ? firstRefusal : "";
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& each : latencies) {
        all.insert(all.end(), each.begin(), each.end());
    }
    std::sort(all.begin(), all.end());
    run.seconds = seconds;
    run.requestsPerSecond = static_cast<double>(all.size()) / seconds;
    // With 2,000 latencies the index is 1980, the 1,981st smallest. The division rounds down, so
    // the index stays below the size for any list that is not empty.
    run.p99Ms = all.empty() ? 0 : all[all.size() * 99 / 100];
    return run;
}

// False (and the benchmark skipped) when a request was refused.
bool report(benchmark::State& state, const ClientsRun& run) {
    if (!run.refusal.empty()) {
        state.SkipWithError(("a request was refused: " + run.refusal).c_str());
        return false;
    }
    // The library takes this value, in seconds, as the iteration's time. The counters below are
    // overwritten on each iteration, so the ones reported are those of the last.
    state.SetIterationTime(run.seconds);
    state.counters["requests_per_s"] = run.requestsPerSecond;
    state.counters["p99_ms"] = run.p99Ms;
    return true;
}

constexpr int kBetsPerClient = 40;
constexpr int kReadsPerClient = 200;

// Each client's players bet once each in the bench's game.
ClientsRun runBets(BenchServer& bench, const std::vector<SeededPlayer>& players) {
    return runClients(bench.port(), kBetsPerClient, [&](httplib::Client& client, int c, int i) {
        // Each client owns a block of 40 consecutive players: client 2 at request 5 uses player
        // 85. The list must therefore hold at least kClients * kBetsPerClient players, which is
        // 2,000.
        const SeededPlayer& player = players[static_cast<std::size_t>(c * kBetsPerClient + i)];
        httplib::Headers headers{{"Cookie", player.cookie}};
        return client.Post("/roulette/flashreader/roulette_write.php", headers,
                           betFields(player, bench.game()));
    });
}

ClientsRun runReads(BenchServer& bench, const std::vector<SeededPlayer>& players) {
    return runClients(bench.port(), kReadsPerClient, [&](httplib::Client& client, int c, int) {
        // A client reads as the same player throughout, so one player per client is enough.
        const SeededPlayer& player = players[static_cast<std::size_t>(c)];
        httplib::Headers headers{{"Cookie", player.cookie}};
        return client.Post("/roulette/flashreader/roulette_read.php", headers,
                           httplib::Params{{"run", "true"}, {"userid", player.pid}});
    });
}

void BM_BetSubmission50Clients(benchmark::State& state) {
    BenchServer bench;
    auto players = bench.seedPlayers(kClients * kBetsPerClient, 1'000'000);
    for (auto _ : state) {
        if (!report(state, runBets(bench, players))) {
            return;
        }
        // Moving to the next game lets the same players bet again, still once per game each, and
        // puts the countdown back to 70 seconds.
        bench.nextGame();
    }
}

void BM_GameRead50Clients(benchmark::State& state) {
    BenchServer bench;
    auto players = bench.seedPlayers(kClients, 1'000'000);
    // The bench stays in one game here, so every iteration repeats the same reads.
    for (auto _ : state) {
        if (!report(state, runReads(bench, players))) {
            return;
        }
    }
}

// The same requests on a PostgreSQL store (a throwaway server on this machine, its syncs on)
// and on an SQLite file, in the same run: PostgreSQL's rate and p99 beside SQLite's.
template <typename Run>
void onPostgresBesideSqlite(benchmark::State& state, int playersPerClient, Run run) {
    // Declared before the server that connects to it, so that it is destroyed after that server.
    test::ThrowawayPostgres postgres(test::ThrowawayPostgres::Syncs::On);
    BenchServer onPostgres(test::ThrowawayPostgres::createDatabase(postgres.uri()));
    BenchServer onSqlite;
    // playersPerClient must agree with how run picks its players: 40 for runBets, which uses a new
    // player for each request, and 1 for runReads.
    auto postgresPlayers = onPostgres.seedPlayers(kClients * playersPerClient, 1'000'000);
    auto sqlitePlayers = onSqlite.seedPlayers(kClients * playersPerClient, 1'000'000);
    ClientsRun sum;
    ClientsRun baseline;
    for (auto _ : state) {
        // The two stores are loaded one after the other, never at once, so neither run takes
        // processor or disk time from the other.
        ClientsRun measured = run(onPostgres, postgresPlayers);
        ClientsRun sqlite = run(onSqlite, sqlitePlayers);
        // A refusal on either side ends the whole benchmark, since a comparison with one
        // incomplete run would mean nothing.
        for (const ClientsRun* each : {&measured, &sqlite}) {
            if (!each->refusal.empty()) {
                state.SkipWithError(("a request was refused: " + each->refusal).c_str());
                return;
            }
        }
        state.SetIterationTime(measured.seconds);
        // Rates and p99s are summed here and divided by the iteration count after the loop, so
        // these counters are means over all iterations, unlike those set by report.
        sum.requestsPerSecond += measured.requestsPerSecond;
        sum.p99Ms += measured.p99Ms;
        baseline.requestsPerSecond += sqlite.requestsPerSecond;
        baseline.p99Ms += sqlite.p99Ms;
        onPostgres.nextGame();
        onSqlite.nextGame();
    }
    double n = static_cast<double>(state.iterations());
    state.counters["requests_per_s"] = sum.requestsPerSecond / n;
    state.counters["p99_ms"] = sum.p99Ms / n;
    state.counters["sqlite_requests_per_s"] = baseline.requestsPerSecond / n;
    state.counters["sqlite_p99_ms"] = baseline.p99Ms / n;
    // The iteration count cancels out, so the sums can be divided directly. A ratio of 0.5 means
    // PostgreSQL served half as many requests per second as SQLite.
    state.counters["ratio"] = sum.requestsPerSecond / baseline.requestsPerSecond;
}

void BM_BetOnPostgresBesideSqlite(benchmark::State& state) {
    onPostgresBesideSqlite(state, kBetsPerClient, runBets);
}

void BM_GameReadOnPostgresBesideSqlite(benchmark::State& state) {
    onPostgresBesideSqlite(state, 1, runReads);
}

// Stakes of a realistic spread: one to eight slots, on any of them, in multiples of 5.
std::vector<Stakes> spreadStakes(std::size_t count) {
    const auto& slots = SlotCatalogue::wireSlots();
    // The fixed seed gives the same stakes on every run, which keeps results comparable between
    // runs.
    std::mt19937 random(42);
    std::vector<Stakes> all(count);
    for (Stakes& stakes : all) {
        std::vector<std::size_t> picked;
        // Between one and eight slots are drawn. A slot drawn twice is dropped rather than drawn
        // again, so a bet may end up with fewer slots than n, but never with none, as the first
        // draw cannot be a repeat.
        for (int n = 1 + static_cast<int>(random() % 8); n > 0; --n) {
            std::size_t slot = random() % slots.size();
            if (std::find(picked.begin(), picked.end(), slot) == picked.end()) {
                picked.push_back(slot);
                // The amount runs from 5 to 100: a remainder of 7, for instance, gives 5 * 8 = 40.
                stakes.add(slots[slot].key, 5 * (1 + static_cast<std::int64_t>(random() % 20)));
            }
        }
    }
    return all;
}

void placeBets(BenchServer& bench, const std::vector<SeededPlayer>& players,
               const std::vector<Stakes>& stakes) {
    // Player i gets stakes i, so stakes must be at least as long as players. One transaction
    // covers all the bets.
    bench.server().database().write([&](Connection& connection) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            BetTable::insert(connection,
                             {bench.game(), players[i].uid, stakes[i].total(), stakes[i].toJson(),
                              std::nullopt, false},
                             stakes[i], 0);
        }
    });
}

// How the server settled before: every bet of the game read, its stakes parsed and its win
// written by a statement of its own, all in one transaction.
std::int64_t settleBetByBet(Database& database, std::int64_t game, unsigned number) {
    return database.write([&](Connection& connection) {
        connection.prepare("INSERT INTO settled_games (game_id, settled_at) VALUES (?, 0)")
            .bind(game)
            .run();
        // The bets are collected in full before the first win is written, so the query has run to
        // its end by the time the inserts begin.
        std::vector<std::pair<std::int64_t, std::string>> bets;
        Statement query = connection.prepare("SELECT uid, stakes FROM bets WHERE game_id = ?");
        query.bind(game);
        while (query.step()) {
            bets.emplace_back(query.integer(0), query.text(1));
        }
        for (const auto& [uid, stakes] : bets) {
            std::int64_t win = Stakes::fromJson(stakes).winFor(number);
            // A losing bet leaves no row in wins, though it still counts in the returned number of
            // bets.
            if (win > 0) {
                connection.prepare("INSERT INTO wins (game_id, uid, amount) VALUES (?, ?, ?)")
                    .bind(game, uid, win)
                    .run();
            }
        }
        return static_cast<std::int64_t>(bets.size());
    });
}

double millisOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The settler's statements against the old bet-by-bet loop, on the same 10,000 bets in the same
// run; each time includes the commit.
void BM_SettleGameOf10000Bettors(benchmark::State& state) {
    constexpr int kBettors = 10'000;
    BenchServer bench;
    auto players = bench.seedPlayers(kBettors, 1'000'000);
    placeBets(bench, players, spreadStakes(players.size()));
    Database& database = bench.server().database();
    // Looked up before any timing starts, so the baseline is not charged for working out the
    // number.
    unsigned number = bench.server().draw().number(bench.game());
    // Takes back the settlement but leaves the bets, so the same game can be settled again. It has
    // to run before each of the two ways and stays outside both timings.
    auto unsettle = [&] {
        database.write([](Connection& connection) {
            connection.run("DELETE FROM wins");
            connection.run("DELETE FROM settled_games");
        });
    };
    double setBased = 0;
    double betByBet = 0;
    for (auto _ : state) {
        unsettle();
        // This is the server's own settler, and its time becomes the iteration's time. The loop
        // timed below goes into the counters only.
        double ms = millisOf([&] { bench.server().settler().settleThrough(bench.game()); });
        setBased += ms;
        unsettle();
        betByBet += millisOf([&] { settleBetByBet(database, bench.game(), number); });
        state.SetIterationTime(ms / 1000);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["ms"] = setBased / n;
    state.counters["baseline_ms"] = betByBet / n;
    state.counters["speedup"] = betByBet / setBased;
}

// Bets written as the bet endpoint writes them, from many threads at once, with the group
// commit against one transaction (and one sync) per bet behind a lock, as before.
void BM_BetsFrom64Threads(benchmark::State& state) {
    constexpr int kThreads = 64;
    constexpr int kBetsPerThread = 40;
    BenchServer bench;
    const std::vector<Stakes> stakes = spreadStakes(kThreads * kBetsPerThread);
    // A second write connection to the same database, opened beside the server's, so that the
    // baseline does not pass through the server's own write path.
    auto ownConnection =
        Store::at(bench.server().config().databasePath)->connect(Connection::Role::Write);
    Connection& ownWriter = *ownConnection;
    std::mutex ownWriterMutex;
    // The lock is held until the commit is done, so these bets reach the database strictly one at
    // a time. If fn throws, the commit is not reached.
    auto writeAlone = [&](const auto& fn) {
        std::lock_guard lock(ownWriterMutex);
        Transaction transaction(ownWriter, Transaction::Mode::Write);
        fn(ownWriter);
        transaction.commit();
    };
    auto placeAll = [&](const std::vector<SeededPlayer>& players, bool grouped) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kBetsPerThread; ++i) {
                    // Each thread has its own block of 40 players and stakes: thread 3 at bet 7
                    // uses index 127. No player is shared between threads.
                    std::size_t k = static_cast<std::size_t>(t * kBetsPerThread + i);
                    Bet bet{bench.game(),       players[k].uid, stakes[k].total(),
                            stakes[k].toJson(), std::nullopt,   false};
                    // Both ways run this same body, a bet row and the matching ledger entry with
                    // the stake negated, so they differ only in how the work is committed. It
                    // refers to locals of this thread and must not be kept beyond the write call.
                    auto body = [&](Connection& connection) {
                        BetTable::insert(connection, bet, stakes[k], 0);
                        Ledger::post(connection, bet.uid, Ledger::kBet, -bet.total, Ledger::kHouse,
                                     std::to_string(bet.gameId), 0);
                    };
                    if (grouped) {
                        bench.server().database().write(body);
                    } else {
                        writeAlone(body);
                    }
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    };
    double grouped = 0;
    double alone = 0;
    for (auto _ : state) {
        // The game never advances in this benchmark, so each way gets 2,560 new players per
        // iteration and no player bets twice in a game. Seeding them is not timed.
        auto first = bench.seedPlayers(kThreads * kBetsPerThread, 1'000'000);
        auto second = bench.seedPlayers(kThreads * kBetsPerThread, 1'000'000);
        double ms = millisOf([&] { placeAll(first, true); });
        grouped += ms;
        alone += millisOf([&] { placeAll(second, false); });
        state.SetIterationTime(ms / 1000);
    }
    // This is the count for one way, not for both together: three iterations give 3 * 64 * 40 =
    // 7,680 bets.
    double bets = static_cast<double>(state.iterations()) * kThreads * kBetsPerThread;
    state.counters["bets_per_s"] = bets / (grouped / 1000);
    state.counters["baseline_bets_per_s"] = bets / (alone / 1000);
    state.counters["speedup"] = alone / grouped;
}

// The draws that one game read names (the seven of the history, the previous game's seed, the
// current game's seed hash, seed and number) from the cache, against working each out anew.
void BM_DrawsOfOneRead(benchmark::State& state) {
    // A fixed secret makes every run work out the same draws.
    std::vector<unsigned char> secret(32, 7);
    FairDraw draw(secret);
    DrawCache cache(draw);
    constexpr std::int64_t kGame = 17'900'000;
    // Adding up sizes and numbers gives a result that depends on every value fetched. This lambda
    // and computed must name the same draws, or the two times no longer compare.
    auto viaCache = [&] {
        std::size_t sum = 0;
        for (int back = 1; back <= 7; ++back) {
            sum += cache.number(kGame - back);
        }
        GameDraw current = cache.of(kGame);
        sum += cache.of(kGame - 1).seedHex.size() + current.seedHashHex.size() +
               current.seedHex.size() + current.number;
        return sum;
    };
    auto computed = [&] {
        std::size_t sum = 0;
        for (int back = 1; back <= 7; ++back) {
            sum += draw.number(kGame - back);
        }
        // Here each value is a separate call on the draw, three of them for the current game,
        // where the cached way takes all three from one GameDraw.
        sum += draw.seedHex(kGame - 1).size() + draw.seedHashHex(kGame).size() +
               draw.seedHex(kGame).size() + draw.number(kGame);
        return sum;
    };
    // One read is very short, so each timing covers many of them and the cost of reading the clock
    // hardly counts.
    constexpr int kReads = 10'000;
    double cached = 0;
    double baseline = 0;
    for (auto _ : state) {
        double ms = millisOf([&] {
            for (int i = 0; i < kReads; ++i) {
                // DoNotOptimize makes the compiler treat the sum as used, so the call cannot be
                // dropped from the loop.
                benchmark::DoNotOptimize(viaCache());
            }
        });
        cached += ms;
        baseline += millisOf([&] {
            for (int i = 0; i < kReads; ++i) {
                benchmark::DoNotOptimize(computed());
            }
        });
        state.SetIterationTime(ms / 1000);
    }
    double reads = static_cast<double>(state.iterations()) * kReads;
    // Milliseconds times 1000 are microseconds: 50 ms over 50,000 reads comes to 1 µs per read.
    state.counters["us_per_read"] = cached * 1000 / reads;
    state.counters["baseline_us_per_read"] = baseline * 1000 / reads;
    state.counters["speedup"] = baseline / cached;
}

// Manual time makes the library report what SetIterationTime was given, leaving out work in the
// loop such as moving to the next game. The fixed iteration count keeps the library from choosing
// its own, which bounds how long a run takes.
BENCHMARK(BM_BetSubmission50Clients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRead50Clients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BetOnPostgresBesideSqlite)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameReadOnPostgresBesideSqlite)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
// Manual time matters here because the loop also undoes settlements and runs the slower baseline,
// neither of which belongs in the reported time.
BENCHMARK(BM_SettleGameOf10000Bettors)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BetsFrom64Threads)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawsOfOneRead)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace roulette::server::bench
