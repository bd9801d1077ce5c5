#pragma once

#include <optional>
#include <string>

#include "lobby/InfoPanel.h"
#include "net/RetryId.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"

namespace roulette {

class LobbyScreen;
class Node;
class TextField;

// Page 7: chips sent from the player's balance to another player, named by player id. Money
// leaves only on a second look: the first SEND names the recipient and the amount and asks for
// the second.
class TransferPage {
  public:
    static constexpr const char* kRecipient = "recpient_txt";
    static constexpr const char* kAmount = "chipstrans_txt";
    static constexpr const char* kSend = "send_btn";
    static constexpr const char* kMessage = "chipstrans_mess_txt";
    static constexpr const char* kLoading = "loading1_mc";
    static constexpr const char* kClose = "close2_btn";
    // Said when the amount field keeps a typed character out.
    static constexpr const char* kWholeChipsText = "Whole chips only.";

    // The parts of the page, bound each time it is built.
    struct Parts {
        explicit Parts(Node& page);
        TextField& recipient;
        TextField& amount;
        Node& send;
        TextField& message;
        Node& loading;
        Node& close;
    };

    explicit TransferPage(LobbyScreen& lobby) : lobby_(lobby) {}

    // The amount field's digits without leading zeros: "" or "0..." give "0"; none for a text
    // that is not all digits (the placeholder).
    static std::optional<std::string> amountOf(const std::string& typed);
    // What the first SEND asks before chips leave; the second SEND of the same form sends.
    static std::string confirmationText(const std::string& points, const std::string& recipient);

    void onPointTransFun(Event& event);
    void onTransChipsFun(Event& event);
    void completed_transfer_fn(const std::string& body);
    void IOErrorEvent_transfer_fn(const std::string& reason);

  private:
    void holdForReply();
    void giveBack();
    void attachSend();
    PageWaitParts waitParts() const { return {parts_->message, parts_->loading, parts_->close}; }

    LobbyScreen& lobby_;
    std::optional<Parts> parts_;
    Connection send_;
    Connection amountRefused_;
    // The recipient and amount the player was asked to confirm; a changed form asks again.
    std::string awaitingConfirmation_;
    // Kept from a transfer that got no readable answer, for the same transfer sent again.
    RetryId retry_;
};

}  // namespace roulette
