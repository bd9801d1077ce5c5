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

constexpr FailureWords kNothing{};
constexpr FailureWords kNetworkErrorCapital{kNetworkErrorCapitalText};
constexpr FailureWords kNetworkErrorLower{kNetworkErrorLowerText};
constexpr FailureWords kNetwokError{kNetwokErrorText};
constexpr FailureWords kInternetConnectionError{kInternetConnectionErrorText};
constexpr FailureWords kLobbyNetworkErrorCapital{kNetworkErrorCapitalText, true};
constexpr FailureWords kLobbyNetwokError{kNetwokErrorText, true};
constexpr FailureWords kLobbyInternetConnectionError{kInternetConnectionErrorText, true};

constexpr std::string_view kGameReadPath = "roulette/flashreader/roulette_read.php";

// Where the words for an unreadable reply were ours to choose, a site that shows words for a
// network failure says "Internet connection error!!!", as the game exchanges do; the balance
// refresh, silent on failure, stays silent.
constexpr std::array kCatalogue{
    Endpoint{S::login, "login", "roulette/login.php", T::statusOk, false, kNetworkErrorCapital,
             kInternetConnectionError},
    Endpoint{S::registration, "registration", "roulette/registration.php", T::statusOk, false,
             kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::logout, "logout", "roulette/logout.php", T::statusOk, false, kNothing, kNothing},
    Endpoint{S::refreshChips, "refreshChips", "roulette/refresh_chips.php", T::statusOk, false,
             kNothing, kNothing},
    Endpoint{S::profile, "profile", "roulette/profile.php", T::statusOk, false, kNetwokError,
             kInternetConnectionError},
    Endpoint{S::passwordUpdate, "passwordUpdate", "roulette/pwd_update.php", T::lowerStatusOk,
             false, kNetwokError, kInternetConnectionError},
    Endpoint{S::transferChips, "transferChips", "roulette/transfer_chips.php", T::statusOk, false,
             kNetworkErrorLower, kInternetConnectionError},
    Endpoint{S::balanceReport, "balanceReport", "roulette/bal_report.php", T::statusNotFail, false,
             kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::orderHistory, "orderHistory", "roulette/IAB_order_histroy.php", T::statusNotFail,
             false, kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::orderPurchase, "orderPurchase", "roulette/IAB_order_purchase.php", T::statusOk,
             true, kNetworkErrorCapital, kInternetConnectionError},
    Endpoint{S::playNowRead, "playNowRead", kGameReadPath, T::gameData, true, kNetworkErrorCapital,
             kInternetConnectionError},
    Endpoint{S::gameRead, "gameRead", kGameReadPath, T::gameData, true, kLobbyNetworkErrorCapital,
             kLobbyInternetConnectionError},
    Endpoint{S::gameWrite, "gameWrite", "roulette/flashreader/roulette_write.php", T::statusOk,
             true, kLobbyNetworkErrorCapital, kLobbyInternetConnectionError},
    Endpoint{S::winRead, "winRead", "roulette/flashreader/roulette_winread.php", T::statusOk, true,
             kLobbyNetwokError, kLobbyInternetConnectionError},
    Endpoint{S::take, "take", "roulette/flashreader/roulette_take.php", T::statusOk, true,
             kNetworkErrorCapital, kLobbyInternetConnectionError},
};

constexpr bool catalogueFollowsSiteOrder() {
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].site) != i) {
            return false;
        }
    }
    return true;
}
static_assert(kCatalogue.size() == static_cast<std::size_t>(RequestSite::take) + 1);
static_assert(catalogueFollowsSiteOrder());

}  // namespace

std::span<const Endpoint> endpointCatalogue() {
    return kCatalogue;
}

const Endpoint& endpointFor(RequestSite site) {
    const auto index = static_cast<std::size_t>(site);
    assert(index < kCatalogue.size() && "unknown request site");
    return kCatalogue[index];
}

}  // namespace roulette
