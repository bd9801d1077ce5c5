#include "lobby/InfoPanel.h"

#include <array>
#include <cassert>
#include <memory>

#include "app/ControlState.h"
#include "app/RouletteApp.h"
#include "net/ServerExchange.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Node.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

namespace roulette {

namespace {

constexpr std::array<const char*, 7> kPageLayouts = {"",
                                                     "lobby_report",
                                                     "lobby_howtoplay",
                                                     "lobby_profile",
                                                     "lobby_packages",
                                                     "lobby_orders",
                                                     "lobby_transfer"};

}  // namespace

std::string InfoPanel::layoutOf(int page) {
    assert(page >= kPanelClosed && page <= kTransferPage && "no such page");
    return kPageLayouts.at(page - 1);
}

Node& InfoPanel::panel() {
    return app_.screen().get(kPanelPath);
}

void InfoPanel::reset() {
    pageOwner_.enter();
    page_ = kPanelClosed;
    app_.isOrderHisClick = false;
}

void InfoPanel::turnTo(int page) {
    Node& holder = panel();
    Stage& stage = app_.services().stage;
    if (TextField* focused = stage.focus(); focused != nullptr && holder.contains(*focused)) {
        stage.setFocus(nullptr);
    }
    pageOwner_.enter();
    holder.destroyChildren();
    page_ = page;
    if (page == kPanelClosed) {
        return;
    }
    std::unique_ptr<Node> built = app_.services().layouts.load(layoutOf(page));
    while (built->childCount() > 0) {
        holder.addChild(built->removeChild(built->childAt(0)));
    }
}

void InfoPanel::onCloseFun(Event&) {
    app_.utils.playSound("ClickClose");
    app_.isOrderHisClick = false;
    turnTo(kPanelClosed);
}

void InfoPanel::attachClose(const char* closeControl) {
    Node& close = part(closeControl);
    ControlState::setUsable(close, true);
    close.onClick([this](Event& e) { onCloseFun(e); }, kCloseKey);
    part(kBackdrop).onClick([this](Event& e) { onCloseFun(e); }, kCloseKey);
}

void InfoPanel::detachClose(const char* closeControl) {
    Node& close = part(closeControl);
    ControlState::setUsable(close, false);
    close.removeListener(EventKind::Click, kCloseKey);
    part(kBackdrop).removeListener(EventKind::Click, kCloseKey);
}

void InfoPanel::holdForReply(const PageWaitParts& parts) {
    setText(parts.message, kWaitText);
    part(parts.indicator).setVisible(true);
    detachClose(parts.close);
}

void InfoPanel::giveBack(const PageWaitParts& parts) {
    part(parts.indicator).setVisible(false);
    attachClose(parts.close);
}

Node* InfoPanel::findPart(std::string_view path) {
    if (app_.currentScreen() != kLobbyScreen) {
        return nullptr;
    }
    Node* holder = app_.screen().find(kPanelPath);
    return holder == nullptr ? nullptr : holder->find(path);
}

Node& InfoPanel::part(std::string_view path) {
    return panel().get(path);
}

TextField& InfoPanel::field(std::string_view path) {
    return panel().getAs<TextField>(path);
}

void InfoPanel::setText(std::string_view path, const std::string& text) {
    field(path).setText(text);
}

void InfoPanel::send(RequestSite site, FormFields fields,
                     std::function<void(const std::string&)> onReply,
                     std::function<void()> onFailure) {
    ReplyOwner::Ticket lobbyVisit = app_.screenOwner().ticket();
    auto failed = [lobbyVisit, onFailure](const std::string&) {
        if (lobbyVisit.isCurrent()) {
            onFailure();
        }
    };
    app_.services().exchange.send(site, std::move(fields),
                                  {[lobbyVisit, onReply](const std::string& body) {
                                       if (lobbyVisit.isCurrent()) {
                                           onReply(body);
                                       }
                                   },
                                   failed, failed},
                                  pageOwner_);
}

}  // namespace roulette
