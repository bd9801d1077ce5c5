#include "lobby/PackagesPage.h"

#include "app/RouletteApp.h"

namespace roulette {

void PackagesPage::onBuyPackageFun(Event&) {
    app_.utils.playSound("Click");
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kPackagesPage);
    panel.setText(kMessage, "");
    panel.part(kLoading).setVisible(false);
    panel.attachClose(kClose);
}

// Billing and the order history page come with the store; until then there is nothing to ask.
void PackagesPage::onOrderHistoryReportFun() {
}

}  // namespace roulette
