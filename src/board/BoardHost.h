#pragma once

#include <cstdint>

namespace roulette {

// What the betting board needs of the game screen that holds it: the three counters, the
// booking of a chip, the bet submission, the way back to the lobby, the take of a win, the previous
// bet, and the values of the game that the board reads. The game screen implements it.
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

    // Books a chip of that value onto betAmount and returns the amount that goes onto its
    // tile. Redraws no text.
    virtual std::uint32_t placeBet(std::uint32_t chipValue) = 0;
    // Sends the bet submission with the stake of every wire tile.
    virtual void onWriteFun() = 0;
    // False while the game the board shows may already be over, e.g. while its refresh is out:
    // a bet sent then would go to a finished game.
    virtual bool takesBets() const = 0;
    // The back button: leaves the game for the lobby.
    virtual void onBackFun() = 0;
    // The take button: collects the win the server holds for the player.
    virtual void takeBtn_clicked() = 0;

    // The previous bet (store "roulette-sopb").
    virtual bool holdsPrevBet() const = 0;
    // Stores the stakes of the wire tiles and betAmount as the previous bet.
    virtual void saveSOPrevBet() = 0;
    // The repeat button: puts the previous bet back on the board and posts it.
    virtual void onPrevBetFun() = 0;
    // A bet placed by hand: the repeats in a row count from none again.
    virtual void forgetRepeats() = 0;

    // What the board reads of the game.
    virtual double remainingCoins() const = 0;
    virtual std::uint32_t betAmount() const = 0;
    virtual bool chipsEnabled() const = 0;
    // The take flag of the last game data reply; 1 while a win waits to be taken.
    virtual double roulettePrevTake() const = 0;
};

}  // namespace roulette
