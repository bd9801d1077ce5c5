/*
 * Supplies the generic day list with the page number, request, part names and row functions that
 * turn it into the order history, then opens it and requests its rows.
 */
#include "lobby/OrderHistoryPage.h"

#include "lobby/LobbyScreen.h"
#include "lobby/OrderStrip.h"

namespace roulette {

OrderHistoryPage::OrderHistoryPage(LobbyScreen& lobby)
    : lobby_(lobby),
      rows_(lobby, {kOrderHistoryPage,
                    RequestSite::OrderHistory,
                    {kMessage, kLoading, kClose, kCalendar, kRows, kDate},
                    OrderStrip::kRowHeight,
                    OrderStrip::keys(),
                    &OrderStrip::fill,
                    &OrderStrip::makeRow}) {
}

void OrderHistoryPage::onOrderHisFun(Event&) {
    // Closing or resetting the panel clears this flag again.
    lobby_.isOrderHisClick = true;
    lobby_.playSound("Click");
    rows_.open();
}

void OrderHistoryPage::onOrderHistoryReportFun() {
    rows_.request();
}

}  // namespace roulette
