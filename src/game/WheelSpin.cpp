/*
 * Runs one spin up to settlement and fetches the number it lands on. startSpin turns wheel and
 * ball at constant speed; the end of the wheel's tween starts beginDecel, and the end of the next
 * one starts decelEnded, which hands the stop number to settlement. The server's reply comes in
 * separately and writes into the shared game record, so the spin never waits for it.
 * numberArrived_ links the two paths: it is set once a full reply is stored and decides whether
 * the ball drops.
 */
#include "game/WheelSpin.h"

#include <cmath>

#include "game/GameData.h"
#include "game/GameScreen.h"
#include "game/NumberKey.h"
#include "net/EndpointCatalogue.h"
#include "net/ServerExchange.h"
#include "net/ServerReply.h"
#include "platform/anim/AnimationScope.h"
#include "platform/anim/RandomSource.h"
#include "platform/anim/Tween.h"
#include "table/WheelPockets.h"

namespace roulette {

namespace {

constexpr double kFullTurn = 360;

}  // namespace

double WheelSpin::getSpinDegree(unsigned number) {
    return WheelPockets::angleOf(number);
}

void WheelSpin::chooseWinningNumber() {
    GameRecord& record = game_.record();
    // The id is copied because currGID may move on before the reply comes; the handlers compare
    // against the game that was asked about.
    std::string asked = record.currGID;
    FormFields fields{{"userid", game_.playerid()}, {"gameid", asked}};
    game_.exchange().send(
        RequestSite::WinRead, std::move(fields),
        {[this, asked](const std::string& body) { completed_winread_fn(body, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_winread_fn(reason, asked); },
         [this, asked](const std::string& reason) { IOErrorEvent_winread_fn(reason, asked); }},
        game_.replies());
}

void WheelSpin::completed_winread_fn(const std::string& body, const std::string& askedGame) {
    // The game check comes first, so a late reply for an earlier game is dropped unread and cannot
    // raise a failure message in the present one.
    if (game_.isCurrentGame(askedGame) && !storeWinningNumber(body, askedGame)) {
        game_.showFailure(endpointFor(RequestSite::WinRead).onUnreadableReply);
    }
}

bool WheelSpin::storeWinningNumber(const std::string& body, const std::string& askedGame) {
    GameRecord& record = game_.record();
    ServerReply reply = ServerReply::forSite(RequestSite::WinRead, body);
    if (!reply.passed()) {
        return false;
    }
    auto gameid = reply.text("gameid");
    auto winKey = reply.text("cwinkey");
    auto winPoints = reply.number("cur_m_win_point");
    auto bidIn = GameData::readFlag(reply.json(), "bidin_current");
    // All required fields are checked before the first write, so a bad reply leaves the record
    // untouched instead of half updated. The win status is not among them and falls back to an
    // empty text.
    if (!gameid || !winKey || winKey->empty() || !winPoints || !bidIn) {
        return false;
    }
    // A well-formed reply for another game counts as read: true keeps the caller from showing a
    // failure, and nothing is stored.
    if (*gameid != askedGame) {
        return true;
    }
    record.rouletteWinNo = *winKey;
    record.stopNumber = NumberKey::read(*winKey);
    record.rouletteWinAmt = *winPoints;
    record.payoutAmount = toUnsigned(record.rouletteWinAmt);
    record.cwinStat = reply.text("current_win_status").value_or("");
    record.cbetIn = *bidIn;
    numberArrived_ = true;
    return true;
}

void WheelSpin::IOErrorEvent_winread_fn(const std::string&, const std::string& askedGame) {
    if (!game_.isCurrentGame(askedGame)) {
        return;
    }
    game_.showFailure(endpointFor(RequestSite::WinRead).onTransportOrSecurityFailure);
}

void WheelSpin::spinBtn_clicked() {
    startSpin();
}

void WheelSpin::startSpin() {
    GameRecord& record = game_.record();
    Node& wheel = game_.parts().wheel;
    Node& ball = game_.parts().ball;
    Node& ballImage = game_.parts().ballImage;
    game_.playSound("WheelSpin");
    if (!record.rouletteWinNo) {
        chooseWinningNumber();
    }
    AnimationScope& animator = game_.animations();
    double turns = record.spinCount * kFullTurn;
    // beginDecel drops the ball from its current height, so it must be back on the track first: a
    // drop ends at -204 + 70 = -134, and without this line the next would end at -64.
    ballImage.setY(kBallTrackY);
    for (auto* tween : {&game_.ballDropTween, &game_.ballSpinTween, &game_.spinTween}) {
        if (*tween) {
            (*tween)->stop();
        }
    }
    game_.ballSpinTween =
        animator.tween(ball, NodeProperty::Rotation, 0, -turns, record.spinTime, Easing::Linear);
    game_.spinTween =
        animator.tween(wheel, NodeProperty::Rotation, 0, turns, record.spinTime, Easing::Linear);
    game_.spinTween->onEnd([this] { beginDecel(); });
}

// Without this game's number the ball slows on its track and stays there: the wheel then shows
// no pocket as drawn, while settlement uses the server's amounts.
void WheelSpin::beginDecel() {
    GameRecord& record = game_.record();
    Node& wheel = game_.parts().wheel;
    Node& ball = game_.parts().ball;
    Node& ballImage = game_.parts().ballImage;
    AnimationScope& animator = game_.animations();
    RandomSource& random = game_.random();
    double stoppingAngle = std::floor(random.next() * kStoppingAngles);
    double settlingMs = random.next() * (record.decelTime / 1000) * 1000;
    // The pocket turns with the wheel, so the ball ends at the pocket's angle plus the wheel's
    // final angle; whole turns in wheel.rotation() change nothing. With a pocket at 30, a rotation
    // of 720 and a stop at 90, the sum is 840, which is 120 on the circle.
    double ballEnd = getSpinDegree(record.stopNumber) + wheel.rotation() + stoppingAngle;
    game_.spinTween = animator.tween(wheel, NodeProperty::Rotation, wheel.rotation(), stoppingAngle,
                                     record.decelTime, Easing::QuadOut);
    game_.spinTween->onEnd([this] { decelEnded(); });
    game_.ballSpinTween = animator.tween(ball, NodeProperty::Rotation, ball.rotation(), ballEnd,
                                         settlingMs, Easing::QuadOut);
    if (numberArrived_) {
        game_.ballDropTween =
            animator.tween(ballImage, NodeProperty::Y, ballImage.y(), ballImage.y() + kBallDrop,
                           kBallDropMs, Easing::BounceOut);
    }
}

void WheelSpin::decelEnded() {
    game_.settlement.checkForWinningNumber(game_.record().stopNumber);
}

}  // namespace roulette
