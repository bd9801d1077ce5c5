#include "game/WheelSpin.h"

#include <cmath>

#include "app/RouletteApp.h"
#include "game/GameData.h"
#include "game/NumberKey.h"
#include "net/FailureTexts.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RandomSource.h"
#include "table/WheelPockets.h"

namespace roulette {

namespace {

constexpr double kFullTurn = 360;

}  // namespace

double WheelSpin::getSpinDegree(unsigned number) {
    return WheelPockets::angleOf(number);
}

void WheelSpin::chooseWinningNumber() {
    RouletteApp& app = game_.app();
    std::string asked = app.currGID;
    FormFields fields{{"userid", app.playerid}, {"gameid", asked}};
    app.services().exchange.send(
        RequestSite::winRead, std::move(fields),
        {[this, asked](const std::string& body) { completed_winread_fn(body, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_winread_fn(reason, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_winread_fn(reason, asked); }},
        app.screenOwner());
}

void WheelSpin::completed_winread_fn(const std::string& body, const std::string& askedGame) {
    if (game_.isCurrentGame(askedGame) && !storeWinningNumber(body, askedGame)) {
        game_.backToLobby(std::string(kInternetConnectionErrorText));
    }
}

bool WheelSpin::storeWinningNumber(const std::string& body, const std::string& askedGame) {
    RouletteApp& app = game_.app();
    ServerReply reply = ServerReply::forSite(RequestSite::winRead, body);
    if (!reply.passed()) {
        return false;
    }
    auto gameid = reply.text("gameid");
    auto winKey = reply.text("cwinkey");
    auto winPoints = reply.number("cur_m_win_point");
    auto bidIn = GameData::readFlag(reply.json(), "bidin_current");
    if (!gameid || !winKey || winKey->empty() || !winPoints || !bidIn) {
        return false;
    }
    if (*gameid != askedGame) {
        return true;
    }
    app.rouletteWinNo = *winKey;
    app.stopNumber = NumberKey::read(*winKey);
    app.rouletteWinAmt = *winPoints;
    app.payoutAmount = toUnsigned(app.rouletteWinAmt);
    app.cwinStat = reply.text("current_win_status").value_or("");
    app.cbetIn = *bidIn;
    numberArrived_ = true;
    return true;
}

void WheelSpin::IOErrorEvent_winread_fn(const std::string&, const std::string& askedGame) {
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    game_.backToLobby(std::string(kNetwokErrorText));
}

void WheelSpin::spinBtn_clicked() {
    startSpin();
}

void WheelSpin::startSpin() {
    RouletteApp& app = game_.app();
    Node* wheel = game_.part("wheel_mc.wheel");
    Node* ball = game_.part("wheel_mc.ball");
    Node* ballImage = game_.part("wheel_mc.ball.ballIMG");
    if (wheel == nullptr || ball == nullptr || ballImage == nullptr) {
        return;
    }
    app.utils.playSound("WheelSpin");
    if (!app.rouletteWinNo) {
        chooseWinningNumber();
    }
    Animator& animator = app.services().animator;
    double turns = app.spinCount * kFullTurn;
    ballImage->setY(kBallTrackY);
    if (app.ballDropTween) {
        app.ballDropTween->stop();
    }
    if (app.ballSpinTween) {
        app.ballSpinTween->stop();
    }
    if (app.spinTween) {
        app.spinTween->stop();
    }
    app.ballSpinTween =
        animator.tween(*ball, NodeProperty::Rotation, 0, -turns, app.spinTime, Easing::Linear);
    app.spinTween =
        animator.tween(*wheel, NodeProperty::Rotation, 0, turns, app.spinTime, Easing::Linear);
    app.spinTween->onEnd(game_.whileShowing([this] { beginDecel(); }));
}

// Without this game's number the ball slows on its track and stays there: the wheel then shows
// no pocket as drawn, while settlement uses the server's amounts.
void WheelSpin::beginDecel() {
    RouletteApp& app = game_.app();
    Node* wheel = game_.part("wheel_mc.wheel");
    Node* ball = game_.part("wheel_mc.ball");
    Node* ballImage = game_.part("wheel_mc.ball.ballIMG");
    if (wheel == nullptr || ball == nullptr || ballImage == nullptr) {
        return;
    }
    Animator& animator = app.services().animator;
    RandomSource& random = app.services().random;
    double stoppingAngle = std::floor(random.next() * kStoppingAngles);
    double settlingMs = random.next() * (app.decelTime / 1000) * 1000;
    double ballEnd = getSpinDegree(app.stopNumber) + wheel->rotation() + stoppingAngle;
    app.spinTween = animator.tween(*wheel, NodeProperty::Rotation, wheel->rotation(), stoppingAngle,
                                   app.decelTime, Easing::QuadOut);
    app.spinTween->onEnd(game_.whileShowing([this] { decelEnded(); }));
    app.ballSpinTween = animator.tween(*ball, NodeProperty::Rotation, ball->rotation(), ballEnd,
                                       settlingMs, Easing::QuadOut);
    if (numberArrived_) {
        app.ballDropTween =
            animator.tween(*ballImage, NodeProperty::Y, ballImage->y(), ballImage->y() + kBallDrop,
                           kBallDropMs, Easing::BounceOut);
    }
}

void WheelSpin::decelEnded() {
    game_.settlement.checkForWinningNumber(game_.app().stopNumber);
}

}  // namespace roulette
