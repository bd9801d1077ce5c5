#pragma once

#include <functional>
#include <string>

#include "platform/display/Device.h"

namespace roulette {

// Keep-awake as the screensaver switch, landscape as SDL's orientation hint, addresses
// through SDL_OpenURL; exitApp calls the given quit handler (the loop's).
class SdlDevice : public Device {
  public:
    explicit SdlDevice(std::function<void()> quit) : quit_(std::move(quit)) {}

    void keepAwake(bool awake) override;
    void requestLandscape() override;
    bool openUrl(const std::string& url) override;
    void exitApp() override;

    bool awake() const { return awake_; }

  private:
    std::function<void()> quit_;
    bool awake_ = false;
};

}  // namespace roulette
