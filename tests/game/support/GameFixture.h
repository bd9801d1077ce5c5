#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "harness/HeadlessApp.h"

namespace roulette::test {

// A signed-in player in the lobby of a headless app whose server answers as the test says.
class GameFixture : public ::testing::Test {
  public:
    static constexpr const char* kPlayer = "P-7";

    // Game data of form A ("Current game data") with every slot at 0.
    static nlohmann::json currentGame(double secondsLeft, double balance = 1000);
    // Game data of form B ("Previous game win but not take").
    static nlohmann::json previousWin(double balance, double win, double totalBet);
    static nlohmann::json winningNumber(const std::string& key, double winPoints,
                                        const std::string& status, bool betIn);

    // A chip of the selected value spawned on the tile and dragged until its centre lies on the
    // tile's anchor, then dropped.
    static void dragChipOnto(HeadlessApp& h, const std::string& key);

  protected:
    GameFixture();

    // Play now from the lobby, answered with the reply; then 50 ms pass, so that checks made
    // whole seconds later fall just after the clock's ticks.
    void enterGame(const nlohmann::json& reply);
    // The request most recently sent to the path, and its index.
    const FakeHttpClient::Request& lastTo(const std::string& path);
    std::size_t indexOfLastTo(const std::string& path);
    void answerLastTo(const std::string& path, const nlohmann::json& reply);
    std::size_t countTo(const std::string& path);

    std::string lobbyMessage();
    std::string info() { return h.text("betBoard.roulette_info_txt"); }
    int screen() { return h.app().currentScreen(); }

    HeadlessApp h;
};

}  // namespace roulette::test
