/*
 * Holds the table that says, for each request site, where to post, how to judge the reply and what
 * to show when the exchange fails. endpointFor uses the RequestSite value as an index instead of
 * searching, so the rows must stand in enum order, and two static_asserts stop the build when they
 * do not. The table has static storage, so the references and the span handed out stay valid for
 * the whole run.
 */
#include "net/EndpointCatalogue.h"

#include <array>
#include <cassert>

namespace roulette {

namespace {

using S = RequestSite;
using T = ReplyTest;

// Three near-twins that differ by a letter; each is shown exactly where the table puts it.
constexpr std::string_view kNetworkErrorCapitalText = "Network Error!!!";
constexpr std::string_view kNetworkErrorLowerText = "Network error!!!";
constexpr std::string_view kNetwokErrorText = "Netwok error!!!";
constexpr std::string_view kInternetConnectionErrorText = "Internet connection error!!!";

// Empty text and no return to the lobby: Logout and RefreshChips fail without a word, whichever
// way they fail.
constexpr FailureWords kNothing{};
constexpr FailureWords kNetworkErrorCapital{kNetworkErrorCapitalText};
// TransferChips is the only row that shows this spelling.
constexpr FailureWords kNetworkErrorLower{kNetworkErrorLowerText};
constexpr FailureWords kNetwokError{kNetwokErrorText};
constexpr FailureWords kInternetConnectionError{kInternetConnectionErrorText};
// The second value sets backToLobby. GameRead, GameWrite and WinRead go back on both kinds of
// failure; Take goes back on an unreadable reply but not on a network failure.
constexpr FailureWords kLobbyNetworkErrorCapital{kNetworkErrorCapitalText, true};
constexpr FailureWords kLobbyNetwokError{kNetwokErrorText, true};
constexpr FailureWords kLobbyInternetConnectionError{kInternetConnectionErrorText, true};

// PlayNowRead and GameRead post here and judge the reply alike; they part on failure, where only
// GameRead goes back to the lobby.
constexpr std::string_view kGameReadPath = "roulette/flashreader/roulette_read.php";

// Where the words for an unreadable reply were ours to choose, a site that shows words for a
// network failure says "Internet connection error!!!", as the game exchanges do; the balance
// refresh, silent on failure, stays silent.
constexpr std::array kCatalogue{
    Endpoint{S::Login, "login", "roulette/login.php", T::StatusOk, false, kNetworkErrorCapital,
             kInternetConnectionError},
    Endpoint{S::Registration, "registration", "roulette/registration.php", T::StatusOk, false,
             kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::Logout, "logout", "roulette/logout.php", T::StatusOk, false, kNothing, kNothing},
    Endpoint{S::RefreshChips, "refreshChips", "roulette/refresh_chips.php", T::StatusOk, false,
             kNothing, kNothing},
    Endpoint{S::Profile, "profile", "roulette/profile.php", T::StatusOk, false, kNetwokError,
             kInternetConnectionError},
    Endpoint{S::PasswordUpdate, "passwordUpdate", "roulette/pwd_update.php", T::LowerStatusOk,
             false, kNetwokError, kInternetConnectionError},
    Endpoint{S::TransferChips, "transferChips", "roulette/transfer_chips.php", T::StatusOk, false,
             kNetworkErrorLower, kInternetConnectionError},
    Endpoint{S::BalanceReport, "balanceReport", "roulette/bal_report.php", T::StatusNotFail, false,
             kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::OrderHistory, "orderHistory", "roulette/IAB_order_histroy.php", T::StatusNotFail,
             false, kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::OrderPurchase, "orderPurchase", "roulette/IAB_order_purchase.php", T::StatusOk,
             true, kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::PlayNowRead, "playNowRead", kGameReadPath, T::GameData, true, kNetworkErrorCapital,
             kInternetConnectionError},
    Endpoint{S::GameRead, "gameRead", kGameReadPath, T::GameData, true, kLobbyNetworkErrorCapital,
             kLobbyInternetConnectionError},
    Endpoint{S::GameWrite, "gameWrite", "roulette/flashreader/roulette_write.php", T::StatusOk,
             true, kLobbyNetworkErrorCapital, kLobbyInternetConnectionError},
    Endpoint{S::WinRead, "winRead", "roulette/flashreader/roulette_winread.php", T::StatusOk, true,
             kLobbyNetwokError, kLobbyInternetConnectionError},
    Endpoint{S::Take, "take", "roulette/flashreader/roulette_take.php", T::StatusOk, true,
             kNetworkErrorCapital, kLobbyInternetConnectionError},
};

// Evaluated at compile time. Logout has the value 2, so its row must be at index 2; swapping it
// with a neighbour makes this false.
constexpr bool catalogueFollowsSiteOrder() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].site) != i) {
            return false;
        }
    }
    return true;
}
// Take is the last site, with the value 14, so the table needs 15 rows. A site added after Take
// has to be named here in its place, or a missing row would go unnoticed.
static_assert(kCatalogue.size() == static_cast<std::size_t>(RequestSite::Take) + 1);
// Together with the size check this gives each site exactly one row.
static_assert(catalogueFollowsSiteOrder());

}  // namespace

std::span<const Endpoint> endpointCatalogue() {
    return kCatalogue;
}

const Endpoint& endpointFor(RequestSite site) {
    const auto index = static_cast<std::size_t>(site);
    // Callers must pass a declared site: the assert is gone in builds with NDEBUG, and the index
    // is then used unchecked.
    assert(index < kCatalogue.size() && "unknown request site");
    return kCatalogue[index];
}

}  // namespace roulette
