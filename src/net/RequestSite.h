#pragma once

namespace roulette {

// The places in the app that talk to the game server; two of them share the game read path.
enum class RequestSite {
    login,
    registration,
    logout,
    refreshChips,
    profile,
    passwordUpdate,
    transferChips,
    balanceReport,
    orderHistory,
    orderPurchase,
    playNowRead,
    gameRead,
    gameWrite,
    winRead,
    take,
};

}  // namespace roulette
