#pragma once

#include <string>

#include "game/GameRecord.h"
#include "visit/RecordNumbers.h"

namespace roulette {

class LocalStore;

// The state of the application object. "Unsigned" fields are 32-bit and take numbers from
// replies through toUnsigned(), which drops the fraction and wraps as the device did. The game
// screen's part is with its visit while one lasts.
struct AppRecord : GameRecord {
    static constexpr double kNone = kNoNumber;

    // Identity and balance.
    std::string username;
    std::string pass;
    std::string playerid;
    double chips = kNone;
    std::uint32_t uid = 0;
    std::string distributorID;
    double mobile = kNone;
    bool isLogoutClicked = true;
    std::string version_no = "1.0.9";

    // Stores.
    LocalStore* shared = nullptr;
    LocalStore* soPrevBet = nullptr;
};

}  // namespace roulette
