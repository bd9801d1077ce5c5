#pragma once

#include <string_view>

namespace roulette {

// Three near-twins that differ by a letter; each is shown exactly where the catalogue puts it.
inline constexpr std::string_view kNetworkErrorCapitalText = "Network Error!!!";
inline constexpr std::string_view kNetworkErrorLowerText = "Network error!!!";
inline constexpr std::string_view kNetwokErrorText = "Netwok error!!!";
inline constexpr std::string_view kInternetConnectionErrorText = "Internet connection error!!!";

}  // namespace roulette
