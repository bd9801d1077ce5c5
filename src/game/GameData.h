#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace roulette {

class ServerReply;

// The two successful forms of the game data reply.
enum class GameDataForm {
    CurrentGame,      // "Current game data": a game is running
    PreviousWinHeld,  // "Previous game win but not take": a win waits to be taken
};

// A game data reply read into plain values. Fields the handling needs are checked here, so a
// reply of the wrong shape never leaves the game half set up.
struct GameData {
    GameDataForm form = GameDataForm::CurrentGame;
    std::string gameid;
    std::string prevGameid;
    std::optional<std::string> cwinkey;  // none until the server has drawn the number
    std::string pwinkey;
    double winsAmount = 0;
    double totalBet = 0;
    double take = 0;
    std::vector<std::string> history;
    double timer = 0;
    double balance = 0;
    bool bidInCurrent = false;
    std::vector<double> slotAmounts;  // wire order, a missing slot as 0

    // Nullopt when a needed field is missing or of the wrong kind. Only for a passed reply.
    static std::optional<GameData> read(const ServerReply& reply);
    // A true/false field as servers send it: a boolean, 0 or 1, or their texts. Absent reads
    // false; nullopt when it is something else.
    static std::optional<bool> readFlag(const nlohmann::json& reply, const char* key);
};

}  // namespace roulette
