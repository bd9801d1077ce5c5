#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "visit/RecordNumbers.h"

namespace roulette {

// The part of the app record that the game screen works on. A visit of the game screen takes
// it in when it starts and hands it back when it ends; in between only the visit holds it.
struct GameRecord {
    // State of the game screen.
    std::uint32_t betAmount = 0;
    std::uint32_t payoutAmount = 0;
    double remainingCoins = 6000;
    std::uint32_t startingCoins = 6000;
    std::uint32_t winAmount = 0;
    std::uint32_t lossAmount = 0;
    double finalAmount = kNoNumber;
    bool chipsEnabled = true;
    bool showBoard = true;
    bool ttSndOnce = false;
    std::uint32_t timeRemaining = 75;
    std::uint32_t stopNumber = 0;
    std::string cwinStat;
    bool cbetIn = false;
    double soCounter = 0;

    // Game data from the server.
    std::string currGID;
    std::string prevGID;
    std::optional<std::string> rouletteWinNo;  // none until the server has drawn the number
    std::string roulettePrevWinNo;
    double rouletteWinAmt = kNoNumber;
    double roulettePrevWinAmt = kNoNumber;
    double rouletteTotalBet = kNoNumber;
    double roulettePrevTotalBet = kNoNumber;
    double rouletteTake = kNoNumber;
    double roulettePrevTake = kNoNumber;
    double rouletteTimer = kNoNumber;
    std::vector<std::string> roulettePrevWinNosArr;
    std::vector<double> rouletteBetArr;

    // Timing constants.
    std::uint32_t bettingTimeSeconds = 75;
    double warnSeconds = 20;
    double cutoffSeconds = 15;
    double spinTime = 6300;
    double decelTime = 1500;
    double spinCount = 2;
    double afterSpinMSDelay = 3000;
};

}  // namespace roulette
