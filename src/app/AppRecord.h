#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/NodeRef.h"

namespace roulette {

class LocalStore;
class Timer;
class Tween;

// The state of the application object. "Unsigned" fields are 32-bit and take numbers from
// replies through toUnsigned(), which drops the fraction and wraps as the device did.
struct AppRecord {
    static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

    // Identity and balance.
    std::string username;
    std::string pass;
    std::string playerid;
    double chips = kNone;
    std::uint32_t uid = 0;
    std::string distributorID;
    double mobile = kNone;
    bool isLogoutClicked = true;

    // State of the game screen.
    std::uint32_t betAmount = 0;
    std::uint32_t payoutAmount = 0;
    double remainingCoins = 6000;
    std::uint32_t startingCoins = 6000;
    std::uint32_t winAmount = 0;
    std::uint32_t lossAmount = 0;
    double finalAmount = kNone;
    // The display chips of the stakes the game data brought.
    std::vector<NodeRef> chipArr1;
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
    double rouletteWinAmt = kNone;
    double roulettePrevWinAmt = kNone;
    double rouletteTotalBet = kNone;
    double roulettePrevTotalBet = kNone;
    double rouletteTake = kNone;
    double roulettePrevTake = kNone;
    double rouletteTimer = kNone;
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
    std::string version_no = "1.0.9";

    // Stores, purchases and pickers.
    LocalStore* shared = nullptr;
    LocalStore* soPrevBet = nullptr;
    bool startPurchase = false;
    bool IAB = false;
    std::string developerPayload, itemid, itemType, orderId, title, description, price, status,
        purchaseToken, signature;
    double purchaseTime = kNone;
    double PCvalue = kNone;
    std::vector<std::string> myPurchases;
    std::string sdate;
    bool isOrderHisClick = false;

    // Handles, replaced when started again.
    std::shared_ptr<Timer> clockInterval, delayWinPopInterval, uiPauseInterval;
    std::shared_ptr<Tween> spinTween, ballSpinTween, ballDropTween, warningBoxFadeTween,
        wheelTransitionTween, boardTransitionTween;
};

// A real stored into a 32-bit unsigned field: the fraction dropped, wrapped modulo 2^32.
std::uint32_t toUnsigned(double value);

}  // namespace roulette
