/*
 * Keeps the game's counters as plain sums for the board tests and shows them in the board's text
 * fields, if a board was given and has them. Credits and bet are changed by separate calls, and
 * neither adjusts the other.
 */
#include "board/FakeBoardHost.h"

#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

void FakeBoardHost::show(const char* field, double value) {
    if (board_ != nullptr) {
        if (auto* text = board_->findAs<TextField>(field)) {
            text->setText(formatNumber(value));
        }
    }
}

void FakeBoardHost::setCoinValues(bool updateBets) {
    show("credit_txt", credits);
    if (updateBets) {
        show("bet_txt", bet);
    }
    show("paid_txt", paid);
}

void FakeBoardHost::addCoins(std::uint32_t coinAmt) {
    credits += coinAmt;
    setCoinValues(false);
}

void FakeBoardHost::removeCoins(std::uint32_t coinAmt) {
    // credits is a double, so an overdraft turns negative instead of wrapping round, and a test
    // can detect it.
    credits -= coinAmt;
    setCoinValues(false);
}

void FakeBoardHost::clearBetTotal() {
    bet = 0;
    setCoinValues(true);
}

std::uint32_t FakeBoardHost::placeBet(std::uint32_t chipValue) {
    // bet_txt keeps its old text until setCoinValues runs with updateBets true.
    bet += chipValue;
    return chipValue;
}

void FakeBoardHost::onWriteFun() {
    ++writes;
    // Keeps the bet as it stood at the call, even if clearBetTotal follows.
    betAtWrite = bet;
}

}  // namespace roulette
