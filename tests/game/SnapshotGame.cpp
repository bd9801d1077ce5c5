// Draws the game screen's board with chips under the magnifier, wheel, result box and a held win
// headless, to look at:
//   game_screens_snapshot OUTPUT_DIR
#include <filesystem>
#include <iostream>

#include "app/RouletteApp.h"
#include "board/BetBoard.h"
#include "board/SquareHitObj.h"
#include "game/GameScreen.h"
#include "game/support/GameFixture.h"
#include "harness/HeadlessApp.h"
#include "lobby/LobbyScreen.h"

using roulette::HeadlessApp;
using roulette::kLobbyScreen;

// Stages three separate apps, one for a spin, one for a held win and one for the board, so no
// state carries over between them. Exits with 2 on wrong usage, 1 if a picture could not be made
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: game_screens_snapshot OUTPUT_DIR\n";
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    HeadlessApp h;
    // Fixed random values keep the spin the same from run to run, so the pictures can be compared.
    h.random = roulette::FixedRandom({0.4, 0.6});
    h.app().playerid = "P-7";
    h.app().chips = 1000;
    h.app().gotoScreen(kLobbyScreen);
    h.visit<roulette::LobbyScreen>().lobbyInit();
    nlohmann::json data = roulette::test::GameFixture::currentGame(6, 990);
    data["bidin_current"] = true;
    data["total_bet"] = 10;
    data["pt17"] = 10;
    h.visit<roulette::LobbyScreen>().onPlayNowFun();
    h.reply(data.dump());
    h.advance(1000);
    h.reply(roulette::test::GameFixture::winningNumber("pt17", 360, "Win", true).dump());
    // Halfway through the wheel's 3000 ms slide, after the countdown and the pause.
    h.advance(5000 + 1000 + 1500);
    bool ok = h.snapshot((out / "wheel_sliding_in.png").string());
    h.advance(1500 + 3000);
    // The snapshot call stands before ok, so an earlier failure does not skip the later pictures.
    ok = h.snapshot((out / "wheel_mid_spin.png").string()) && ok;
    // With the 3000 ms already spun this completes the 7800 ms spin, plus 200 to spare.
    h.advance(3300 + 1500 + 200);
    ok = h.snapshot((out / "ball_settled.png").string()) && ok;
    h.advance(2000 + 300);
    ok = h.snapshot((out / "result_box.png").string()) && ok;

    HeadlessApp held;
    held.app().playerid = "P-7";
    held.app().chips = 95;
    held.app().gotoScreen(kLobbyScreen);
    held.visit<roulette::LobbyScreen>().lobbyInit();
    nlohmann::json win = roulette::test::GameFixture::previousWin(95, 360, 10);
    win["pt17"] = 10;
    held.visit<roulette::LobbyScreen>().onPlayNowFun();
    held.reply(win.dump());
    held.advance(1000);
    ok = held.snapshot((out / "held_win.png").string()) && ok;
    // The take is left unanswered, so the picture shows the screen while it waits.
    held.tap("betBoard.take_btn");
    ok = held.snapshot((out / "take_waiting.png").string()) && ok;

    HeadlessApp::Options drawing;
    drawing.drawsImages = true;
    HeadlessApp board(drawing);
    board.app().playerid = "P-7";
    board.app().chips = 1000;
    board.app().gotoScreen(kLobbyScreen);
    board.visit<roulette::LobbyScreen>().lobbyInit();
    board.visit<roulette::LobbyScreen>().onPlayNowFun();
    board.reply(roulette::test::GameFixture::currentGame(60, 1000).dump());
    board.advance(1000);
    for (const char* key : {"pt17", "split_20_23", "corner_25_26_28_29", "red", "twelve_1_12"}) {
        roulette::test::GameFixture::dragChipOnto(board, key);
    }
    roulette::BetBoard& table = board.visit<roulette::GameScreen>().board();
    roulette::Point held8 = table.part().localToStage(table.tileNamed("pt8")->anchor());
    // The pointer is pressed and moved slightly but not released, which keeps the chip in the hand
    // and the magnifier up for the picture.
    board.stage.pointerDown(held8.x, held8.y);
    board.stage.pointerMove(held8.x + 6, held8.y - 4);
    board.settle();
    ok = board.snapshot((out / "board_magnifier.png").string()) && ok;
    return ok ? 0 : 1;
}
