#pragma once

#include <cstdint>
#include <string>

namespace roulette {

class Chip;
class LocalStore;
class SquareHitObj;

// What the betting board needs of the game screen that holds it: the three counters, the
// booking of a chip, the bet submission, the way back to the lobby, the previous bet, and the
// fields of the app record that the board reads and writes. The game screen implements it.
class BoardHost {
  public:
    virtual ~BoardHost() = default;

    // Counters. The credits are remainingCoins, the bet total betAmount.
    // Credits to credit_txt, the bet total to bet_txt when updateBets, the paid amount to
    // paid_txt.
    virtual void setCoinValues(bool updateBets = true) = 0;
    // remainingCoins grows by coinAmt, then setCoinValues(false).
    virtual void addCoins(std::uint32_t coinAmt) = 0;
    // remainingCoins drops by coinAmt, then setCoinValues(false).
    virtual void removeCoins(std::uint32_t coinAmt) = 0;
    // betAmount to 0, then setCoinValues(true).
    virtual void clearBetTotal() = 0;

    // Books a chip: its value onto betAmount and the tile's totalBetValue, the chip onto the
    // tile's stack, the tile's new stake onto the chip's label. Redraws no text.
    virtual void placeBet(Chip& chipToBet, SquareHitObj& betLocation) = 0;
    // Sends the bet submission with the stake of every wire tile.
    virtual void onWriteFun() = 0;
    // False while the game the board shows may already be over, e.g. while its refresh is out:
    // a bet sent then would go to a finished game.
    virtual bool takesBets() const = 0;
    // The back button: leaves the game for the lobby.
    virtual void onBackFun() = 0;

    // The previous bet (store "roulette-sopb").
    virtual bool holdsPrevBet() const = 0;
    // Stores the stakes of the wire tiles and betAmount as the previous bet.
    virtual void saveSOPrevBet() = 0;
    // The repeat button: puts the previous bet back on the board and posts it.
    virtual void onPrevBetFun() = 0;

    // Fields of the app record.
    virtual double& remainingCoins() = 0;
    virtual std::uint32_t& betAmount() = 0;
    virtual bool chipsEnabled() const = 0;
    virtual double& soCounter() = 0;
    virtual LocalStore* soPrevBet() = 0;
    // The take flag of the last game data reply; 1 while a win waits to be taken.
    virtual double roulettePrevTake() const = 0;
    virtual const std::string& prevGID() const = 0;
    virtual const std::string& playerid() const = 0;
    virtual double& chips() = 0;
};

}  // namespace roulette
