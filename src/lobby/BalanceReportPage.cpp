/*
 * Supplies the shared day list with this page's part names, request site, entry keys and row
 * functions, then passes clicks and day picks on to it.
 */
#include "lobby/BalanceReportPage.h"

#include "lobby/LobbyScreen.h"
#include "lobby/ReportStrip.h"

namespace roulette {

BalanceReportPage::BalanceReportPage(LobbyScreen& lobby)
    : lobby_(lobby),
      rows_(lobby, {kReportPage,
                    RequestSite::BalanceReport,
                    {kMessage, kLoading, kClose, kCalendar, kRows, kDate},
                    ReportStrip::kRowHeight,
                    ReportStrip::keys(),
                    &ReportStrip::fill,
                    &ReportStrip::makeRow}) {
}

void BalanceReportPage::onReportFun(Event&) {
    lobby_.playSound("Click");
    rows_.open();
}

// Opening the page asks for no entries; that waits until a day is picked.
void BalanceReportPage::onReadReportFun() {
    rows_.request();
}

}  // namespace roulette
