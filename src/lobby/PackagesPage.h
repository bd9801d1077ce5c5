#pragma once

#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;

// Page 5: the five chip packages, and the way to the order history.
class PackagesPage {
  public:
    static constexpr const char* kMessage = "buy_mess_txt";
    static constexpr const char* kLoading = "loading3_mc";
    static constexpr const char* kClose = "close1_btn";

    explicit PackagesPage(RouletteApp& app) : app_(app) {}

    void onBuyPackageFun(Event& event);
    // The order history request; the date handling calls it while the history page shows.
    void onOrderHistoryReportFun();

  private:
    RouletteApp& app_;
};

}  // namespace roulette
