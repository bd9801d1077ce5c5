/*
 * Stands in for the device and notes each call in public fields that a test reads directly.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/display/Device.h"

namespace roulette {

// Remembers what the app asked of the device.
class FakeDevice : public Device {
  public:
    void keepAwake(bool awake) override {
        this->awake = awake;
        awakeCalls.push_back(awake);
    }
    void requestLandscape() override { ++landscapeRequests; }
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        // Reports success for any address, so a caller never sees a failed opening here.
        return true;
    }
    void exitApp() override { ++exits; }

    bool awake = false;
    // Keeps the calls in order, repeats included, where awake holds only the latest value.
    std::vector<bool> awakeCalls;
    int landscapeRequests = 0;
    std::vector<std::string> openedUrls;
    int exits = 0;
};

}  // namespace roulette
