#pragma once

#include <string>

#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;

// The lobby's refresh button: asks the server for the balance. Failures show nothing.
class BalanceRefresh {
  public:
    static constexpr const char* kButton = "lobby_mc.refchips_btn";
    static constexpr const char* kKey = "onRefChipsFun";

    explicit BalanceRefresh(RouletteApp& app) : app_(app) {}

    void onRefChipsFun(Event& event);
    void completed_refchips_fn(const std::string& body);
    void IOErrorEvent_refchips_fn(const std::string& reason);
    void securityErrorEvent_refchips_fn(const std::string& reason);

  private:
    void giveButtonBack();

    RouletteApp& app_;
};

}  // namespace roulette
