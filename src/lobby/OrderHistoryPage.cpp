#include "lobby/OrderHistoryPage.h"

#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/FailureTexts.h"
#include "net/ServerReply.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

namespace {

constexpr PageWaitParts kWaitParts{OrderHistoryPage::kMessage, OrderHistoryPage::kLoading,
                                   OrderHistoryPage::kClose};

}  // namespace

void OrderHistoryPage::onOrderHisFun(Event&) {
    app_.isOrderHisClick = true;
    app_.utils.playSound("Click");
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kOrderHistoryPage);
    rows_.clear();
    panel.setText(kMessage, "");
    panel.part(kLoading).setVisible(false);
    panel.attachClose(kClose);
    panel.part(kCalendar).onClick([this](Event& e) { app_.lobby.dates.showDate(e); }, "showDate");
}

ScrollArea& OrderHistoryPage::rowArea() {
    return dynamic_cast<ScrollArea&>(app_.lobby.panel.part(kRows));
}

// A later pick replaces the list, so the reply to an earlier one is not shown under it.
void OrderHistoryPage::onOrderHistoryReportFun() {
    InfoPanel& panel = app_.lobby.panel;
    if (panel.page() != kOrderHistoryPage) {
        return;
    }
    std::uint64_t request = ++latestRequest_;
    panel.send(
        RequestSite::orderHistory, {{"userid", app_.playerid}, {"rdate", app_.sdate}},
        [this, request](const std::string& body) { completed_orderhistory_fn(body, request); },
        [this, request] { IOErrorEvent_orderhistory_fn("", request); });
    showRows({});
    panel.holdForReply(kWaitParts);
}

void OrderHistoryPage::completed_orderhistory_fn(const std::string& body, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    InfoPanel& panel = app_.lobby.panel;
    ServerReply reply = ServerReply::forSite(RequestSite::orderHistory, body);
    if (reply.refused()) {
        panel.setText(kMessage, reply.msg());
        giveBack();
        return;
    }
    std::vector<OrderStrip> rows;
    bool readable = reply.passed() && reply.json().is_array();
    for (const auto& order : readable ? reply.json() : nlohmann::json::array()) {
        std::optional<OrderStrip> strip = OrderStrip::read(order);
        if (!strip) {
            readable = false;
            break;
        }
        rows.push_back(std::move(*strip));
    }
    if (!readable) {
        panel.setText(kMessage,
                      std::string(endpointFor(RequestSite::orderHistory).onUnreadableReply.text));
        giveBack();
        return;
    }
    showRows(std::move(rows));
    panel.setText(kMessage, "");
    giveBack();
}

void OrderHistoryPage::IOErrorEvent_orderhistory_fn(const std::string&, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    app_.lobby.panel.setText(kMessage, std::string(kNetworkErrorCapitalText));
    giveBack();
}

void OrderHistoryPage::showRows(std::vector<OrderStrip> rows) {
    rows_ = std::move(rows);
    const LayoutLoader& layouts = app_.services().layouts;
    rowArea().setRows(
        rows_.size(), OrderStrip::kRowHeight, [&layouts] { return OrderStrip::makeRow(layouts); },
        [this](Node& row, std::size_t index) {
            if (index < rows_.size()) {
                rows_[index].fill(row, index);
            }
        });
}

void OrderHistoryPage::giveBack() {
    app_.lobby.panel.giveBack(kWaitParts);
}

}  // namespace roulette
