#pragma once

#include <filesystem>

#include "platform/net/ReachabilityProbe.h"

namespace roulette {

class Animator;
class BillingService;
class Device;
class DeviceEvents;
class ImageRenderer;
class LayoutLoader;
class RandomSource;
class ReachabilityMonitor;
class SecretStore;
class ServerExchange;
class SoundPlayer;
class Stage;
class UiQueue;

// The platform as main() hands it to the app: real parts in the binary, fakes in tests. All
// of them outlive the app.
struct AppServices {
    Stage& stage;
    Animator& animator;
    LayoutLoader& layouts;
    ServerExchange& exchange;
    Device& device;
    DeviceEvents& deviceEvents;
    RandomSource& random;
    SoundPlayer& sounds;
    SecretStore& secrets;
    UiQueue& uiQueue;
    // Where the named local stores are kept.
    std::filesystem::path dataDir;
    // Makes one reachability check of the probe address; none: no checks.
    ReachabilityProbeFactory makeProbe;
    // Network-change notices; null where the device gives none.
    ReachabilityMonitor* networkMonitor = nullptr;
    // Null where the device has no store billing.
    BillingService* billing = nullptr;
    // Null where nothing can be drawn into an image (the magnifier then shows nothing).
    ImageRenderer* renderer = nullptr;
};

}  // namespace roulette
