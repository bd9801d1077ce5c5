#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "lobby/BalanceRefresh.h"
#include "lobby/BalanceReportPage.h"
#include "lobby/DateChoice.h"
#include "lobby/HowToPlayPage.h"
#include "lobby/InfoPanel.h"
#include "lobby/LobbyHost.h"
#include "lobby/OrderHistoryPage.h"
#include "lobby/ProfilePage.h"
#include "lobby/SoundSwitch.h"
#include "lobby/TransferPage.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/display/Node.h"
#include "visit/FieldWatch.h"
#include "visit/ScreenVisit.h"

namespace roulette {

class TextField;

// A visit of screen 3: the player's name and balance, the lobby's buttons and the info panel
// with the services behind it.
class LobbyScreen : public ScreenVisit {
  public:
    // The lobby's buttons, in the order their handlers are attached.
    enum class Button {
        refreshChips,
        soundOff,
        soundOn,
        logout,
        profile,
        howToPlay,
        playNow,
        pointTransfer,
        report,
        comingSoon,
        buyPackage,
    };
    static constexpr std::size_t kButtonCount = 11;

    // The parts of the screen, bound once when the visit is built.
    struct Parts {
        explicit Parts(Node& root);
        TextField& username;
        TextField& chips;
        TextField& message;
        Node& playLoading;
        Node& refreshLoading;
        Node& panel;
        std::array<Node*, kButtonCount> buttons;
        Node& button(Button which) const { return *buttons[static_cast<std::size_t>(which)]; }
    };

    LobbyScreen(Node& holder, std::unique_ptr<Node> layout, VisitServices services,
                LobbyHost& host);
    ~LobbyScreen() override;

    // Runs right after every move to screen 3.
    void lobbyInit();

    void onPlayNowFun(Event& event);
    void onPlayNowFun();
    void onLogoutFun(Event& event);
    void onComeSoonFun(Event& event);

    // The player's balance in the lobby's chips_txt.
    void showBalance();
    void setChips(double chips);
    void showMessage(const std::string& text);
    // Gives a lobby button its action, at most once; detachButton takes it away.
    void attachButton(Button which);
    void detachButton(Button which) { buttons_[static_cast<std::size_t>(which)].disconnect(); }

    const Parts& parts() const { return parts_; }
    LobbyHost& host() { return host_; }
    const VisitServices& services() const { return services_; }
    FieldWatch& fields() { return fields_; }
    void playSound(std::string_view sound) { host_.playSound(sound); }
    bool soundsOn() const { return host_.soundsOn(); }
    std::string playerid() const { return host_.playerid(); }
    using ScreenVisit::replies;

    InfoPanel panel;
    BalanceRefresh refresh;
    SoundSwitch sound;
    DateChoice dates;
    BalanceReportPage report;
    HowToPlayPage howToPlay;
    ProfilePage profile;
    OrderHistoryPage orders;
    TransferPage transfer;
    // The day picked for the report pages, and whether the order history asked for it.
    std::string sdate;
    bool isOrderHisClick = false;

  private:
    void completed_read_fn(const std::string& body);
    void IOErrorEvent_read_fn(const std::string& reason);
    void securityErrorEvent_read_fn(const std::string& reason);
    void giveLobbyBack(const std::string& message);
    void setLobbyWaiting(bool waiting);
    Node::Handler handlerOf(Button which);

    LobbyHost& host_;
    Parts parts_;
    FieldWatch fields_;
    std::array<Connection, kButtonCount> buttons_;
};

}  // namespace roulette
