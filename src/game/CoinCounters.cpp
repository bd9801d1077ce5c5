#include "game/CoinCounters.h"

#include "app/RouletteApp.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

namespace {

void show(TextField* field, double value) {
    if (field != nullptr) {
        field->setText(formatNumber(value));
    }
}

}  // namespace

void CoinCounters::setCoinValues(bool updateBets) {
    RouletteApp& app = game_.app();
    show(game_.text("betBoard.credit_txt"), app.remainingCoins);
    if (updateBets) {
        show(game_.text("betBoard.bet_txt"), app.betAmount);
    }
    show(game_.text("betBoard.paid_txt"), app.payoutAmount);
}

void CoinCounters::removeCoins(std::uint32_t coinAmt) {
    game_.app().remainingCoins -= coinAmt;
    setCoinValues(false);
}

void CoinCounters::addCoins(std::uint32_t coinAmt) {
    game_.app().remainingCoins += coinAmt;
    setCoinValues(false);
}

void CoinCounters::clearBetTotal() {
    game_.app().betAmount = 0;
    setCoinValues(true);
}

void CoinCounters::movePaidToCredits() {
    RouletteApp& app = game_.app();
    app.remainingCoins += app.payoutAmount;
    app.payoutAmount = 0;
    setCoinValues(false);
}

}  // namespace roulette
