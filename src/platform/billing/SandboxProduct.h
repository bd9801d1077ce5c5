#pragma once

#include <string>
#include <vector>

namespace roulette {

// A product as the sandbox store lists it for the app, like a phone store's product page.
struct SandboxProduct {
    std::string id;
    std::string title;
    std::string price;
};
using SandboxProducts = std::vector<SandboxProduct>;

// The app's five chip packages.
SandboxProducts chipPackageListing();

}  // namespace roulette
