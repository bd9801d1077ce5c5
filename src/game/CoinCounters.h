#pragma once

#include <cstdint>

namespace roulette {

class GameScreen;

// The three counters of the board: credits, bet and paid. The credits follow the chips at once
// and give way to the server's balance whenever it sends one.
class CoinCounters {
  public:
    explicit CoinCounters(GameScreen& game) : game_(game) {}

    void setCoinValues(bool updateBets = true);
    void removeCoins(std::uint32_t coinAmt);
    void addCoins(std::uint32_t coinAmt);
    void clearBetTotal();
    void movePaidToCredits();

  private:
    GameScreen& game_;
};

}  // namespace roulette
