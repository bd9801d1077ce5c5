#include "lobby/LobbyScreen.h"

#include <cmath>

#include "app/RouletteApp.h"
#include "platform/display/TextField.h"
#include "platform/text/NumberText.h"

namespace roulette {

LobbyScreen::LobbyScreen(RouletteApp& app)
    : panel(app),
      refresh(app),
      sound(app),
      dates(app),
      report(app),
      howToPlay(app),
      profile(app),
      packages(app),
      orders(app),
      transfer(app),
      app_(app) {
}

void LobbyScreen::lobbyInit() {
    dates.dismiss();
    panel.reset();
    field(kMessage).setText("");
    field(kUsername).setText("username: " + app_.username);
    showBalance();
    part(kPlayLoading).setVisible(false);
    part(kRefreshLoading).setVisible(false);
    sound.showState();
    attachButtons();
}

void LobbyScreen::showBalance() {
    field(kChips).setText(std::isfinite(app_.chips) ? formatNumber(app_.chips) : "0");
}

void LobbyScreen::attachButtons() {
    attachButton("lobby_mc.refchips_btn", "onRefChipsFun",
                 [this](Event& e) { refresh.onRefChipsFun(e); });
    attachButton(kSoundOff, "onSndOffFun", [this](Event& e) { sound.onSndOffFun(e); });
    attachButton(kSoundOn, "onSndOnFun", [this](Event& e) { sound.onSndOnFun(e); });
    attachButton("lobby_mc.logout_btn", "onLogoutFun", [this](Event& e) { onLogoutFun(e); });
    attachButton("lobby_mc.profile_btn", "onProfileFun",
                 [this](Event& e) { profile.onProfileFun(e); });
    attachButton("lobby_mc.htp_btn", "onHTPFun", [this](Event& e) { howToPlay.onHTPFun(e); });
    attachButton("lobby_mc.playnow_btn", "onPlayNowFun", [this](Event& e) { onPlayNowFun(e); });
    attachButton("lobby_mc.pointtrans_btn", "onPointTransFun",
                 [this](Event& e) { transfer.onPointTransFun(e); });
    attachButton("lobby_mc.report_btn", "onReportFun", [this](Event& e) { report.onReportFun(e); });
    attachButton("lobby_mc.comesoon_btn", "onComeSoonFun", [this](Event& e) { onComeSoonFun(e); });
    attachButton("lobby_mc.buy_package", "onBuyPackageFun",
                 [this](Event& e) { packages.onBuyPackageFun(e); });
}

void LobbyScreen::attachButton(std::string_view path, const char* key, Node::Handler handler) {
    part(path).onClick(std::move(handler), key);
}

void LobbyScreen::onPlayNowFun(Event&) {
    app_.game.onPlayNowFun();
}

void LobbyScreen::onLogoutFun(Event& event) {
    app_.logout.onLogoutFun(event);
}

void LobbyScreen::onComeSoonFun(Event&) {
    app_.utils.playSound("Click");
}

Node& LobbyScreen::part(std::string_view path) {
    return app_.screen().get(path);
}

TextField& LobbyScreen::field(std::string_view path) {
    return app_.screen().getAs<TextField>(path);
}

}  // namespace roulette
