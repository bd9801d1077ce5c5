/*
 * Plays one full game per store and winning number, with one player on each slot of the table, and
 * compares every payout with a slot list worked out here. The test registers the players, looks
 * ahead for a game that draws the wanted number, places the bets, reads the wins near the end of
 * the game and takes them in the next one. Player i, slot i and stakeOf(i) belong together
 * throughout, so the order of the slot list must not change in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "server/support/BetForm.h"
#include "server/support/TestServer.h"

namespace roulette::server::test {
namespace {

// The table's bet slots written out from the rules of each kind, independently of the server.
struct Slot {
    std::string key;
    // The double zero is held as 37.
    std::set<unsigned> numbers;
    // What a winning bet brings back per chip, the stake included: 10 chips at 36 return 360, a
    // gain of 350.
    std::int64_t multiplier;
};

// The order of the numbers is part of the key, so callers pass the smaller one first.
std::string splitKey(unsigned a, unsigned b) {
    return "split_" + std::to_string(a) + "_" + std::to_string(b);
}

// The groups add up to 161: 3 trios, 38 single numbers, 3 splits at the zeros, 24 splits across,
// 33 splits along, 22 corners, 12 streets, the five-number line, 11 six-number lines, 3 columns, 3
// dozens, 6 even-money bets and the 2 splits at the end.
std::vector<Slot> tableSlots() {
    const std::set<unsigned> red{1, 3, 5, 7, 9, 12, 14, 16, 18, 19, 21, 23, 25, 27, 30, 32, 34, 36};
    std::vector<Slot> slots{
        {"trio_1", {0, 1, 2}, 12}, {"trio_2", {0, 2, 37}, 12}, {"trio_3", {2, 3, 37}, 12}};
    for (unsigned n = 0; n <= 37; ++n) {
        slots.push_back({"pt" + std::to_string(n), {n}, 36});
    }
    slots.push_back({"split_0_1", {0, 1}, 18});
    slots.push_back({"split_3_37", {3, 37}, 18});
    slots.push_back({"split_0_37", {0, 37}, 18});
    for (unsigned row = 1; row <= 12; ++row) {
        // Row 1 starts at 1 and gives the splits 1-2 and 2-3; row 12 starts at 34 and gives 34-35
        // and 35-36.
        unsigned first = 3 * row - 2;
        slots.push_back({splitKey(first, first + 1), {first, first + 1}, 18});
        slots.push_back({splitKey(first + 1, first + 2), {first + 1, first + 2}, 18});
    }
    // Ends at 33 because its partner, 36, is the last number of the grid.
    for (unsigned n = 1; n <= 33; ++n) {
        slots.push_back({splitKey(n, n + 3), {n, n + 3}, 18});
    }
    for (unsigned row = 1; row <= 11; ++row) {
        for (unsigned column = 1; column <= 2; ++column) {
            // The lowest number of the corner. Row 11 with column 2 gives 32 and so the last
            // corner, 32, 33, 35 and 36; a third column would have no neighbour.
            unsigned a = 3 * (row - 1) + column;
            slots.push_back({"corner_" + std::to_string(a) + "_" + std::to_string(a + 1) + "_" +
                                 std::to_string(a + 3) + "_" + std::to_string(a + 4),
                             {a, a + 1, a + 3, a + 4},
                             9});
        }
    }
    for (unsigned n = 1; n <= 12; ++n) {
        slots.push_back({"street_" + std::to_string(n), {3 * n - 2, 3 * n - 1, 3 * n}, 12});
    }
    slots.push_back({"line_0", {1, 2, 3, 0, 37}, 7});
    for (unsigned n = 1; n <= 11; ++n) {
        std::set<unsigned> six;
        for (unsigned k = 3 * n - 2; k <= 3 * n + 3; ++k) {
            six.insert(k);
        }
        slots.push_back({"line_" + std::to_string(n), six, 6});
    }
    // Collects the numbers from 1 to 36 that satisfy a predicate. Leaving out 0 and 37 matters: by
    // arithmetic alone 0 would count as even and 37 as odd, yet both lose on these bets.
    auto matching = [](auto predicate) {
        std::set<unsigned> numbers;
        for (unsigned n = 1; n <= 36; ++n) {
            if (predicate(n)) {
                numbers.insert(n);
            }
        }
        return numbers;
    };
    // The remainder is taken on both sides so that the third one works: 3 % 3 is 0, which matches
    // 3, 6 and so on up to 36.
    for (unsigned column = 1; column <= 3; ++column) {
        slots.push_back({"row_" + std::to_string(column),
                         matching([&](unsigned n) { return n % 3 == column % 3; }), 3});
    }
    for (unsigned from : {1u, 13u, 25u}) {
        slots.push_back({"twelve_" + std::to_string(from) + "_" + std::to_string(from + 11),
                         matching([&](unsigned n) { return n >= from && n <= from + 11; }), 3});
    }
    slots.push_back({"first_1to18", matching([](unsigned n) { return n <= 18; }), 2});
    slots.push_back({"first_19to36", matching([](unsigned n) { return n >= 19; }), 2});
    slots.push_back({"odd", matching([](unsigned n) { return n % 2 == 1; }), 2});
    slots.push_back({"even", matching([](unsigned n) { return n % 2 == 0; }), 2});
    slots.push_back({"red", matching([&](unsigned n) { return red.count(n) == 1; }), 2});
    slots.push_back({"black", matching([&](unsigned n) { return red.count(n) == 0; }), 2});
    slots.push_back({"split_0_2", {0, 2}, 18});
    slots.push_back({"split_2_37", {2, 37}, 18});
    return slots;
}

class Settlement : public OnEveryStoreWith<unsigned> {};

// One player per slot, each staking a different amount on that slot alone.
TEST_P(Settlement, paysEverySlotCoveringTheNumberByItsMultiplier) {
    const unsigned number = testCase();
    const std::vector<Slot> slots = tableSlots();
    // Catches a slot lost from or added to the list above before any player is registered.
    ASSERT_EQ(slots.size(), 161u);

    TestServer server(store());
    std::vector<TestPlayer> players;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        players.push_back(server.registerAndLogin("slot" + std::to_string(i)));
    }
    // The draw can be asked about games to come. Starting after the current one leaves the betting
    // time of the chosen game still ahead.
    std::int64_t game = server.currentGame() + 1;
    while (server.server().draw().number(game) != number) {
        ++game;
    }
    // Stakes run from 5 to 45 in steps of 5 and repeat after nine slots. Neighbouring slots thus
    // never share a stake, and a payout mixed up between them shows.
    auto stakeOf = [](std::size_t i) { return static_cast<std::int64_t>(5 * (1 + i % 9)); };

    // The second argument counts down within a game: bets go in at 40, and wins are read later at
    // 5.
    server.moveTo(game, 40);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        auto reply = server.post(
            "roulette/flashreader/roulette_write.php",
            BetForm::fields(players[i].pid, game, {{slots[i].key, stakeOf(i)}}), players[i].cookie);
        ASSERT_EQ(reply["Status"], "OK") << slots[i].key << " " << reply.dump();
    }

    server.moveTo(game, 5);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // With 17 drawn, pt17 sits at index 20, so its stake is 5 * (1 + 2) = 15 and its win 15 *
        // 36 = 540. A slot that does not cover the number is expected to report 0 and "Lose".
        std::int64_t expected =
            slots[i].numbers.count(number) ? stakeOf(i) * slots[i].multiplier : 0;
        auto reply = server.post(
            "roulette/flashreader/roulette_winread.php",
            {{"run", "true"}, {"userid", players[i].pid}, {"gameid", std::to_string(game)}},
            players[i].cookie);
        EXPECT_EQ(reply["cwinkey"], "pt" + std::to_string(number));
        EXPECT_EQ(reply["cur_m_win_point"], expected) << slots[i].key;
        EXPECT_EQ(reply["current_win_status"], expected > 0 ? "Win" : "Lose") << slots[i].key;
    }

    // Wins are taken during the following game.
    server.moveTo(game + 1, 75);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::int64_t expected =
            slots[i].numbers.count(number) ? stakeOf(i) * slots[i].multiplier : 0;
        if (expected == 0) {
            continue;
        }
        auto taken = server.post(
            "roulette/flashreader/roulette_take.php",
            {{"run", "true"}, {"userid", players[i].pid}, {"gameid", std::to_string(game)}},
            players[i].cookie);
        // A new player starts with 5000. The winner on pt17 ends with 5000 - 15 + 540 = 5525; a
        // win credited twice or a stake not deducted would show here.
        EXPECT_EQ(taken["balance"], 5000 - stakeOf(i) + expected) << slots[i].key;
    }
}

// Both zeros are drawn, where the outside bets lose, and 17, which lets several of them win. Test
// names may hold only letters, digits and underscores, and 37 is spelled out as the double zero it
// stands for.
INSTANTIATE_TEST_SUITE_P(WinningNumbers, Settlement,
                         ::testing::Combine(everyStore(), ::testing::Values(0u, 37u, 17u)),
                         [](const auto& info) {
                             unsigned number = std::get<1>(info.param);
                             return storeName(std::get<0>(info.param)) +
                                    (number == 37 ? std::string("DoubleZero")
                                                  : "Number" + std::to_string(number));
                         });

}  // namespace
}  // namespace roulette::server::test
