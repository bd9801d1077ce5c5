#pragma once

#include <string>

#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;

// The lobby's refresh button: asks the server for the balance. Failures show nothing.
class BalanceRefresh {
  public:
    explicit BalanceRefresh(LobbyScreen& lobby) : lobby_(lobby) {}

    void onRefChipsFun(Event& event);
    void completed_refchips_fn(const std::string& body);
    void IOErrorEvent_refchips_fn(const std::string& reason);
    void securityErrorEvent_refchips_fn(const std::string& reason);

  private:
    void giveButtonBack();

    LobbyScreen& lobby_;
};

}  // namespace roulette
