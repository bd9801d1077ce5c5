#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/ReportStrip.h"
#include "platform/display/Event.h"

namespace roulette {

class RouletteApp;
class ScrollArea;

// Page 2: the movements of the player's chips on the day picked, as numbered rows.
class BalanceReportPage {
  public:
    static constexpr const char* kCalendar = "cal_btn";
    static constexpr const char* kDate = "sldate_txt";
    static constexpr const char* kRows = "reportcontainer_mc";
    static constexpr const char* kMessage = "report_mess_txt";
    static constexpr const char* kLoading = "loading_mc";
    static constexpr const char* kClose = "close1_btn";

    explicit BalanceReportPage(RouletteApp& app) : app_(app) {}

    void onReportFun(Event& event);
    void onReadReportFun();
    void completed_report_fn(const std::string& body, std::uint64_t request);
    void IOErrorEvent_report_fn(const std::string& reason, std::uint64_t request);

    const std::vector<ReportStrip>& rows() const { return rows_; }

  private:
    void showRows(std::vector<ReportStrip> rows);
    void giveBack();
    ScrollArea& rowArea();

    RouletteApp& app_;
    std::vector<ReportStrip> rows_;
    std::uint64_t latestRequest_ = 0;
};

}  // namespace roulette
