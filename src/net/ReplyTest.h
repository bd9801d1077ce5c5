#pragma once

#include <string_view>

namespace roulette {

// How a site tells an accepted reply from a refusal.
enum class ReplyTest {
    StatusOk,       // object, `Status` "OK"
    StatusNotFail,  // array of records, or object whose `Status` is not "fail"
    LowerStatusOk,  // object, `status` "OK"
    GameData,       // object, `Status` "OK" and `Msg` one of the two game texts
};

inline constexpr std::string_view kCurrentGameDataMsg = "Current game data";
inline constexpr std::string_view kPreviousWinNotTakenMsg = "Previous game win but not take";

}  // namespace roulette
