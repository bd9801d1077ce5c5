#pragma once

#include <cstddef>

namespace roulette::server::load {

// How big and how long each phase is: the full run has the numbers that the table names,
// the quick one smaller numbers for a check that the benchmark still works.
struct LoadSizes {
    std::size_t players = 2'000;  // enrolled on the server with one-second games
    int readConnections = 50;
    int manyConnections[2] = {200, 1'000};
    double readSeconds = 5;
    double betsPerSecond = 2'000;
    std::size_t betConnections = 1'000;
    double betSeconds = 6;
    std::size_t bettors = 10'000;  // enrolled on the server with one long game
    int placeConnections = 50;
    std::size_t idle = 10'000;
    std::size_t pollers = 1'000;
    double pollSeconds = 5;
    std::size_t slowloris = 300;
    std::size_t slowBodies = 300;
    std::size_t idleHostile = 2'000;
    double probeSeconds = 3;
    double killSeconds = 3;  // bets at the rate above across a kill -9 halfway

    static LoadSizes quick() {
        LoadSizes sizes;
        sizes.players = 500;
        sizes.manyConnections[1] = 500;
        sizes.readSeconds = 2;
        sizes.betsPerSecond = 500;
        sizes.betConnections = 250;
        sizes.betSeconds = 3;
        sizes.bettors = 1'000;
        sizes.idle = 2'000;
        sizes.pollers = 250;
        sizes.pollSeconds = 2;
        sizes.slowloris = 100;
        sizes.slowBodies = 100;
        sizes.idleHostile = 500;
        sizes.probeSeconds = 2;
        sizes.killSeconds = 2;
        return sizes;
    }
};

}  // namespace roulette::server::load
