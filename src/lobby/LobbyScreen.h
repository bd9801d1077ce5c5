#pragma once

#include <string>
#include <string_view>

#include "lobby/BalanceRefresh.h"
#include "lobby/BalanceReportPage.h"
#include "lobby/DateChoice.h"
#include "lobby/HowToPlayPage.h"
#include "lobby/InfoPanel.h"
#include "lobby/OrderHistoryPage.h"
#include "lobby/PackagesPage.h"
#include "lobby/ProfilePage.h"
#include "lobby/SoundSwitch.h"
#include "lobby/TransferPage.h"
#include "platform/display/Event.h"
#include "platform/display/Node.h"

namespace roulette {

class RouletteApp;
class TextField;

// Screen 3: the player's name and balance, the lobby's buttons and the info panel with the
// services behind it.
class LobbyScreen {
  public:
    static constexpr const char* kUsername = "lobby_mc.uname_txt";
    static constexpr const char* kChips = "lobby_mc.chips_txt";
    static constexpr const char* kMessage = "lobby_mc.game_loading_mess_txt";
    static constexpr const char* kPlayLoading = "lobby_mc.loading_mc";
    static constexpr const char* kRefreshLoading = "lobby_mc.loading1_mc";
    static constexpr const char* kSoundOff = "lobby_mc.snd_mc.sndoff_btn";
    static constexpr const char* kSoundOn = "lobby_mc.snd_mc.sndon_btn";

    explicit LobbyScreen(RouletteApp& app);

    // Runs right after every move to screen 3.
    void lobbyInit();

    void onPlayNowFun(Event& event);
    void onLogoutFun(Event& event);
    void onComeSoonFun(Event& event);

    // The balance of the app record in the lobby's chips_txt.
    void showBalance();
    Node& part(std::string_view path);
    TextField& field(std::string_view path);
    // Gives a lobby button its action, at most once.
    void attachButton(std::string_view path, const char* key, Node::Handler handler);

    InfoPanel panel;
    BalanceRefresh refresh;
    SoundSwitch sound;
    DateChoice dates;
    BalanceReportPage report;
    HowToPlayPage howToPlay;
    ProfilePage profile;
    PackagesPage packages;
    OrderHistoryPage orders;
    TransferPage transfer;

  private:
    void attachButtons();

    RouletteApp& app_;
};

}  // namespace roulette
