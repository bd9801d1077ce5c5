#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "BenchServer.h"
#include "server/data/Bet.h"
#include "server/data/BetTable.h"
#include "table/SlotCatalogue.h"

namespace roulette::server::bench {
namespace {

constexpr int kClients = 50;

using Clock = std::chrono::steady_clock;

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

// Runs each client's requests on its own keep-alive connection; reports requests per second and
// the 99th percentile of the latencies.
template <typename Request>
void runClients(benchmark::State& state, int port, int requestsPerClient, Request request) {
    std::vector<std::vector<double>> latencies(kClients);
    std::atomic<bool> refused{false};
    std::string firstRefusal;
    std::mutex refusalMutex;
    auto start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            for (int i = 0; i < requestsPerClient; ++i) {
                auto sent = Clock::now();
                auto result = request(client, c, i);
                if (!result || result->status != 200 ||
                    result->body.find("\"Status\":\"OK\"") == std::string::npos) {
                    std::lock_guard lock(refusalMutex);
                    if (!refused.exchange(true)) {
                        firstRefusal =
                            result ? result->body.substr(0, 200)
                                   : "no reply: " + httplib::to_string(result.error()) + " after " +
                                         std::to_string(std::chrono::duration<double, std::milli>(
                                                            Clock::now() - sent)
                                                            .count()) +
                                         " ms, request " + std::to_string(i);
                    }
                    return;
                }
                latencies[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    }
    for (auto& client : clients) {
        client.join();
    }
    if (refused) {
        state.SkipWithError(("a request was refused: " + firstRefusal).c_str());
        return;
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& each : latencies) {
        all.insert(all.end(), each.begin(), each.end());
    }
    std::sort(all.begin(), all.end());
    state.SetIterationTime(seconds);
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
}

void BM_BetSubmission50Clients(benchmark::State& state) {
    constexpr int kPlayersPerClient = 40;
    BenchServer bench;
    auto players = bench.seedPlayers(kClients * kPlayersPerClient, 1'000'000);
    for (auto _ : state) {
        runClients(state, bench.port(), kPlayersPerClient,
                   [&](httplib::Client& client, int c, int i) {
                       const SeededPlayer& player =
                           players[static_cast<std::size_t>(c * kPlayersPerClient + i)];
                       httplib::Headers headers{{"Cookie", player.cookie}};
                       return client.Post("/roulette/flashreader/roulette_write.php", headers,
                                          betFields(player, bench.game()));
                   });
        bench.nextGame();
    }
}

void BM_GameRead50Clients(benchmark::State& state) {
    constexpr int kReadsPerClient = 200;
    BenchServer bench;
    auto players = bench.seedPlayers(kClients, 1'000'000);
    for (auto _ : state) {
        runClients(state, bench.port(), kReadsPerClient, [&](httplib::Client& client, int c, int) {
            const SeededPlayer& player = players[static_cast<std::size_t>(c)];
            httplib::Headers headers{{"Cookie", player.cookie}};
            return client.Post("/roulette/flashreader/roulette_read.php", headers,
                               httplib::Params{{"run", "true"}, {"userid", player.pid}});
        });
    }
}

void BM_SettleGameOf10000Bets(benchmark::State& state) {
    constexpr int kBettors = 10'000;
    BenchServer bench;
    auto players = bench.seedPlayers(kBettors, 1'000'000);
    const auto& slots = SlotCatalogue::wireSlots();
    bench.server().database().write([&](Connection& connection) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            std::string stakes =
                "{\"" + slots[i % slots.size()].key + "\":25,\"red\":10," + "\"line_0\":5}";
            BetTable::insert(connection,
                             {bench.game(), players[i].uid, 40, stakes, std::nullopt, false}, 0);
        }
    });
    for (auto _ : state) {
        state.PauseTiming();
        bench.server().database().write(
            [](Connection& connection) { connection.exec("UPDATE bets SET win = NULL"); });
        state.ResumeTiming();
        benchmark::DoNotOptimize(bench.server().settler().settle(bench.game()));
    }
    state.counters["bets"] = kBettors;
}

BENCHMARK(BM_BetSubmission50Clients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameRead50Clients)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettleGameOf10000Bets)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace roulette::server::bench
