#pragma once

#include <span>

#include "net/Endpoint.h"

namespace roulette {

// Every request site of the app, in the order of RequestSite.
std::span<const Endpoint> endpointCatalogue();

const Endpoint& endpointFor(RequestSite site);

}  // namespace roulette
