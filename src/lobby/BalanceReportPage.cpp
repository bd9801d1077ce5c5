#include "lobby/BalanceReportPage.h"

#include "app/RouletteApp.h"
#include "net/EndpointCatalogue.h"
#include "net/FailureTexts.h"
#include "net/ServerReply.h"
#include "platform/widgets/ScrollArea.h"

namespace roulette {

namespace {

constexpr PageWaitParts kWaitParts{BalanceReportPage::kMessage, BalanceReportPage::kLoading,
                                   BalanceReportPage::kClose};

}  // namespace

void BalanceReportPage::onReportFun(Event&) {
    app_.utils.playSound("Click");
    InfoPanel& panel = app_.lobby.panel;
    panel.turnTo(kReportPage);
    rows_.clear();
    panel.setText(kMessage, "");
    panel.part(kLoading).setVisible(false);
    panel.attachClose(kClose);
    panel.part(kCalendar).onClick([this](Event& e) { app_.lobby.dates.showDate(e); }, "showDate");
}

ScrollArea& BalanceReportPage::rowArea() {
    return dynamic_cast<ScrollArea&>(app_.lobby.panel.part(kRows));
}

// A later pick replaces the list, so the reply to an earlier one is not shown under it.
void BalanceReportPage::onReadReportFun() {
    InfoPanel& panel = app_.lobby.panel;
    if (panel.page() != kReportPage) {
        return;
    }
    std::uint64_t request = ++latestRequest_;
    panel.send(
        RequestSite::balanceReport, {{"userid", app_.playerid}, {"rdate", app_.sdate}},
        [this, request](const std::string& body) { completed_report_fn(body, request); },
        [this, request] { IOErrorEvent_report_fn("", request); });
    showRows({});
    panel.holdForReply(kWaitParts);
}

void BalanceReportPage::completed_report_fn(const std::string& body, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    InfoPanel& panel = app_.lobby.panel;
    ServerReply reply = ServerReply::forSite(RequestSite::balanceReport, body);
    if (reply.refused()) {
        panel.setText(kMessage, reply.msg());
        giveBack();
        return;
    }
    std::vector<ReportStrip> rows;
    bool readable = reply.passed() && reply.json().is_array();
    for (const auto& entry : readable ? reply.json() : nlohmann::json::array()) {
        std::optional<ReportStrip> strip = ReportStrip::read(entry);
        if (!strip) {
            readable = false;
            break;
        }
        rows.push_back(std::move(*strip));
    }
    if (!readable) {
        panel.setText(kMessage,
                      std::string(endpointFor(RequestSite::balanceReport).onUnreadableReply.text));
        giveBack();
        return;
    }
    showRows(std::move(rows));
    panel.setText(kMessage, "");
    giveBack();
}

void BalanceReportPage::IOErrorEvent_report_fn(const std::string&, std::uint64_t request) {
    if (request != latestRequest_) {
        return;
    }
    app_.lobby.panel.setText(kMessage, std::string(kNetworkErrorCapitalText));
    giveBack();
}

void BalanceReportPage::showRows(std::vector<ReportStrip> rows) {
    rows_ = std::move(rows);
    const LayoutLoader& layouts = app_.services().layouts;
    rowArea().setRows(
        rows_.size(), ReportStrip::kRowHeight, [&layouts] { return ReportStrip::makeRow(layouts); },
        [this](Node& row, std::size_t index) {
            if (index < rows_.size()) {
                rows_[index].fill(row, index);
            }
        });
}

void BalanceReportPage::giveBack() {
    app_.lobby.panel.giveBack(kWaitParts);
}

}  // namespace roulette
