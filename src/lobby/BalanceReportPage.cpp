#include "lobby/BalanceReportPage.h"

#include "app/RouletteApp.h"
#include "lobby/ReportStrip.h"

namespace roulette {

BalanceReportPage::BalanceReportPage(RouletteApp& app)
    : app_(app),
      rows_(app, {kReportPage,
                  RequestSite::BalanceReport,
                  {kMessage, kLoading, kClose},
                  kCalendar,
                  kRows,
                  ReportStrip::kRowHeight,
                  ReportStrip::keys(),
                  &ReportStrip::fill,
                  &ReportStrip::makeRow}) {
}

void BalanceReportPage::onReportFun(Event&) {
    app_.utils.playSound("Click");
    rows_.open();
}

void BalanceReportPage::onReadReportFun() {
    rows_.request();
}

}  // namespace roulette
