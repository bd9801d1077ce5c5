#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/OrderStrip.h"
#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;
class ScrollArea;

// Page 6: the player's store purchases on the day picked, as numbered rows.
class OrderHistoryPage {
  public:
    static constexpr const char* kCalendar = "cal1_btn";
    static constexpr const char* kDate = "sldate_txt";
    static constexpr const char* kRows = "ordercontainer_mc";
    static constexpr const char* kMessage = "order_mess_txt";
    static constexpr const char* kLoading = "loading4_mc";
    static constexpr const char* kClose = "close1_btn";

    explicit OrderHistoryPage(RouletteApp& app) : app_(app) {}

    void onOrderHisFun(Event& event);
    void onOrderHistoryReportFun();
    void completed_orderhistory_fn(const std::string& body, std::uint64_t request);
    void IOErrorEvent_orderhistory_fn(const std::string& reason, std::uint64_t request);

    const std::vector<OrderStrip>& rows() const { return rows_; }

  private:
    void showRows(std::vector<OrderStrip> rows);
    void giveBack();
    ScrollArea& rowArea();

    RouletteApp& app_;
    std::vector<OrderStrip> rows_;
    std::uint64_t latestRequest_ = 0;
};

}  // namespace roulette
