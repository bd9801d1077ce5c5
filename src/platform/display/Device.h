#pragma once

#include <string>

namespace roulette {

// What the app asks of the device.
class Device {
  public:
    virtual ~Device() = default;
    virtual void keepAwake(bool awake) = 0;
    virtual void requestLandscape() = 0;
    virtual bool openUrl(const std::string& url) = 0;
    virtual void exitApp() = 0;
};

}  // namespace roulette
