#pragma once

#include <string_view>

namespace roulette {

// How a site tells an accepted reply from a refusal.
enum class ReplyTest {
    statusOk,       // object, `Status` "OK"
    statusNotFail,  // array of records, or object whose `Status` is not "fail"
    lowerStatusOk,  // object, `status` "OK"
    gameData,       // object, `Status` "OK" and `Msg` one of the two game texts
};

inline constexpr std::string_view kCurrentGameDataMsg = "Current game data";
inline constexpr std::string_view kPreviousWinNotTakenMsg = "Previous game win but not take";

}  // namespace roulette
