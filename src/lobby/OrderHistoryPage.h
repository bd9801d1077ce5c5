#pragma once

#include "lobby/DayRows.h"
#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;

// Page 6: the player's store purchases on the day picked, as numbered rows.
class OrderHistoryPage {
  public:
    static constexpr const char* kCalendar = "cal1_btn";
    static constexpr const char* kDate = "sldate_txt";
    static constexpr const char* kRows = "ordercontainer_mc";
    static constexpr const char* kMessage = "order_mess_txt";
    static constexpr const char* kLoading = "loading4_mc";
    static constexpr const char* kClose = "close1_btn";

    explicit OrderHistoryPage(LobbyScreen& lobby);

    void onOrderHisFun(Event& event);
    void onOrderHistoryReportFun();
    // The list of the day picked on the page.
    DayRows& rows() { return rows_; }

  private:
    LobbyScreen& lobby_;
    DayRows rows_;
};

}  // namespace roulette
