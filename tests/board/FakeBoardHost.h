#pragma once

#include <cstdint>

#include "board/BoardHost.h"

namespace roulette {

class Node;

// The game screen as the board sees it: the counters as the game keeps them, the booking of a
// chip, and a count of the calls that reach the game.
class FakeBoardHost : public BoardHost {
  public:
    // Where the counters are shown: the board's credit_txt, bet_txt and paid_txt.
    void showCountersOn(Node* board) { board_ = board; }

    void setCoinValues(bool updateBets = true) override;
    void addCoins(std::uint32_t coinAmt) override;
    void removeCoins(std::uint32_t coinAmt) override;
    void clearBetTotal() override;
    std::uint32_t placeBet(std::uint32_t chipValue) override;
    void onWriteFun() override;
    bool takesBets() const override { return true; }
    void onBackFun() override { ++backs; }
    void takeBtn_clicked() override { ++takes; }
    bool holdsPrevBet() const override { return prevBetStored; }
    void saveSOPrevBet() override { ++prevBetSaves; }
    void onPrevBetFun() override { ++repeats; }
    void forgetRepeats() override { repeatCounter = 0; }

    double remainingCoins() const override { return credits; }
    std::uint32_t betAmount() const override { return bet; }
    bool chipsEnabled() const override { return bettingOpen; }
    double roulettePrevTake() const override { return prevTake; }

    double credits = 6000;
    std::uint32_t bet = 0;
    std::uint32_t paid = 0;
    bool bettingOpen = true;
    double repeatCounter = 0;
    bool prevBetStored = false;
    double prevTake = 0;

    int writes = 0;
    std::uint32_t betAtWrite = 0;
    int prevBetSaves = 0;
    int backs = 0;
    int takes = 0;
    int repeats = 0;

  private:
    void show(const char* field, double value);

    Node* board_ = nullptr;
};

}  // namespace roulette
