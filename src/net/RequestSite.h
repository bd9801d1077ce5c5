#pragma once

namespace roulette {

// The places in the app that talk to the game server; two of them share the game read path.
enum class RequestSite {
    Login,
    Registration,
    Logout,
    RefreshChips,
    Profile,
    PasswordUpdate,
    TransferChips,
    BalanceReport,
    OrderHistory,
    OrderPurchase,
    PlayNowRead,
    GameRead,
    GameWrite,
    WinRead,
    Take,
};

}  // namespace roulette
