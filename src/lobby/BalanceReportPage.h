#pragma once

#include "lobby/DayRows.h"
#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;

// Page 2: the movements of the player's chips on the day picked, as numbered rows.
class BalanceReportPage {
  public:
    static constexpr const char* kCalendar = "cal_btn";
    static constexpr const char* kDate = "sldate_txt";
    static constexpr const char* kRows = "reportcontainer_mc";
    static constexpr const char* kMessage = "report_mess_txt";
    static constexpr const char* kLoading = "loading_mc";
    static constexpr const char* kClose = "close1_btn";

    explicit BalanceReportPage(LobbyScreen& lobby);

    void onReportFun(Event& event);
    void onReadReportFun();
    // The list of the day picked on the page.
    DayRows& rows() { return rows_; }

  private:
    LobbyScreen& lobby_;
    DayRows rows_;
};

}  // namespace roulette
