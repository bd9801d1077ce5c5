/*
 * Puts a player into the lobby, builds the server's replies as JSON and plays the server by
 * answering requests in the fake client. A test usually builds a reply with one of the static
 * functions, enters the game with it and then answers later requests by their path. Input to the
 * board goes through the stage's pointer events, as a player's would. The helpers share the one
 * HeadlessApp, so each depends on the screen that the calls before it left showing.
 */
#include "game/support/GameFixture.h"

#include "board/BetBoard.h"
#include "game/GameScreen.h"
#include "lobby/LobbyScreen.h"
#include "table/SlotCatalogue.h"

namespace roulette::test {

namespace {

constexpr double kAfterTickMs = 50;

nlohmann::json withEverySlotAtZero(nlohmann::json data) {
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        data[slot.key] = 0;
    }
    return data;
}

}  // namespace

// Fills the app record directly instead of logging in, so no login request goes out. The record
// comes before the screen change, so that the lobby starts with the player already known.
GameFixture::GameFixture() {
    RouletteApp& app = h.app();
    app.playerid = kPlayer;
    app.username = "lucky";
    app.chips = 1000;
    app.gotoScreen(kLobbyScreen);
    h.visit<LobbyScreen>().lobbyInit();
    h.settle();
}

nlohmann::json GameFixture::currentGame(double secondsLeft, double balance) {
    return withEverySlotAtZero({{"Status", "OK"},
                                {"Msg", "Current game data"},
                                {"gameid", "5001"},
                                {"prev_gameid", "5000"},
                                {"pwinkey", "pt17"},
                                {"wins_amount", 0},
                                {"total_bet", 0},
                                {"take", 0},
                                {"roulette_history", {"pt17", "pt3", "pt0"}},
                                {"roulette_timer", secondsLeft},
                                {"balance", balance},
                                {"bidin_current", false}});
}

nlohmann::json GameFixture::previousWin(double balance, double win, double totalBet) {
    // Starts from the ordinary game data and overwrites only what differs, so slots, history and
    // game ids stay the same in both forms.
    nlohmann::json data = currentGame(60, balance);
    data["Msg"] = "Previous game win but not take";
    data["wins_amount"] = win;
    data["total_bet"] = totalBet;
    data["take"] = 1;
    return data;
}

nlohmann::json GameFixture::winningNumber(const std::string& key, double winPoints,
                                          const std::string& status, bool betIn) {
    return {{"Status", "OK"},        {"Msg", "Winning number"},      {"gameid", "5001"},
            {"cwinkey", key},        {"cur_m_win_point", winPoints}, {"current_win_status", status},
            {"bidin_current", betIn}};
}

void GameFixture::enterGame(const nlohmann::json& reply) {
    h.visit<LobbyScreen>().onPlayNowFun();
    // The reply answers the last request, so whatever pressing play queued has to run first.
    h.settle();
    h.reply(reply.dump());
    h.advance(kAfterTickMs);
}

std::size_t GameFixture::indexOfLastTo(const std::string& path) {
    auto index = h.http.lastIndexTo(path);
    if (!index) {
        // Marks the test as failed but does not stop it; the 0 only gives the caller something to
        // go on with.
        ADD_FAILURE() << "nothing was sent to " << path;
        return 0;
    }
    return *index;
}

const FakeHttpClient::Request& GameFixture::lastTo(const std::string& path) {
    return h.http.request(indexOfLastTo(path));
}

void GameFixture::answerLastTo(const std::string& path, const nlohmann::json& reply) {
    h.replyTo(indexOfLastTo(path), reply.dump());
}

std::size_t GameFixture::countTo(const std::string& path) {
    std::size_t count = 0;
    for (const auto& request : h.http.requests()) {
        count += request.goesTo(path) ? 1 : 0;
    }
    return count;
}

// Presses on the tile to get a chip, then moves the chip by the distance its centre is off. The
// tile must exist. The assertions here end only this helper, not the calling test, because they
// return from the enclosing function.
void GameFixture::dragChipOnto(HeadlessApp& h, const std::string& key) {
    BetBoard& board = h.visit<GameScreen>().board();
    SquareHitObj& tile = *board.tileNamed(key);
    std::uint32_t stakeBefore = tile.stake();
    Point anchor = board.part().localToStage(tile.anchor());
    h.stage.pointerDown(anchor.x, anchor.y);
    h.stage.pointerMove(anchor.x, anchor.y);
    h.settle();
    Chip* chip = board.heldChip();
    ASSERT_NE(chip, nullptr) << key;
    Rect bounds = chip->stageBounds();
    // Moves the pointer from the anchor by as much as the chip's centre misses it, the other way.
    // With the anchor at 100 and the centre at 108, the pointer goes to 2 * 100 - 108 = 92 and the
    // chip's centre follows to 100.
    double x = 2 * anchor.x - (bounds.x + bounds.w / 2);
    double y = 2 * anchor.y - (bounds.y + bounds.h / 2);
    h.stage.pointerMove(x, y);
    h.settle();
    h.stage.pointerUp(x, y);
    h.settle();
    ASSERT_EQ(tile.stake(), stakeBefore + board.selectedChipVal()) << key;
}

std::string GameFixture::lobbyMessage() {
    return h.text("lobby_mc.game_loading_mess_txt");
}

}  // namespace roulette::test
