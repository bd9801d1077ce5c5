#include "lobby/OrderHistoryPage.h"

#include "app/RouletteApp.h"
#include "lobby/OrderStrip.h"

namespace roulette {

OrderHistoryPage::OrderHistoryPage(RouletteApp& app)
    : app_(app),
      rows_(app, {kOrderHistoryPage,
                  RequestSite::OrderHistory,
                  {kMessage, kLoading, kClose},
                  kCalendar,
                  kRows,
                  OrderStrip::kRowHeight,
                  OrderStrip::keys(),
                  &OrderStrip::fill,
                  &OrderStrip::makeRow}) {
}

void OrderHistoryPage::onOrderHisFun(Event&) {
    app_.isOrderHisClick = true;
    app_.utils.playSound("Click");
    rows_.open();
}

void OrderHistoryPage::onOrderHistoryReportFun() {
    rows_.request();
}

}  // namespace roulette
