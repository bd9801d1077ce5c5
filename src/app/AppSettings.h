#pragma once

#include <string>

namespace roulette {

// The four settings of the app, plus where its files live.
struct AppSettings {
    std::string serverBase = "http://127.0.0.1:8765/";
    std::string storePage = "https://play.google.com/store/apps/details?id=com.vantrel.roulette";
    std::string probeUrl = "http://127.0.0.1:8765/";
    std::string storeKey;
    std::string dataDir;
    std::string assetDir;
};

}  // namespace roulette
