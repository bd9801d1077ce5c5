#pragma once

#include <chrono>

namespace roulette {

// The desktop's and the browser's HTTP clients wait alike.
// Long enough for a slow mobile link, short enough that a dead server frees the screen.
inline constexpr std::chrono::milliseconds kHttpConnectTimeout{10'000};
inline constexpr std::chrono::milliseconds kHttpRequestTimeout{30'000};
// Short: the overlay should follow the network within a few seconds.
inline constexpr std::chrono::milliseconds kReachabilityProbeTimeout{5'000};

}  // namespace roulette
