/*
 * Swaps the lobby's panel from one page to another and guards the replies and handlers that belong
 * to the page showing. turnTo() ends the old page before loading the next, and attachClose() then
 * makes the new page closable. While a request is out, holdForReply() blocks closing until
 * giveBack(). Requests go out under pageOwner_, which is entered anew at each turn or reset, so a
 * late reply can't touch another page's parts.
 */
#include "lobby/InfoPanel.h"

#include <array>
#include <cassert>
#include <memory>

#include "lobby/LobbyScreen.h"
#include "net/ServerExchange.h"
#include "platform/display/LayoutLoader.h"
#include "platform/display/Node.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "visit/ControlState.h"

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
    // Pages count from 1 and the array from 0: page 7 reads index 6, "lobby_transfer". Page 1 has
    // an empty name, and turnTo() returns before loading it.
    return kPageLayouts.at(page - 1);
}

Node& InfoPanel::panel() {
    return lobby_.parts().panel;
}

void InfoPanel::reset() {
    pageOwner_.enter();
    page_ = kPanelClosed;
    lobby_.isOrderHisClick = false;
}

Node& InfoPanel::turnTo(int page) {
    Node& holder = panel();
    Stage& stage = lobby_.services().stage;
    // Focus is dropped while the field still exists, so the stage isn't left pointing at a
    // destroyed child.
    if (TextField* focused = stage.focus(); focused != nullptr && holder.contains(*focused)) {
        stage.setFocus(nullptr);
    }
    pageOwner_.enter();
    // The page's parts may outlive this event in the tree's deferred deletes; their handlers go
    // now.
    close_.disconnect();
    backdrop_.disconnect();
    holder.destroyChildren();
    backdropPart_ = nullptr;
    page_ = page;
    if (page == kPanelClosed) {
        return holder;
    }
    std::unique_ptr<Node> built = lobby_.services().layouts.load(layoutOf(page));
    // Taking child 0 until none remain moves the parts over in their drawn order; the emptied
    // layout root is discarded on return.
    while (built->childCount() > 0) {
        holder.addChild(built->removeChild(built->childAt(0)));
    }
    backdropPart_ = &holder.get(kBackdrop);
    return holder;
}

void InfoPanel::onCloseFun(Event&) {
    lobby_.playSound("ClickClose");
    lobby_.isOrderHisClick = false;
    turnTo(kPanelClosed);
}

void InfoPanel::attachClose(Node& close) {
    ControlState::setUsable(close, true);
    if (!close_.connected()) {
        close_ = close.connect(EventKind::Click, [this](Event& e) { onCloseFun(e); });
    }
    // Needs a page built by turnTo(), since backdropPart_ is null on the closed page. The
    // connected() tests keep a repeated call from adding a second close action.
    if (!backdrop_.connected()) {
        backdrop_ = backdropPart_->connect(EventKind::Click, [this](Event& e) { onCloseFun(e); });
    }
}

void InfoPanel::detachClose(Node& close) {
    ControlState::setUsable(close, false);
    close_.disconnect();
    backdrop_.disconnect();
}

void InfoPanel::holdForReply(const PageWaitParts& parts) {
    parts.message.setText(kWaitText);
    parts.indicator.setVisible(true);
    detachClose(parts.close);
}

void InfoPanel::giveBack(const PageWaitParts& parts) {
    parts.indicator.setVisible(false);
    attachClose(parts.close);
}

void InfoPanel::send(RequestSite site, FormFields fields,
                     std::function<void(const std::string&)> onReply,
                     std::function<void()> onFailure) {
    // Both failure slots share this wrapper, which drops the reason text, so a page has one
    // failure path.
    auto failed = [onFailure](const std::string&) { onFailure(); };
    lobby_.services().exchange.send(site, std::move(fields), {std::move(onReply), failed, failed},
                                    pageOwner_);
}

}  // namespace roulette
