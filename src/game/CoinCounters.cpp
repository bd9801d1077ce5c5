/*
 * Changes the credits, bet and paid amounts in the game record and redraws their fields after each
 * change.
 */
#include "game/CoinCounters.h"

#include "game/GameScreen.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

namespace {

void show(TextField& field, double value) {
    field.setText(formatNumber(value));
}

}  // namespace

void CoinCounters::setCoinValues(bool updateBets) {
    GameRecord& record = game_.record();
    show(game_.parts().credits, record.remainingCoins);
    // A call with false leaves the bet field showing its old text even if betAmount has changed.
    if (updateBets) {
        show(game_.parts().bet, record.betAmount);
    }
    show(game_.parts().paid, record.payoutAmount);
}

void CoinCounters::removeCoins(std::uint32_t coinAmt) {
    game_.record().remainingCoins -= coinAmt;
    setCoinValues(false);
}

void CoinCounters::addCoins(std::uint32_t coinAmt) {
    game_.record().remainingCoins += coinAmt;
    setCoinValues(false);
}

void CoinCounters::clearBetTotal() {
    game_.record().betAmount = 0;
    setCoinValues(true);
}

// Paid is zeroed with the move, so a second call adds nothing: credits 100 and paid 36 give 136
// and 0.
void CoinCounters::movePaidToCredits() {
    GameRecord& record = game_.record();
    record.remainingCoins += record.payoutAmount;
    record.payoutAmount = 0;
    setCoinValues(false);
}

}  // namespace roulette
