#pragma once

#include <optional>

#include "lobby/LobbyFixture.h"
#include "platform/billing/FakeBillingService.h"

namespace roulette {

// Held in a base that goes after the app, so that the app may still unhook from the store
// while it ends, as it does from the device's billing service.
struct OutlivingStore {
    std::optional<FakeBillingService> device;
};

// The player in the lobby of a device whose store the test plays.
class StoreLobbyFixture : protected OutlivingStore, public LobbyFixture {
  protected:
    void SetUp() override {
        LobbyFixture::SetUp();
        h.app().services().billing = &store;
    }

    FakeBillingService& store{device.emplace(h.queue)};
};

}  // namespace roulette
